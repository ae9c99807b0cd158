#include "FileBytes.h"

#include <cerrno>

#include "torvincore/RegularFile.h"

namespace torvin::smbios {

namespace {

using NVeltroTorvin20::ETorvinStatusCode;

ETorvinStatusCode codeOf(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR: return NVeltroTorvin20::eTorvinSourceMissing;
        case EACCES:
        case EPERM: return NVeltroTorvin20::eTorvinAccessDenied;
        default: return NVeltroTorvin20::eTorvinFailure;
    }
}

FileBytes failure(const std::filesystem::path& file, const core::RegularFile& in) {
    FileBytes result;
    result.code = codeOf(in.error());
    result.problem = "cannot read " + file.string() + ": " + in.problem();
    return result;
}

}  // namespace

FileBytes readFileBytes(const std::filesystem::path& file, std::uint64_t offset, std::size_t maxBytes) {
    core::RegularFile in(file);
    if (!in.isOpen()) return failure(file, in);
    FileBytes result;
    std::string bytes;
    if (!in.read(offset, maxBytes, bytes)) return failure(file, in);
    result.bytes.assign(bytes.begin(), bytes.end());
    return result;
}

}  // namespace torvin::smbios
