#pragma once
#include <compare>
#include <optional>
#include <string>

namespace torvin::cli {

// What tells one delivered instance from the others of a server: its class,
// the management node it came from (SourceNode; empty for classes without
// one) and its name (Name, or SoftwareElementID for classes that have no
// Name, such as VeltroSG_Vexa, or ElementName for CIM's software identities). `diff` matches instances by it; the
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
    std::optional<std::string> name = textOf("Name");
    if (!name) name = textOf("SoftwareElementID");
    if (!name) name = textOf("ElementName");
    return InstanceIdentity{className, textOf("SourceNode").value_or(""), name.value_or("")};
}

// The value that tells apart instances of one identity and stays the same
// from run to run: the first of DeviceID, InstanceID, FRUDeviceID,
// SerialNumber and SlotNumber that is not blank; empty when the instance has
// none of them.
template <class TextOf>
std::string distinguishingText(TextOf textOf) {
    for (const char* property : {"DeviceID", "InstanceID", "FRUDeviceID", "SerialNumber", "SlotNumber"}) {
        const std::optional<std::string> value = textOf(property);
        if (value && value->find_first_not_of(' ') != std::string::npos) return *value;
    }
    return {};
}

}  // namespace torvin::cli
