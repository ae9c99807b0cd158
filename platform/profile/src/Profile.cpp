#include "profile/Profile.h"

#include "StrictJson.h"

#include "torvincore/ObjectManager.h"
#include "torvincore/PluginHost.h"
#include "torvincore/RegularFile.h"

namespace torvin::profile {

namespace {

// Far above a profile with a whole SMBIOS table and every SP answer in hex
// (some hundreds of KiB); it bounds what a wrong file can make a run hold.
constexpr std::size_t kMaxProfileFile = 16 * 1024 * 1024;

}  // namespace

ServerProfile loadProfile(const std::filesystem::path& file) {
    const std::string name = file.string();
    const core::FileText text = core::readRegularFile(file, kMaxProfileFile, "a profile");
    if (!text.problem.empty()) throw ProfileError(name + ": cannot be read: " + text.problem);
    return parseProfile(text.bytes, name, file.parent_path());
}

ServerProfile parseProfile(const std::string& text, const std::string& name, const std::filesystem::path& baseDir) {
    const nlohmann::json json = parseStrictJson(text, name);

    const Node root(json, name, baseDir);
    root.expectObject({"format", "description", "machineType", "smbios", "sp", "host"});
    ServerProfile profile;
    profile.file = name;
    const Node format = root.at("format");
    if (format.integer() != 1) format.fail("unsupported format version; this torvin reads format 1");
    profile.description = root.textOr("description", "");
    profile.machineType = root.textOr("machineType", "");
    if (auto n = root.get("smbios")) profile.smbios = parseSmbiosSection(*n);
    if (auto n = root.get("sp")) profile.sp = parseSpSection(*n);
    if (auto n = root.get("host")) profile.host = parseHostSection(*n);
    return profile;
}

void applyProfile(const ServerProfile& profile) {
    torvin::smbios::setSource(profile.smbios);
    torvin::spdriver::useSimulatedServer(profile.sp);
    torvin::core::ObjectManager::instance().configure(profile.host);
    torvin::core::setMachineType(profile.machineType);
}

}  // namespace torvin::profile
