/*
 * Turns the SMBIOS library's problem text into a message for the user, worded by the kind of
 * source. Since that text carries no error code, the file is opened once more to tell a missing
 * table, a refused permission and bad content apart. When any structure was read the message says
 * "read in part" and no file is probed.
 */
#include "live/SmbiosReadProblem.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <unistd.h>
#endif

#include <cerrno>

namespace torvin::cli {

namespace {

namespace fs = std::filesystem;

// The library names the file it read at the start of its text; the problem's
// source names it already.
std::string withoutLeadingName(const std::string& problem, const std::string& name) {
    // With the name "dump.bin", "dump.bin: too short" becomes "too short"; a text that does not
    // start that way is returned whole.
    const std::string prefix = name + ": ";
    return problem.rfind(prefix, 0) == 0 ? problem.substr(prefix.size()) : problem;
}

// errno of opening the file for reading; 0 when it opens.
int openError(const fs::path& file) {
#if defined(_WIN32)
    std::error_code ec;
    // Only existence is tested here, so any failure counts as a missing file.
    return fs::exists(file, ec) ? 0 : ENOENT;
#else
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno;
    ::close(fd);
    return 0;
#endif
}

bool refusedForWantOfRoot(int error) {
#if defined(_WIN32)
    (void)error;
    return false;
#else
    // For root a refusal has some other cause, so advice to run as root would not help; that case
    // falls through to the general message.
    return (error == EACCES || error == EPERM) && ::geteuid() != 0;
#endif
}

std::string instead(const fs::path& sampleProfiles) {
    return "use --profile FILE or --smbios-dump FILE; sample profiles are in " + sampleProfiles.string();
}

SourceProblem sysfsProblem(const torvin::smbios::Sysfs& sysfs, const std::string& libraryProblem, bool anyStructure,
                           const fs::path& sampleProfiles) {
    const std::string source = sysfs.dir.string();
    if (anyStructure) return {source, "read in part: " + libraryProblem};
    const int error = openError(sysfs.dir / "smbios_entry_point");
    // ENOTDIR means that a part of the path is not a folder, which counts as no table, like a
    // missing file.
    if (error == ENOENT || error == ENOTDIR) {
        return {source, "this machine shows no SMBIOS table; " + instead(sampleProfiles)};
    }
    if (refusedForWantOfRoot(error)) {
        return {source, "reading the SMBIOS table takes root (" + libraryProblem + "); run torvin as root, or " +
                            instead(sampleProfiles)};
    }
    return {source, libraryProblem + "; " + instead(sampleProfiles)};
}

SourceProblem dumpProblem(const torvin::smbios::DumpFile& dump, const std::string& libraryProblem, bool anyStructure) {
    const std::string source = dump.path.string();
    const std::string why = withoutLeadingName(libraryProblem, source);
    if (anyStructure) return {source, "read in part: " + why};
    // A file that does not open has an access problem, and the library's reason stands alone. One
    // that opens is readable, so its content is blamed.
    if (openError(dump.path) != 0) return {source, why};
    return {source, "not an SMBIOS dump: " + why};
}

}  // namespace

std::optional<SourceProblem> smbiosReadProblem(const torvin::smbios::Source& source, const std::string& libraryProblem,
                                               bool anyStructure, const fs::path& sampleProfiles) {
    if (libraryProblem.empty()) return std::nullopt;
    if (const auto* sysfs = std::get_if<torvin::smbios::Sysfs>(&source)) {
        return sysfsProblem(*sysfs, libraryProblem, anyStructure, sampleProfiles);
    }
    if (const auto* dump = std::get_if<torvin::smbios::DumpFile>(&source)) {
        return dumpProblem(*dump, libraryProblem, anyStructure);
    }
    // Reached for a source that is neither a sysfs folder nor a dump file, such as the firmware
    // table.
    return SourceProblem{"the SMBIOS table", libraryProblem};
}

}  // namespace torvin::cli
