#pragma once
#include <compare>
#include <optional>
#include <string>

namespace torvin::cli {

// What tells one delivered instance from the others of a server: its class,
// the management node it came from (SourceNode; empty for classes without
// one) and its name (Name, or SoftwareElementID for classes that have no
// Name, such as VeltroSG_Vexa). `diff` matches instances by it; the
// Prometheus series carry it as labels.
struct InstanceIdentity {
    std::string className;
    std::string node;
    std::string name;

    auto operator<=>(const InstanceIdentity&) const = default;
};

// `textOf(property)` gives a property's value as text, or nothing when the
// instance does not have it.
template <class TextOf>
InstanceIdentity identityOf(const std::string& className, TextOf textOf) {
    const std::optional<std::string> name = textOf("Name");
    return InstanceIdentity{className, textOf("SourceNode").value_or(""),
                            name ? *name : textOf("SoftwareElementID").value_or("")};
}

}  // namespace torvin::cli
