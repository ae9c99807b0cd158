#include "schema/ClassNames.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <vector>

namespace torvin::cli {

namespace {

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Levenshtein distance of two short names.
std::size_t editDistance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

std::string classAlias(const core::Schema& schema, const std::string& className) {
    const core::ClassDecl* decl = schema.find(className);
    return decl != nullptr ? decl->alias : std::string();
}

std::optional<std::string> resolveClassName(const core::Schema& schema, const std::string& typed) {
    const std::string wanted = lower(typed);
    for (const core::ClassDecl& c : schema.classes()) {
        // A base class has no instances to ask for.
        if (c.isAbstract) continue;
        if (lower(c.name) == wanted || (!c.alias.empty() && lower(c.alias) == wanted)) return c.name;
    }
    return std::nullopt;
}

std::string nearestClassName(const core::Schema& schema, const std::string& typed) {
    const std::string wanted = lower(typed);
    std::string nearest;
    std::size_t best = std::numeric_limits<std::size_t>::max();
    for (const core::ClassDecl& c : schema.classes()) {
        if (c.isAbstract) continue;
        const std::string name = lower(c.name);
        // "SystemBIOSElement" is nearest to the class whose name it ends.
        const std::string withoutPrefix = name.substr(name.find('_') + 1);
        std::size_t distance = std::min(editDistance(wanted, name), editDistance(wanted, withoutPrefix));
        if (!c.alias.empty()) distance = std::min(distance, editDistance(wanted, lower(c.alias)));
        if (distance < best) {
            best = distance;
            nearest = c.name;
        }
    }
    return nearest;
}

}  // namespace torvin::cli
