#pragma once
#include <string>
#include <vector>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include "torvin/CallContext.h"
#include "torvin/Export.h"
#include "torvin/TCIMValue.h"

namespace NVeltroTorvin20 {

class TORVINCORE_API ICIMProperty {
public:
    virtual ~ICIMProperty();
    virtual TCIMValue GetValue(CallContext context) = 0;
    virtual std::string GetValueText() = 0;
};

class TORVINCORE_API ICIMInstance {
public:
    virtual ~ICIMInstance();
    // Answers the query under way with this instance.
    virtual void Deliver(CallContext context) = 0;
    virtual boost::shared_ptr<ICIMProperty> GetProperty(const std::string& name, CallContext context) = 0;
    virtual void SetProperty(const std::string& name, const TCIMValue& value, CallContext context) = 0;
};

using TInstanceCallback = boost::function<bool(boost::shared_ptr<ICIMInstance>)>;

// Enumeration callback that appends every instance to a vector.
template <class T>
class TAddToVectorCallback {
public:
    explicit TAddToVectorCallback(std::vector<boost::shared_ptr<T>>& target) : target_(&target) {}
    bool operator()(boost::shared_ptr<T> item) const {
        target_->push_back(item);
        return true;
    }

private:
    std::vector<boost::shared_ptr<T>>* target_;
};

class TORVINCORE_API ICIMClass {
public:
    virtual ~ICIMClass();
    virtual std::string GetName(CallContext context) = 0;
    virtual boost::shared_ptr<ICIMInstance> CreateInstance(CallContext context) = 0;
    // Calls the callback once per instance, in the provider's order; stops
    // early when it returns false.
    virtual void EnumerateInstances(TInstanceCallback callback, bool deep, CallContext context) = 0;
};

class TORVINCORE_API ICIMNamespace {
public:
    virtual ~ICIMNamespace();
    virtual boost::shared_ptr<ICIMClass> GetClass(const std::string& name, CallContext context) = 0;
};

}  // namespace NVeltroTorvin20
