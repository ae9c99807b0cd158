#include "diff/FirmwareDelta.h"

#include <map>
#include <optional>
#include <utility>

namespace torvin::cli {

namespace {

using Key = std::pair<InstanceIdentity, std::size_t>;  // identity, occurrence

std::vector<Key> keysOf(const std::vector<DocumentInstance>& instances) {
    std::map<InstanceIdentity, std::size_t> seen;
    std::vector<Key> keys;
    keys.reserve(instances.size());
    for (const DocumentInstance& instance : instances) {
        InstanceIdentity id = identityOf(instance);
        const std::size_t occurrence = seen[id]++;
        keys.emplace_back(std::move(id), occurrence);
    }
    return keys;
}

std::vector<std::string> differingProperties(const DocumentInstance& before, const DocumentInstance& after) {
    std::vector<std::string> out;
    for (const auto& [name, value] : before.properties) {
        const nlohmann::json* other = after.find(name);
        if (other == nullptr || *other != value) out.push_back(name);
    }
    for (const auto& [name, value] : after.properties) {
        if (before.find(name) == nullptr) out.push_back(name);
    }
    return out;
}

}  // namespace

InstanceIdentity identityOf(const DocumentInstance& instance) {
    return identityOf(instance.className, [&](const std::string& property) -> std::optional<std::string> {
        const nlohmann::json* value = instance.find(property);
        if (value == nullptr) return std::nullopt;
        return valueText(*value);
    });
}

FirmwareDelta firmwareDelta(const std::vector<DocumentInstance>& a, const std::vector<DocumentInstance>& b) {
    const std::vector<Key> keysA = keysOf(a);
    const std::vector<Key> keysB = keysOf(b);
    std::map<Key, std::size_t> indexB;
    for (std::size_t i = 0; i < keysB.size(); ++i) indexB.emplace(keysB[i], i);

    FirmwareDelta delta;
    std::vector<bool> matchedB(b.size(), false);
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto found = indexB.find(keysA[i]);
        if (found == indexB.end()) {
            delta.removed.push_back(&a[i]);
            continue;
        }
        matchedB[found->second] = true;
        const DocumentInstance& after = b[found->second];
        std::vector<std::string> properties = differingProperties(a[i], after);
        if (properties.empty()) {
            ++delta.unchanged;
        } else {
            delta.changed.push_back(ChangedInstance{&a[i], &after, std::move(properties)});
        }
    }
    for (std::size_t i = 0; i < b.size(); ++i) {
        if (!matchedB[i]) delta.added.push_back(&b[i]);
    }
    return delta;
}

}  // namespace torvin::cli
