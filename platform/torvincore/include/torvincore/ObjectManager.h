#pragma once
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>

#include "torvin/Export.h"
#include "torvin/ICIM.h"
#include "torvincore/HostConfig.h"
#include "torvincore/Schema.h"

namespace torvin::core {

// A property set on an instance: its declaration in the schema and its value.
struct PropertyValue {
    const PropertyDecl* declaration;
    NVeltroTorvin20::TCIMValue value;

    const std::string& name() const { return declaration->name; }
};

// An instance as the object manager keeps it: its class and its properties in
// the order they were set. It refers to the declarations of the schema it was
// made under, so it must not outlive that schema (see setSchema).
class TORVINCORE_API CimInstance : public NVeltroTorvin20::ICIMInstance {
public:
    virtual const std::string& className() const = 0;
    // Made anew at each call: the instance keeps its values packed.
    virtual std::vector<PropertyValue> properties() const = 0;
    // The same one at a time, each value made for the call, which may take it.
    virtual void forEachProperty(
        const std::function<void(const PropertyDecl&, NVeltroTorvin20::TCIMValue&&)>& visit) const = 0;
};

// The instance's properties under their own names, for a caller that keeps
// them apart from the schema.
TORVINCORE_API std::vector<std::pair<std::string, NVeltroTorvin20::TCIMValue>> namedProperties(
    const CimInstance& instance);

// What one run of a query delivered.
struct QueryResult {
    std::vector<boost::shared_ptr<CimInstance>> instances;
};

// Takes each instance as a plug-in delivers it, while the Deliver call
// lasts: a host that writes instances out as they come holds none of them.
using DeliveryHandler = std::function<void(const CimInstance&)>;

// The CIM object manager: classes from the schema, neighbour instances from
// the configuration, the answer of the query under way, injected faults.
class TORVINCORE_API ObjectManager {
public:
    static ObjectManager& instance();

    // Instances and class handles refer to the schema's declarations: set it
    // before the first query and drop every instance before replacing it.
    void setSchema(Schema schema);
    const Schema& schema() const;

    // Replaces the neighbour classes and faults; resets the host-call count.
    void configure(HostConfig config);
    // Adds (or replaces) the instances of one neighbour class, read when the
    // class is enumerated.
    void setNeighbourProvider(const std::string& className, std::function<std::vector<NeighbourInstance>()> provider);

    // The instances of a neighbour class as the host serves them, for the host
    // program itself to print: no host call is counted and no fault applies.
    // nullopt when the class is not present in this configuration.
    std::optional<std::vector<NeighbourInstance>> neighbourInstances(const std::string& className) const;

    // The namespace handed to plug-ins' queries. Its GetClass throws for a
    // class the schema does not declare and gives an empty handle for a
    // neighbour class that nothing serves in this configuration.
    boost::shared_ptr<NVeltroTorvin20::ICIMNamespace> rootNamespace();
    // A class handle for a request list (no host call is counted).
    boost::shared_ptr<NVeltroTorvin20::ICIMClass> requestClass(const std::string& name);

    // Starts a query. Without a handler the instances delivered are kept for
    // endQuery; with one, each is handed to it as it is delivered and none is
    // kept. endQuery drops the handler.
    void beginQuery(DeliveryHandler handler = {});
    QueryResult endQuery();

    // Host calls made since configure(); "any" faults count these.
    unsigned long hostCallCount() const;

    struct Impl;

private:
    ObjectManager();
    Impl* impl_;
};

}  // namespace torvin::core
