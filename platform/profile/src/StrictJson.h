#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace torvin::profile {

// The JSON document of a profile, read strictly: a key given twice in one
// object (which a lenient reader settles silently, the last one winning) and
// any byte after the document, NUL included, are faults. Throws ProfileError
// naming the file and, for a key given twice, its JSON path.
nlohmann::json parseStrictJson(const std::string& text, const std::string& name);

}  // namespace torvin::profile
