/*
 * Captures a machine as a pair of files: a JSON profile and, beside it, a binary SMBIOS dump that
 * the profile names. runCapture settles both output paths first, then gathers everything in memory
 * and writes only at the end, so a refused path or an empty SMBIOS table leaves no output. One
 * SMBIOS source, live or taken from a given dump, feeds the structures, the service processor's
 * answers and the version in the image, while USB devices and tape drives are scanned from sysfs.
 */
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "Commands.h"
#include "HostName.h"
#include "LiveMachine.h"
#include "MachineTypeFromSmbios.h"
#include "OutputPath.h"
#include "SmbiosDumpImage.h"
#include "SysfsAttribute.h"
#include "TapeDrives.h"
#include "UsbDevices.h"
#include "spdriver/LiveBackend.h"
#include "spdriver/SPLibrary.h"

namespace torvin::cli {

namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;
using NVeltroTorvin20::ECIMType;

// server.json -> server.smbios.bin, beside it.
fs::path dumpPathFor(const fs::path& profile) {
    // Only an extension of exactly ".json" is dropped, so that other names stay distinct: "box.v2"
    // gives "box.v2.smbios.bin".
    fs::path dump = profile;
    if (dump.extension() == ".json") dump.replace_extension();
    return dump.string() + ".smbios.bin";
}

// Today's date in UTC, yyyy-mm-dd.
std::string utcDate() {
    // The clock's time is floored to whole days because year_month_day converts from a day count,
    // not from a finer time point.
    const std::chrono::year_month_day day{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
    char date[16];
    std::snprintf(date, sizeof date, "%04d-%02u-%02u", static_cast<int>(day.year()),
                  static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
    return date;
}

// An empty host name falls back to "this machine". Of a given dump only the file name is quoted,
// so its directory does not end up in the profile.
std::string defaultDescription(const CaptureOptions& options) {
    const std::string host = hostName();
    std::string text = (host.empty() ? std::string("this machine") : host) + ", captured by torvin " +
                       TORVIN_VERSION + " on " + utcDate();
    if (!options.smbiosDump.empty()) text += ", SMBIOS from " + fs::path(options.smbiosDump).filename().string();
    return text;
}

// Values keep their JSON type where there is one: unsigned integers become numbers, booleans true
// or false, and the remaining types their text. A null property is left out, yet its instance
// still counts: one with nothing but nulls becomes an empty object.
ordered_json instancesJson(const std::vector<core::NeighbourInstance>& instances) {
    ordered_json list = ordered_json::array();
    for (const auto& instance : instances) {
        ordered_json object = ordered_json::object();
        for (const auto& [name, value] : instance) {
            switch (value.GetType()) {
                case ECIMType::Null: break;
                case ECIMType::UInt8:
                case ECIMType::UInt16:
                case ECIMType::UInt64: object[name] = value.GetUnsigned(); break;
                case ECIMType::Boolean: object[name] = value.GetBoolean(); break;
                default: object[name] = value.ToString();
            }
        }
        list.push_back(std::move(object));
    }
    return list;
}

// What the live SP library says of this machine's BMC. Its IPMI answers are
// not captured: a replay answers every IPMI request with a failure.
ordered_json serviceProcessorJson(const torvin::smbios::Source& source) {
    // The backend is set up before the library instance is fetched and asked. A null instance does
    // not stop the capture; both flags are then false.
    torvin::spdriver::useLiveBackend(torvin::spdriver::LiveBackendOptions{machineRoot(), source});
    NVeltroTorvin20::SPLibrary* library = NVeltroTorvin20::SPLibrary::GetSplibraryInstance(0);
    return {{"kind", "none"},
            {"bmc", library != nullptr && library->IsBMCMachine()},
            {"ipmiDrivers", library != nullptr && library->IsIPMIDriversPresent()}};
}

bool writeFile(const fs::path& file, const std::string& bytes) {
    // Cleared so that an error left by an earlier call is not reported as the reason for this one;
    // if it is still zero after a failure, the message gives no reason.
    errno = 0;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a write error may show only now; the stream is therefore
    // tested after it, not before.
    out.close();
    if (out) return true;
    std::cerr << "torvin: " << file.string() << ": cannot be written"
              << (errno != 0 ? std::string(": ") + std::strerror(errno) : std::string()) << '\n';
    return false;
}

}  // namespace

int runCapture(const CaptureOptions& options) {
    const fs::path profilePath = options.out;
    const fs::path dumpPath = dumpPathFor(profilePath);
    std::vector<fs::path> inputs;
    if (!options.smbiosDump.empty()) inputs.emplace_back(options.smbiosDump);
    // Both paths are checked before anything is read or written, so a dump that already exists
    // stops the capture before the profile is touched.
    for (const fs::path& file : {profilePath, dumpPath}) {
        // An empty --out is passed on as empty for both files, since the dump path derived from it
        // would be ".smbios.bin" and look like a real name.
        const std::string refusal = outputRefusal(options.out.empty() ? std::string() : file.string(), inputs);
        if (!refusal.empty()) {
            std::cerr << "torvin: --out: " << refusal << "; nothing written\n";
            return kExitUsage;
        }
        // With an error code, exists does not throw; a path that cannot be examined counts as
        // absent and is left for the write to report.
        std::error_code ec;
        if (!options.force && fs::exists(file, ec)) {
            std::cerr << "torvin: " << file.string() << " exists; give --force to replace it\n";
            return kExitUsage;
        }
    }

    const torvin::smbios::Source source =
        liveSmbiosSource(options.smbiosDump.empty() ? std::nullopt : std::optional<fs::path>(options.smbiosDump));
    std::string problem;
    const auto structures = torvin::smbios::readAllStructures(source, problem);
    // Having no structures is what ends the capture, not the problem text: a table that breaks off
    // part way is still captured up to there, with a warning.
    if (structures.empty()) {
        std::cerr << "torvin: no SMBIOS table to capture: " << problem
                  << (options.smbiosDump.empty() ? " (reading it from sysfs takes root)" : "") << '\n';
        return kExitQueryFailed;
    }
    if (!problem.empty()) std::cerr << "torvin: SMBIOS: " << problem << "; the structures before it are kept\n";

    const fs::path sysfs = sysfsRoot();
    const auto usb = usbDeviceInstances(sysfs);
    const DeviceScan tapeScan = tapeDriveInstances(sysfs);
    for (const std::string& skipped : tapeScan.skipped) std::cerr << "torvin: " << skipped << "; skipped\n";
    const auto& tapes = tapeScan.instances;
    ordered_json profile;
    profile["format"] = 1;
    profile["description"] = options.description.empty() ? defaultDescription(options) : options.description;
    profile["machineType"] = machineTypeFromSmbios(structures);
    // The bare file name, without its directory, lets the two files be moved together.
    profile["smbios"] = {{"dump", dumpPath.filename().string()}};
    profile["sp"] = serviceProcessorJson(source);
    profile["host"]["classes"]["VeltroSG_USBDevice"] = instancesJson(usb);
    profile["host"]["classes"]["VeltroSG_TapeDrive"] = instancesJson(tapes);

    const auto image = dumpBinImage(structures, smbiosVersionOf(source));
    // The dump first: a profile is never left naming a dump that is not there.
    if (!writeFile(dumpPath, std::string(image.begin(), image.end()))) return kExitWriteFailed;
    // With the replace handler, bytes that are not valid UTF-8 become U+FFFD; the default handler
    // would throw, and by now the dump is already written.
    const std::string text = profile.dump(2, ' ', false, ordered_json::error_handler_t::replace) + "\n";
    if (!writeFile(profilePath, text)) return kExitWriteFailed;
    std::cout << profilePath.string() << ": " << structures.size() << " SMBIOS structures in " << dumpPath.string()
              << ", " << usb.size() << " USB devices, " << tapes.size() << " tape drives\n";
    return kExitOk;
}

}  // namespace torvin::cli
