// Windows has no FIFOs or device files under a path: the type is checked,
// then the file read through a stream.
#include <cerrno>
#include <cstring>
#include <fstream>

#include "torvincore/RegularFile.h"

namespace torvin::core {

void RegularFile::fail(int error, std::string problem) {
    error_ = error;
    problem_ = std::move(problem);
}

RegularFile::RegularFile(const std::filesystem::path& file) {
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (ec) {
        fail(ENOENT, ec.message());
        return;
    }
    if (std::filesystem::is_directory(status)) {
        fail(EISDIR, std::strerror(EISDIR));
        return;
    }
    if (!std::filesystem::is_regular_file(status)) {
        fail(0, "not a regular file");
        return;
    }
    size_ = std::filesystem::file_size(file, ec);
    auto* in = new std::ifstream(file, std::ios::binary);
    if (!*in) {
        // handle_ does not hold the stream yet, so the destructor would not free it.
        delete in;
        fail(EACCES, "cannot be opened");
        return;
    }
    handle_ = reinterpret_cast<std::intptr_t>(in);
}

RegularFile::~RegularFile() {
    if (handle_ != -1) delete reinterpret_cast<std::ifstream*>(handle_);
}

bool RegularFile::read(std::uint64_t offset, std::size_t maxBytes, std::string& bytes) {
    bytes.clear();
    if (!isOpen()) return false;
    auto& in = *reinterpret_cast<std::ifstream*>(handle_);
    // A read that reached the end leaves eofbit and failbit set, and the next read would then
    // fail; clearing them lets the same stream serve another offset.
    in.clear();
    in.seekg(static_cast<std::streamoff>(offset));
    bytes.resize(maxBytes);
    in.read(bytes.data(), static_cast<std::streamsize>(maxBytes));
    // A short read sets failbit as well but is no error, so bad() alone is tested.
    if (in.bad()) {
        fail(EIO, std::strerror(EIO));
        return false;
    }
    // Cuts the buffer to what arrived: with 10 bytes left in the file and a maxBytes of 4097,
    // gcount() is 10. At the end of the file the result is empty and still true.
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return true;
}

}  // namespace torvin::core
