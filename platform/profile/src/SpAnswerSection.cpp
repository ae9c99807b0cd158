/*
 * Converts the answer of a DOT entry into the bytes the simulated server is given. Hex text is
 * decoded directly; a typed answer is an object with a single key naming its kind, whose fields
 * are checked, gathered into the matching answer struct and passed to layOut(). Absent fields
 * become empty text, zero or no bytes, so a profile need only give the fields that matter to it.
 */
#include "SpAnswerSection.h"

#include "spdriver/AnswerLayouts.h"

namespace torvin::profile {

namespace {

using namespace torvin::spdriver;

std::string textField(const Node& object, const char* key) { return object.textOr(key, ""); }

std::uint8_t byteValue(const Node& node) { return static_cast<std::uint8_t>(node.integerIn(0, 255)); }

// An absent field and a written 0 give the same result.
std::uint8_t byteField(const Node& object, const char* key) {
    const auto field = object.get(key);
    return field ? byteValue(*field) : 0;
}

// The width is an upper limit only: with width 4, "01 02" is returned as two bytes without
// padding, and five bytes are a fault.
std::vector<std::uint8_t> hexField(const Node& object, const char* key, std::size_t width) {
    const auto field = object.get(key);
    if (!field) return {};
    std::vector<std::uint8_t> bytes = field->hex();
    if (bytes.size() > width) field->fail("expected at most " + std::to_string(width) + " bytes");
    return bytes;
}

std::vector<std::uint8_t> firmware(const Node& n) {
    n.expectObject({"buildNumber", "fileName", "checksum", "buildDate", "version", "partNumber"});
    // The struct is filled by position, so the values must stay in the order of its members; two
    // swapped texts would still compile.
    return layOut(FirmwareAnswer{textField(n, "buildNumber"), textField(n, "fileName"), byteField(n, "checksum"),
                                 textField(n, "buildDate"), byteField(n, "version"), textField(n, "partNumber")});
}

std::vector<std::uint8_t> record(const Node& n) {
    n.expectObject({"header", "signature", "length", "buildNumber", "serialNumber", "uniqueId", "machineTypeModel",
                    "checksum", "buildDate", "fileName", "version"});
    return layOut(FirmwareVpdRecordAnswer{
        textField(n, "header"), textField(n, "signature"), byteField(n, "length"), textField(n, "buildNumber"),
        textField(n, "serialNumber"), textField(n, "uniqueId"), textField(n, "machineTypeModel"),
        byteField(n, "checksum"), textField(n, "buildDate"), textField(n, "fileName"), byteField(n, "version")});
}

std::vector<std::uint8_t> vpd(const Node& n) {
    n.expectObject({"partNumber", "fruNumber", "serialNumber", "vendor", "slot"});
    return layOut(ComponentVpdAnswer{textField(n, "partNumber"), textField(n, "fruNumber"),
                                     textField(n, "serialNumber"), textField(n, "vendor"), textField(n, "slot")});
}

std::vector<std::uint8_t> planar(const Node& n) {
    n.expectObject({"serialNumber", "partNumber"});
    return layOut(PlanarVpdAnswer{textField(n, "serialNumber"), textField(n, "partNumber")});
}

std::vector<std::uint8_t> dimm(const Node& n) {
    n.expectObject({"manufacturer", "location", "partNumber", "revision", "serial"});
    // Manufacturer and serial are raw bytes written in hex, while part number and revision are
    // plain text.
    return layOut(DimmSpdAnswer{hexField(n, "manufacturer", kDimmManufacturerWidth), byteField(n, "location"),
                                textField(n, "partNumber"), textField(n, "revision"),
                                hexField(n, "serial", kDimmSerialWidth)});
}

}  // namespace

std::vector<std::uint8_t> parseDotAnswer(const Node& node) {
    if (node.isString()) return node.hex();
    if (!node.isObject()) node.fail("expected hex text or a typed answer such as {\"firmware\": {...}}");
    node.expectObject({"firmware", "hardwareLevel", "record", "vpd", "planar", "dimm"});
    // The keys are already known to be among the six, so a size of one means exactly one kind was
    // given; an empty object fails here too.
    if (node.json().size() != 1) {
        node.fail("expected exactly one of firmware, hardwareLevel, record, vpd, planar, dimm");
    }
    if (auto n = node.get("firmware")) return firmware(*n);
    // The one kind whose value is a bare number and not an object.
    if (auto n = node.get("hardwareLevel")) return layOut(HardwareLevelAnswer{byteValue(*n)});
    if (auto n = node.get("record")) return record(*n);
    if (auto n = node.get("vpd")) return vpd(*n);
    if (auto n = node.get("planar")) return planar(*n);
    // The only kind left once the others are ruled out, so at() finds it. A new kind needs its own
    // test above this line as well as a place in the allowed keys.
    return dimm(node.at("dimm"));
}

}  // namespace torvin::profile
