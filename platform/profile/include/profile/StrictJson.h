#pragma once
#include <functional>
#include <istream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "profile/ProfileReader.h"

namespace torvin::profile {

// One step from the document's top to a value: an object's key or an array's index.
struct PathStep {
    bool object = false;
    std::string key;
    std::size_t index = 0;
};

// Offered every array element once it is read whole, with the path to it;
// returns true when it took the element over, which then stands as null in
// the document. Lets the bulk of a large profile be converted as it is read
// instead of being held as one document.
using ElementTaker = std::function<bool(const std::vector<PathStep>& path, nlohmann::json& element)>;

// How a fault's place in the document is written: /sp/rules/3 as the
// profile's messages name places, or $.queries[0].instances as diff's do.
enum class JsonPathStyle { Pointer, Dotted };

// The JSON document of a profile, read strictly: a key given twice in one
// object (which a lenient reader settles silently, the last one winning) and
// any byte after the document, NUL included, are faults. Throws ProfileError
// naming the file and, for a key given twice, its JSON path.
nlohmann::json parseStrictJson(const std::string& text, const std::string& name, const ElementTaker& take,
                               JsonPathStyle style = JsonPathStyle::Pointer);
// The same read from a stream, which the caller has found free of NUL bytes.
nlohmann::json parseStrictJson(std::istream& text, const std::string& name, const ElementTaker& take);

// The fault of a NUL byte at `offset`, which the parser would take for the end.
ProfileError nulByteFault(const std::string& name, std::size_t offset);

}  // namespace torvin::profile
