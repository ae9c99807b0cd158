#include "torvincore/ObjectManager.h"

#include <cstdint>
#include <map>

#include <boost/make_shared.hpp>

#include "FaultInjector.h"
#include "PackedProperties.h"
#include "torvin/TTorvinException.h"

namespace torvin::core {

using NVeltroTorvin20::CallContext;
using NVeltroTorvin20::ICIMClass;
using NVeltroTorvin20::ICIMInstance;
using NVeltroTorvin20::ICIMNamespace;
using NVeltroTorvin20::ICIMProperty;
using NVeltroTorvin20::TCIMValue;
using NVeltroTorvin20::TTorvinException;

// What an instance refers to of its class, one for all of them: an instance
// holds one reference, not three, since a big server's host holds a hundred
// thousand.
struct InstanceClass {
    ObjectManager::Impl& om;
    const ClassDecl& decl;
    std::size_t packedSize = 0;  // of the instance last made, which the next is likely to take
};

struct ObjectManager::Impl {
    Schema schema;
    HostConfig config;
    std::map<std::string, std::function<std::vector<NeighbourInstance>()>> providers;
    FaultInjector faults;
    QueryResult current;
    DeliveryHandler deliver;  // the query's, else the instances go to `current`
    // One handle per declared class, made at its first lookup and handed out
    // for every later one: a handle holds nothing but its declaration, and a
    // builder looks its class up once per instance.
    std::map<const ClassDecl*, boost::shared_ptr<ICIMClass>> classHandles;
    // The root namespace's handle, made at the first request and handed out
    // for every later one: like a class handle it holds nothing of its own.
    boost::shared_ptr<ICIMNamespace> root;
    // What every instance of a class refers to, made at its first instance.
    std::map<const ClassDecl*, InstanceClass> instanceClasses;
};

namespace {

using Impl = ObjectManager::Impl;

// A provider's instances, kept in `provided`, else the configuration's, read
// where they are; nullptr: the class is absent.
const std::vector<NeighbourInstance>* servedInstances(const Impl& om, const std::string& className,
                                                      std::vector<NeighbourInstance>& provided) {
    if (auto provider = om.providers.find(className); provider != om.providers.end()) {
        provided = provider->second();
        return &provided;
    }
    if (auto it = om.config.classes.find(className); it != om.config.classes.end()) return &it->second;
    return nullptr;
}

class Property final : public ICIMProperty {
public:
    Property(Impl& om, const ClassDecl& decl, const PropertyDecl& property, TCIMValue value)
        : om_(om), decl_(decl), property_(property), value_(std::move(value)) {}

    TCIMValue GetValue(CallContext) override {
        om_.faults.check("GetValue", decl_.name, property_.name);
        return value_;
    }
    std::string GetValueText() override {
        om_.faults.check("GetValueText", decl_.name, property_.name);
        return value_.ToString(10);
    }

private:
    Impl& om_;
    const ClassDecl& decl_;
    const PropertyDecl& property_;
    TCIMValue value_;
};

class Instance final : public CimInstance, public boost::enable_shared_from_this<Instance> {
public:
    explicit Instance(InstanceClass& of) : class_(of) {}

    const std::string& className() const override { return class_.decl.name; }
    std::vector<PropertyValue> properties() const override {
        std::vector<PropertyValue> out;
        out.reserve(count_);
        packed_.forEach(class_.decl.properties, [&](std::size_t position, TCIMValue value) {
            out.push_back(PropertyValue{&class_.decl.properties[position], std::move(value)});
            return true;
        });
        return out;
    }
    void forEachProperty(const std::function<void(const PropertyDecl&, TCIMValue&&)>& visit) const override {
        packed_.forEach(class_.decl.properties, [&](std::size_t position, TCIMValue value) {
            visit(class_.decl.properties[position], std::move(value));
            return true;
        });
    }

    void Deliver(CallContext) override {
        class_.om.faults.check("Deliver", class_.decl.name);
        if (class_.om.deliver) {
            class_.om.deliver(*this);
        } else {
            class_.om.current.instances.push_back(shared_from_this());
        }
    }

    boost::shared_ptr<ICIMProperty> GetProperty(const std::string& name, CallContext) override {
        class_.om.faults.check("GetProperty", class_.decl.name, name);
        const PropertyDecl& declaration = declared(name);
        const std::size_t position = positionOf(declaration);
        TCIMValue value = isSet(position) ? packed_.find(class_.decl.properties, position) : TCIMValue();
        return boost::make_shared<Property>(class_.om, class_.decl, declaration, std::move(value));
    }

    void SetProperty(const std::string& name, const TCIMValue& value, CallContext) override {
        class_.om.faults.check("SetProperty", class_.decl.name, name);
        store(name, value);
    }

    // Sets a property without counting a host call (neighbour data).
    void store(const std::string& name, const TCIMValue& value) {
        const PropertyDecl& declaration = declaredAhead(name);
        if (value.GetType() != declaration.type) {
            throw TTorvinException(NVeltroTorvin20::eTorvinInvalidArgument,
                                   class_.decl.name + "." + name + " is " + cimTypeName(declaration.type) + ", not " +
                                       cimTypeName(value.GetType()));
        }
        const std::size_t position = positionOf(declaration);
        if (isSet(position)) {
            packed_.replace(class_.decl.properties, position, value);
            return;
        }
        if (position > PackedProperties::kMaxPosition) {
            throw TTorvinException(NVeltroTorvin20::eTorvinInvalidArgument,
                                   class_.decl.name + "." + name + " lies beyond the properties an instance holds");
        }
        nextPosition_ = static_cast<std::uint16_t>(position + 1);
        if (position < kTrackedProperties) setMask_ |= std::uint32_t{1} << position;
        packed_.append(position, value, class_.packedSize);
        class_.packedSize = packed_.size();
        ++count_;
    }

private:
    // Properties at positions below this have a bit in setMask_; a property
    // set a second time is then found without reading the values.
    static constexpr std::size_t kTrackedProperties = 32;

    std::size_t positionOf(const PropertyDecl& declaration) const {
        return static_cast<std::size_t>(&declaration - class_.decl.properties.data());
    }

    const PropertyDecl& declared(const std::string& name) const {
        const PropertyDecl* declaration = class_.decl.findProperty(name);
        if (declaration == nullptr) {
            throw TTorvinException(NVeltroTorvin20::eTorvinNotFound, class_.decl.name + " has no property " + name);
        }
        return *declaration;
    }

    // Builders set the properties mostly in the order the class declares
    // them, leaving some out: the search starts after the last one set.
    const PropertyDecl& declaredAhead(const std::string& name) const {
        const std::vector<PropertyDecl>& all = class_.decl.properties;
        for (std::size_t i = nextPosition_; i < all.size(); ++i) {
            if (all[i].name == name) return all[i];
        }
        return declared(name);
    }

    bool isSet(std::size_t position) const {
        if (position < kTrackedProperties) return (setMask_ & (std::uint32_t{1} << position)) != 0;
        return packed_.contains(class_.decl.properties, position);
    }

    InstanceClass& class_;
    PackedProperties packed_;
    std::uint32_t setMask_ = 0;
    std::uint16_t nextPosition_ = 0;
    std::uint16_t count_ = 0;  // properties set
};

InstanceClass& instanceClass(Impl& om, const ClassDecl& decl) {
    return om.instanceClasses.try_emplace(&decl, InstanceClass{om, decl}).first->second;
}

// A class handle. One the namespace found knows its declaration; one a
// query's request list holds knows only its name for sure: the class may not
// be declared at all.
class Class final : public ICIMClass {
public:
    Class(Impl& om, const ClassDecl& decl) : om_(om), decl_(&decl) {}
    Class(Impl& om, std::string name) : om_(om), name_(std::move(name)) {}

    std::string GetName(CallContext) override {
        om_.faults.check("GetName", name());
        return name();
    }

    boost::shared_ptr<ICIMInstance> CreateInstance(CallContext) override {
        om_.faults.check("CreateInstance", name());
        const ClassDecl& decl = declaration();
        return boost::make_shared<Instance>(instanceClass(om_, decl));
    }

    void EnumerateInstances(NVeltroTorvin20::TInstanceCallback callback, bool, CallContext) override {
        om_.faults.check("EnumerateInstances", name());
        const ClassDecl& decl = declaration();
        std::vector<NeighbourInstance> provided;
        const std::vector<NeighbourInstance>* served = servedInstances(om_, name(), provided);
        if (served == nullptr) return;
        for (const NeighbourInstance& item : *served) {
            const auto instance = boost::make_shared<Instance>(instanceClass(om_, decl));
            for (const auto& [name, value] : item) instance->store(name, value);
            if (!callback(instance)) break;
        }
    }

private:
    const std::string& name() const { return decl_ != nullptr ? decl_->name : name_; }

    const ClassDecl& declaration() const {
        if (decl_ != nullptr) return *decl_;
        const ClassDecl* decl = om_.schema.find(name_);
        if (decl == nullptr) {
            throw TTorvinException(NVeltroTorvin20::eTorvinNotFound, "class " + name_ + " is not declared");
        }
        return *decl;
    }

    Impl& om_;
    const ClassDecl* decl_ = nullptr;
    std::string name_;
};

class Namespace final : public ICIMNamespace {
public:
    explicit Namespace(Impl& om) : om_(om) {}

    boost::shared_ptr<ICIMClass> GetClass(const std::string& name, CallContext) override {
        om_.faults.check("GetClass", name);
        const ClassDecl* decl = om_.schema.find(name);
        if (decl == nullptr) {
            throw TTorvinException(NVeltroTorvin20::eTorvinNotFound, "class " + name + " is not declared");
        }
        // A neighbour class exists only where something serves it. Plug-ins
        // look for the neighbours a machine may lack on every query, so one
        // that is absent is no failure: its handle is empty.
        if (decl->provider.empty() && om_.config.classes.count(name) == 0 && om_.providers.count(name) == 0) {
            return {};
        }
        boost::shared_ptr<ICIMClass>& handle = om_.classHandles[decl];
        if (!handle) handle = boost::make_shared<Class>(om_, *decl);
        return handle;
    }

private:
    Impl& om_;
};

}  // namespace

std::vector<std::pair<std::string, TCIMValue>> namedProperties(const CimInstance& instance) {
    std::vector<std::pair<std::string, TCIMValue>> named;
    named.reserve(instance.properties().size());
    for (const PropertyValue& p : instance.properties()) named.emplace_back(p.name(), p.value);
    return named;
}

ObjectManager::ObjectManager() : impl_(new Impl) {}

ObjectManager& ObjectManager::instance() {
    static ObjectManager om;
    return om;
}

void ObjectManager::setSchema(Schema schema) {
    impl_->classHandles.clear();
    impl_->instanceClasses.clear();
    impl_->schema = std::move(schema);
}
const Schema& ObjectManager::schema() const { return impl_->schema; }

void ObjectManager::configure(HostConfig config) {
    impl_->faults.configure(config.faults);
    impl_->config = std::move(config);
    impl_->providers.clear();
}

void ObjectManager::setNeighbourProvider(const std::string& className,
                                         std::function<std::vector<NeighbourInstance>()> provider) {
    impl_->providers[className] = std::move(provider);
}

std::optional<std::vector<NeighbourInstance>> ObjectManager::neighbourInstances(const std::string& className) const {
    std::vector<NeighbourInstance> provided;
    const std::vector<NeighbourInstance>* served = servedInstances(*impl_, className, provided);
    if (served == nullptr) return std::nullopt;
    if (served == &provided) return provided;
    return *served;
}

boost::shared_ptr<ICIMNamespace> ObjectManager::rootNamespace() {
    if (!impl_->root) impl_->root = boost::make_shared<Namespace>(*impl_);
    return impl_->root;
}

boost::shared_ptr<ICIMClass> ObjectManager::requestClass(const std::string& name) {
    return boost::shared_ptr<ICIMClass>(new Class(*impl_, name));
}

void ObjectManager::beginQuery(DeliveryHandler handler) {
    impl_->current = QueryResult{};
    impl_->deliver = std::move(handler);
}

QueryResult ObjectManager::endQuery() {
    QueryResult result = std::move(impl_->current);
    impl_->current = QueryResult{};
    impl_->deliver = nullptr;
    return result;
}

unsigned long ObjectManager::hostCallCount() const { return impl_->faults.callCount(); }

}  // namespace torvin::core
