#include "torvincore/ObjectManager.h"

#include <map>

#include <boost/make_shared.hpp>

#include "FaultInjector.h"
#include "torvin/TTorvinException.h"

namespace torvin::core {

using NVeltroTorvin20::CallContext;
using NVeltroTorvin20::ICIMClass;
using NVeltroTorvin20::ICIMInstance;
using NVeltroTorvin20::ICIMNamespace;
using NVeltroTorvin20::ICIMProperty;
using NVeltroTorvin20::TCIMValue;
using NVeltroTorvin20::TTorvinException;

struct ObjectManager::Impl {
    Schema schema;
    HostConfig config;
    std::map<std::string, std::function<std::vector<NeighbourInstance>()>> providers;
    FaultInjector faults;
    QueryResult current;
    // One handle per declared class, made at its first lookup and handed out
    // for every later one: a handle holds nothing but its declaration, and a
    // builder looks its class up once per instance.
    std::map<const ClassDecl*, boost::shared_ptr<ICIMClass>> classHandles;
};

namespace {

using Impl = ObjectManager::Impl;

// A provider's instances, else the configuration's; nullopt: the class is absent.
std::optional<std::vector<NeighbourInstance>> servedInstances(const Impl& om, const std::string& className) {
    if (auto provider = om.providers.find(className); provider != om.providers.end()) return provider->second();
    if (auto it = om.config.classes.find(className); it != om.config.classes.end()) return it->second;
    return std::nullopt;
}

class Property final : public ICIMProperty {
public:
    Property(Impl& om, std::string className, std::string name, TCIMValue value)
        : om_(om), className_(std::move(className)), name_(std::move(name)), value_(std::move(value)) {}

    TCIMValue GetValue(const CallContext&) override {
        om_.faults.check("GetValue", className_, name_);
        return value_;
    }
    std::string GetValueText() override {
        om_.faults.check("GetValueText", className_, name_);
        return value_.ToString(10);
    }

private:
    Impl& om_;
    std::string className_;
    std::string name_;
    TCIMValue value_;
};

class Instance final : public CimInstance, public boost::enable_shared_from_this<Instance> {
public:
    // Room for every declared property at once: a builder sets most of them,
    // and growing the list one property at a time moved it several times.
    Instance(Impl& om, const ClassDecl& decl) : om_(om), decl_(decl) { properties_.reserve(decl.properties.size()); }

    const std::string& className() const override { return decl_.name; }
    const std::vector<std::pair<std::string, TCIMValue>>& properties() const override { return properties_; }

    void Deliver(const CallContext&) override {
        om_.faults.check("Deliver", decl_.name);
        om_.current.instances.push_back(shared_from_this());
    }

    boost::shared_ptr<ICIMProperty> GetProperty(const std::string& name, const CallContext&) override {
        om_.faults.check("GetProperty", decl_.name, name);
        if (decl_.findProperty(name) == nullptr) {
            throw TTorvinException(NVeltroTorvin20::eTorvinNotFound, decl_.name + " has no property " + name);
        }
        for (const auto& [n, v] : properties_) {
            if (n == name) return boost::make_shared<Property>(om_, decl_.name, name, v);
        }
        return boost::make_shared<Property>(om_, decl_.name, name, TCIMValue());
    }

    void SetProperty(const std::string& name, const TCIMValue& value, const CallContext&) override {
        om_.faults.check("SetProperty", decl_.name, name);
        store(name, value);
    }

    // Sets a property without counting a host call (neighbour data).
    void store(const std::string& name, const TCIMValue& value) {
        const PropertyDecl* p = decl_.findProperty(name);
        if (p == nullptr) {
            throw TTorvinException(NVeltroTorvin20::eTorvinNotFound, decl_.name + " has no property " + name);
        }
        if (value.GetType() != p->type) {
            throw TTorvinException(
                NVeltroTorvin20::eTorvinInvalidArgument,
                decl_.name + "." + name + " is " + cimTypeName(p->type) + ", not " + cimTypeName(value.GetType()));
        }
        for (auto& [n, v] : properties_) {
            if (n == name) {
                v = value;
                return;
            }
        }
        properties_.emplace_back(name, value);
    }

private:
    Impl& om_;
    const ClassDecl& decl_;
    std::vector<std::pair<std::string, TCIMValue>> properties_;
};

// A class handle. One the namespace found knows its declaration; one a
// query's request list holds knows only its name for sure: the class may not
// be declared at all.
class Class final : public ICIMClass {
public:
    Class(Impl& om, const ClassDecl& decl) : om_(om), decl_(&decl) {}
    Class(Impl& om, std::string name) : om_(om), name_(std::move(name)) {}

    std::string GetName(const CallContext&) override {
        om_.faults.check("GetName", name());
        return name();
    }

    boost::shared_ptr<ICIMInstance> CreateInstance(const CallContext&) override {
        om_.faults.check("CreateInstance", name());
        return boost::make_shared<Instance>(om_, declaration());
    }

    void EnumerateInstances(NVeltroTorvin20::TInstanceCallback callback, bool, const CallContext&) override {
        om_.faults.check("EnumerateInstances", name());
        const ClassDecl& decl = declaration();
        const std::vector<NeighbourInstance> data =
            servedInstances(om_, name()).value_or(std::vector<NeighbourInstance>{});
        for (const NeighbourInstance& item : data) {
            const auto instance = boost::make_shared<Instance>(om_, decl);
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

    boost::shared_ptr<ICIMClass> GetClass(const std::string& name, const CallContext&) override {
        om_.faults.check("GetClass", name);
        const ClassDecl* decl = om_.schema.find(name);
        if (decl == nullptr) {
            throw TTorvinException(NVeltroTorvin20::eTorvinNotFound, "class " + name + " is not declared");
        }
        // A neighbour class exists only where something serves it.
        if (decl->provider.empty() && om_.config.classes.count(name) == 0 && om_.providers.count(name) == 0) {
            throw TTorvinException(NVeltroTorvin20::eTorvinNotFound, "class " + name + " is not present");
        }
        boost::shared_ptr<ICIMClass>& handle = om_.classHandles[decl];
        if (!handle) handle = boost::make_shared<Class>(om_, *decl);
        return handle;
    }

private:
    Impl& om_;
};

}  // namespace

ObjectManager::ObjectManager() : impl_(new Impl) {}

ObjectManager& ObjectManager::instance() {
    static ObjectManager om;
    return om;
}

void ObjectManager::setSchema(Schema schema) {
    impl_->classHandles.clear();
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
    return servedInstances(*impl_, className);
}

boost::shared_ptr<ICIMNamespace> ObjectManager::rootNamespace() {
    return boost::shared_ptr<ICIMNamespace>(new Namespace(*impl_));
}

boost::shared_ptr<ICIMClass> ObjectManager::requestClass(const std::string& name) {
    return boost::shared_ptr<ICIMClass>(new Class(*impl_, name));
}

void ObjectManager::beginQuery() { impl_->current = QueryResult{}; }

QueryResult ObjectManager::endQuery() {
    QueryResult result = std::move(impl_->current);
    impl_->current = QueryResult{};
    return result;
}

unsigned long ObjectManager::hostCallCount() const { return impl_->faults.callCount(); }

}  // namespace torvin::core
