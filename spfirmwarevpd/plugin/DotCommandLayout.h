#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace spfirmwarevpd {

// One field of a dot-command answer: kind 'a' (text), 'b' (one-byte number)
// or 'r' (reserved), its length in bytes and the property it feeds.
struct FieldDescriptor {
    char kind = 0;
    int length = 0;
    std::string name;
};

// One dot command: its path (one byte per element), the CIM class its answer
// feeds, and the fields of the answer in order from byte 0.
struct DotCommandLayout {
    std::vector<std::uint8_t> path;
    std::string className;
    std::vector<FieldDescriptor> fields;
};

}  // namespace spfirmwarevpd
