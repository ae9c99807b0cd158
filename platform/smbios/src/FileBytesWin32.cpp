// readFileBytes through the Win32 file API. A missing file, a denied one and a
// folder give the codes and the texts they give on Linux.
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "FileBytes.h"

namespace torvin::smbios {

namespace {

FileBytes failure(const std::filesystem::path& file, NVeltroTorvin20::ETorvinStatusCode code, const std::string& why) {
    FileBytes result;
    result.code = code;
    result.problem = "cannot read " + file.string() + ": " + why;
    return result;
}

FileBytes failure(const std::filesystem::path& file, DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return failure(file, NVeltroTorvin20::eTorvinSourceMissing, std::generic_category().message(ENOENT));
        case ERROR_ACCESS_DENIED:
            return failure(file, NVeltroTorvin20::eTorvinAccessDenied, std::generic_category().message(EACCES));
        default:
            return failure(file, NVeltroTorvin20::eTorvinFailure,
                           std::system_category().message(static_cast<int>(error)));
    }
}

// Closes the handle on every way out.
struct Handle {
    HANDLE h;
    ~Handle() {
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
};

}  // namespace

FileBytes readFileBytes(const std::filesystem::path& file, std::uint64_t offset, std::size_t maxBytes) {
    // Opening a folder fails as "access denied"; it is told apart first.
    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return failure(file, NVeltroTorvin20::eTorvinFailure, std::generic_category().message(EISDIR));
    }
    const Handle f{CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (f.h == INVALID_HANDLE_VALUE) return failure(file, GetLastError());

    // Grows with what the file holds, so a large maxBytes costs nothing on a small file.
    constexpr std::size_t kChunk = 64 * 1024;
    FileBytes result;
    std::size_t got = 0;
    while (got < maxBytes) {
        const std::size_t want = std::min(kChunk, maxBytes - got);
        result.bytes.resize(got + want);
        OVERLAPPED at{};
        const std::uint64_t position = offset + got;
        at.Offset = static_cast<DWORD>(position);
        at.OffsetHigh = static_cast<DWORD>(position >> 32);
        DWORD n = 0;
        if (!ReadFile(f.h, result.bytes.data() + got, static_cast<DWORD>(want), &n, &at)) {
            const DWORD error = GetLastError();
            if (error == ERROR_HANDLE_EOF) break;
            return failure(file, error);
        }
        if (n == 0) break;
        got += n;
    }
    result.bytes.resize(got);
    return result;
}

}  // namespace torvin::smbios
