#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "torvin/TCIMValue.h"

namespace torvin::core {

// One neighbour instance: its properties in the order given.
using NeighbourInstance = std::vector<std::pair<std::string, NVeltroTorvin20::TCIMValue>>;

// A host call made to throw TTorvinException. op is one of GetClass,
// CreateInstance, SetProperty, GetProperty, GetValue, GetValueText,
// EnumerateInstances, Deliver, or "any" (every host call counts).
struct Fault {
    std::string op;
    std::optional<std::string> className;
    std::optional<std::string> property;
    std::int64_t nth = 1;
    std::int64_t times = 1;  // -1: always
};

struct HostConfig {
    // Neighbour classes present in the namespace; a class not listed is absent.
    std::map<std::string, std::vector<NeighbourInstance>> classes;
    std::vector<Fault> faults;
};

}  // namespace torvin::core
