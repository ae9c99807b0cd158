#include "profile/Profile.h"

#include "DotEntryReader.h"
#include "ProfileFile.h"
#include "SpSection.h"
#include "profile/StrictJson.h"

#include "torvincore/ObjectManager.h"
#include "torvincore/PluginHost.h"

namespace torvin::profile {

namespace {

// Room for the largest server the plug-in can describe (255 nodes of 255
// DIMMs each, every answer in hex: 22 MB) with margin; it bounds what a wrong
// file can make a run hold.
constexpr std::size_t kMaxProfileFile = 64 * 1024 * 1024;

// The profile of a document read by `read(taker)`, which hands the taker
// the document's array elements as it reads them.
template <class Read>
ServerProfile profileOf(const std::string& name, const std::filesystem::path& baseDir, Read read) {
    const ProfileOrigin origin{name, baseDir};
    DotEntryReader dots(origin);
    const nlohmann::json json =
        read([&](const std::vector<PathStep>& path, nlohmann::json& element) { return dots.take(path, element); });

    const Node root(json, origin);
    root.expectObject({"format", "description", "machineType", "smbios", "sp", "host", "problems", "machine"});
    ServerProfile profile;
    profile.file = name;
    const Node format = root.at("format");
    if (format.integer() != 1) format.fail("unsupported format version; this torvin reads format 1");
    profile.description = root.textOr("description", "");
    profile.machineType = root.textOr("machineType", "");
    if (auto n = root.get("smbios")) profile.smbios = parseSmbiosSection(*n);
    if (auto n = root.get("sp")) profile.sp = parseSpSection(*n, dots);
    if (auto n = root.get("host")) profile.host = parseHostSection(*n);
    if (auto n = root.get("problems")) profile.problems = parseProblemsSection(*n);
    if (auto n = root.get("machine")) profile.machine = parseMachineSection(*n);
    return profile;
}

}  // namespace

ServerProfile loadProfile(const std::filesystem::path& file) {
    ProfileFile bytes(file, kMaxProfileFile);
    std::istream stream(&bytes);
    try {
        return profileOf(file.string(), file.parent_path(),
                         [&](const ElementTaker& take) { return parseStrictJson(stream, file.string(), take); });
    } catch (const ProfileError&) {
        // A read that failed midway cut the text short: that is the fault.
        bytes.expectReadWhole();
        throw;
    }
}

ServerProfile parseProfile(const std::string& text, const std::string& name, const std::filesystem::path& baseDir) {
    return profileOf(name, baseDir, [&](const ElementTaker& take) { return parseStrictJson(text, name, take); });
}

void applyProfile(ServerProfile profile) {
    torvin::smbios::setSource(std::move(profile.smbios));
    torvin::spdriver::useSimulatedServer(std::move(profile.sp));
    torvin::core::ObjectManager::instance().configure(std::move(profile.host));
    torvin::core::setMachineType(profile.machineType);
    torvin::core::serveRecordedMachine(std::move(profile.machine));
}

}  // namespace torvin::profile
