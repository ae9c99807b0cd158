#pragma once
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

}  // namespace torvin::cli
