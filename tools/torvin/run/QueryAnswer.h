#pragma once
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "torvin/TCIMValue.h"

namespace torvin::cli {

struct DeliveredInstance {
    std::string className;
    std::vector<std::pair<std::string, NVeltroTorvin20::TCIMValue>> properties;
};

struct QueryError {
    std::optional<unsigned> status;  // empty: the query failed with another exception
    std::string text;
};

// What one query asked the plug-in for, what it delivered and how it ended.
struct QueryAnswer {
    std::vector<std::string> classes;
    std::vector<DeliveredInstance> instances;
    std::optional<QueryError> error;
};

// Takes one delivered instance, which lives only as long as the call.
using InstanceHandler = std::function<void(const DeliveredInstance&)>;

// Takes a query's answer as it comes, so that what is written out as it is
// delivered is never held: the classes first, then each instance in delivery
// order, then how the query ended.
class AnswerSink {
public:
    virtual ~AnswerSink() = default;
    virtual void begin(const std::vector<std::string>& classes) = 0;
    virtual void instance(const DeliveredInstance& instance) = 0;
    virtual void end(const std::optional<QueryError>& error) = 0;
};

}  // namespace torvin::cli
