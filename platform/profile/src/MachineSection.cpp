/*
 * Reads the machine section into a core::MachineRecord of files, folders and network drivers.
 * parseMachineSection runs parseMap once for each of the three maps, and parseMap passes every
 * member to the parser given for that map. A recorded failure takes the form of an error text,
 * which errorOf extracts for all three parsers.
 */
#include "profile/Profile.h"

namespace torvin::profile {

namespace {

// A key of files or folders: a path below the machine's root.
void expectMachinePath(const Node& node, const std::string& path) {
    if (!core::isMachinePath(path)) {
        node.fail("expected a path below the machine's root such as \"sys/class/nvme/nvme0/firmware_rev\"");
    }
}

// {"error": T}: what a file, folder or interface that could not be read said.
std::optional<std::string> errorOf(const Node& node, std::initializer_list<const char*> allowed) {
    // The allowed keys are checked first, so an unexpected key is a fault even beside a valid
    // error.
    node.expectObject(allowed);
    if (auto error = node.get("error")) return error->text();
    return std::nullopt;
}

core::RecordedFile parseFile(const Node& node) {
    if (node.isString()) return {node.text(), std::nullopt};
    if (!node.isObject()) node.fail("expected the file's text, {\"hex\": ...} or {\"error\": ...}");
    const auto error = errorOf(node, {"hex", "error"});
    // The two sides are equal when both keys are present or neither is; an empty error text still
    // counts as present.
    if (node.has("hex") == error.has_value()) node.fail("expected exactly one of hex and error");
    if (error) return {"", error};
    const std::vector<std::uint8_t> bytes = node.at("hex").hex();
    // Built from the byte range, not from a C string, so zero bytes stay in the content.
    return {std::string(bytes.begin(), bytes.end()), std::nullopt};
}

core::RecordedFolder parseFolder(const Node& node) {
    core::RecordedFolder folder;
    if (node.isObject()) {
        folder.error = errorOf(node, {"error"});
        if (!folder.error) node.fail("expected a list of names or {\"error\": ...}");
        return folder;
    }
    for (std::size_t i = 0; i < node.size(); ++i) {
        const Node item = node.item(i);
        std::string name = item.text();
        // Each name must be a single path component: "nvme0" passes, "nvme/nvme0" and ".." do not.
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
            item.fail("expected the name of one entry of the folder");
        }
        folder.names.push_back(std::move(name));
    }
    return folder;
}

core::RecordedNetDriver parseNetDriver(const Node& node) {
    core::RecordedNetDriver driver;
    // Unlike a file's, this error may stand beside the other fields, which are still read.
    driver.error = errorOf(node, {"driver", "version", "firmwareVersion", "busInfo", "error"});
    driver.driver = node.textOr("driver", "");
    driver.version = node.textOr("version", "");
    driver.firmwareVersion = node.textOr("firmwareVersion", "");
    driver.busInfo = node.textOr("busInfo", "");
    return driver;
}

template <class Value, class Parse>
void parseMap(const Node& section, const char* key, std::map<std::string, Value>& into, Parse parse, bool paths) {
    const auto node = section.get(key);
    if (!node) return;
    if (!node->isObject()) node->fail("expected an object");
    for (const auto& item : node->json().items()) {
        const Node value = *node->get(item.key());
        if (paths) expectMachinePath(value, item.key());
        into[item.key()] = parse(value);
    }
}

}  // namespace

core::MachineRecord parseMachineSection(const Node& node) {
    node.expectObject({"files", "folders", "netDrivers"});
    core::MachineRecord machine;
    parseMap(node, "files", machine.files, parseFile, true);
    parseMap(node, "folders", machine.folders, parseFolder, true);
    // Keys here are not held to be paths, so the machine path check is off.
    parseMap(node, "netDrivers", machine.netDrivers, parseNetDriver, false);
    return machine;
}

}  // namespace torvin::profile
