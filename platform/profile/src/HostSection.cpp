/*
 * Turns a profile's host section into a core::HostConfig: instances of neighbour classes, and
 * fault entries tied to an operation name. parseHostSection checks each class and property name
 * against the ObjectManager's schema, and propertyValue then uses the declared type to decide how
 * the JSON value is read. parseFault handles one entry of the faults list. Input that does not fit
 * is reported through fail on the node concerned.
 */
#include <limits>

#include "profile/Profile.h"
#include "torvincore/ObjectManager.h"

namespace torvin::profile {

using NVeltroTorvin20::ECIMType;
using NVeltroTorvin20::TCIMDateTime;
using NVeltroTorvin20::TCIMValue;

namespace {

// parseFault spells these names out again in its error message, so a change here needs one there.
const char* const kFaultOps[] = {"GetClass",     "CreateInstance",     "SetProperty", "GetProperty", "GetValue",
                                 "GetValueText", "EnumerateInstances", "Deliver",     "any"};

// A neighbour's property value, typed by what the schema declares.
TCIMValue propertyValue(const Node& value, ECIMType type) {
    switch (type) {
        case ECIMType::String: return TCIMValue(value.text());
        case ECIMType::Boolean: return TCIMValue(value.boolean());
        case ECIMType::UInt8: return TCIMValue(static_cast<unsigned char>(value.integerIn(0, 0xFF)));
        case ECIMType::UInt16: return TCIMValue(static_cast<unsigned short>(value.integerIn(0, 0xFFFF)));
        case ECIMType::UInt32: return TCIMValue(static_cast<unsigned int>(value.integerIn(0, 0xFFFFFFFF)));
        case ECIMType::UInt16Array: break;
        // The ceiling is 2^63 - 1, the largest signed 64-bit value, so the upper half of the
        // unsigned range cannot be given in a profile.
        case ECIMType::UInt64:
            return TCIMValue(
                static_cast<unsigned long long>(value.integerIn(0, std::numeric_limits<std::int64_t>::max())));
        case ECIMType::DateTime: {
            const std::string text = value.text();
            if (!TCIMDateTime::isValidText(text))
                value.fail("expected a CIM datetime such as \"20100329000000.000000+000\"");
            return TCIMValue(TCIMDateTime(text));
        }
        case ECIMType::Null: break;
    }
    // Reached by UInt16Array and Null, whose cases break; no value is returned after it, so fail
    // has to throw.
    value.fail("property type cannot be written in a profile");
}

core::Fault parseFault(const Node& node) {
    node.expectObject({"op", "class", "property", "nth", "times"});
    core::Fault fault;
    const Node op = node.at("op");
    fault.op = op.text();
    bool known = false;
    for (const char* name : kFaultOps) known = known || fault.op == name;
    if (!known) {
        op.fail("unknown operation \"" + fault.op +
                "\"; expected GetClass, CreateInstance, SetProperty, GetProperty, GetValue, GetValueText, "
                "EnumerateInstances, Deliver or any");
    }
    // A key left out keeps the default that core::Fault gives its field.
    if (auto n = node.get("class")) fault.className = n->text();
    if (auto n = node.get("property")) fault.property = n->text();
    if (auto n = node.get("nth")) fault.nth = n->integerIn(1, std::numeric_limits<std::int64_t>::max());
    if (auto n = node.get("times")) {
        if (n->isString()) {
            if (n->text() != "always") n->fail("expected a count or \"always\"");
            // Counts start at 1, so -1 cannot clash with one: a times of 3 gives 3, "always" gives
            // -1.
            fault.times = -1;
        } else {
            fault.times = n->integerIn(1, std::numeric_limits<std::int64_t>::max());
        }
    }
    return fault;
}

}  // namespace

core::HostConfig parseHostSection(const Node& node) {
    node.expectObject({"classes", "faults"});
    core::HostConfig config;
    const core::Schema& schema = core::ObjectManager::instance().schema();
    if (auto classes = node.get("classes")) {
        if (!classes->isObject()) classes->fail("expected an object of class names");
        for (const auto& item : classes->json().items()) {
            const Node list = *classes->get(item.key());
            const core::ClassDecl* decl = schema.find(item.key());
            if (decl == nullptr) list.fail("class " + item.key() + " is not declared in the schema");
            // Indexing creates the class's entry even when its list is empty, so [] yields a class
            // with zero instances rather than no entry.
            std::vector<core::NeighbourInstance>& instances = config.classes[item.key()];
            for (std::size_t i = 0; i < list.size(); ++i) {
                const Node instance = list.item(i);
                if (!instance.isObject()) instance.fail("expected an object of property values");
                // Undeclared names must be caught here: the later loop asks only for declared
                // properties and would silently drop a misspelt one.
                for (const auto& prop : instance.json().items()) {
                    if (decl->findProperty(prop.key()) == nullptr) {
                        instance.get(prop.key())->fail("class " + decl->name + " has no property " + prop.key());
                    }
                }
                // In the order the class declares them, as the machine's own
                // providers set them: a JSON object's keys have no order.
                core::NeighbourInstance properties;
                for (const core::PropertyDecl& p : decl->properties) {
                    // A declared property that the profile omits is left out of the instance, not
                    // given an empty value.
                    if (const auto value = instance.get(p.name)) properties.emplace_back(p.name, propertyValue(*value, p.type));
                }
                instances.push_back(std::move(properties));
            }
        }
    }
    if (auto faults = node.get("faults")) {
        for (std::size_t i = 0; i < faults->size(); ++i) config.faults.push_back(parseFault(faults->item(i)));
    }
    return config;
}

}  // namespace torvin::profile
