#pragma once
#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "smbios/SmbiosStructure.h"

namespace serverinventory {

// How the bytes of one field become its text: how many bytes it takes and
// what it makes of them.
struct FieldKind {
    std::size_t width;
    std::string (*text)(const SmbiosStructure& structure, std::size_t offset);
};

// The string whose number is the byte at the field's offset.
inline constexpr FieldKind kStringField{1,
                                        [](const SmbiosStructure& s, std::size_t offset) { return s.textAt(offset); }};

// One text field of a Record: what `kind` makes of the bytes at `offset` goes
// to `member` where the formatted area reaches `groupEnd`, the end of the
// group of fields dmidecode prints it with. A structure too short for the
// group leaves the field absent.
template <class Record>
struct GatedField {
    std::optional<std::string> Record::*member;
    std::size_t offset;
    std::size_t groupEnd;
    FieldKind kind = kStringField;
};

// Whether every field of a table lies inside the group that gates it, so
// that a gate passed is a field read inside the formatted area. Tables are
// checked when the program is compiled.
template <class Record, std::size_t N>
constexpr bool fieldsInsideTheirGroups(const GatedField<Record> (&fields)[N]) {
    return std::all_of(fields, fields + N,
                       [](const GatedField<Record>& f) { return f.offset + f.kind.width <= f.groupEnd; });
}

// Reads the fields of the table that the structure holds into `record`.
template <class Record>
void readGatedFields(const SmbiosStructure& structure, std::span<const GatedField<Record>> fields, Record& record) {
    for (const GatedField<Record>& field : fields) {
        if (structure.holds(field.groupEnd)) record.*field.member = field.kind.text(structure, field.offset);
    }
}

}  // namespace serverinventory
