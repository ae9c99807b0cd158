#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "torvin/Export.h"

namespace torvin::core {

// A file named from outside (a profile, a dump, a schema file, a sysfs
// attribute), opened only when it is a regular file: the open does not wait
// (O_NONBLOCK) and the type is checked on the open descriptor, so a FIFO, a
// device or a folder can neither block a run nor feed it without end.
class TORVINCORE_API RegularFile {
public:
    explicit RegularFile(const std::filesystem::path& file);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    bool isOpen() const { return problem_.empty(); }
    // The errno of a failed open, EISDIR for a folder, 0 for another kind of
    // file that is not regular.
    int error() const { return error_; }
    // Why the file is not open ("No such file or directory", "not a regular
    // file but a FIFO"); empty when it is.
    const std::string& problem() const { return problem_; }
    std::uint64_t size() const { return size_; }

    // Up to maxBytes from offset on, fewer where the file ends. False when the
    // read fails; problem() then says why.
    bool read(std::uint64_t offset, std::size_t maxBytes, std::string& bytes);

private:
    void fail(int error, std::string problem);

    std::intptr_t handle_ = -1;
    int error_ = 0;
    std::string problem_;
    std::uint64_t size_ = 0;
};

struct FileText {
    std::string bytes;
    std::string problem;  // empty when the file was read
};

// The whole of a regular file of at most maxBytes. A larger file is refused
// without being read, and problem names the cap ("larger than the 64 MiB
// torvin reads of a profile", with what = "a profile").
TORVINCORE_API FileText readRegularFile(const std::filesystem::path& file, std::size_t maxBytes,
                                        const std::string& what);

// Why a file over its cap is not read: "larger than the 64 MiB torvin reads
// of a profile", with what = "a profile".
TORVINCORE_API std::string oversizeProblem(std::size_t maxBytes, const std::string& what);

// "16 MiB", "512 bytes": a cap as the messages name it.
TORVINCORE_API std::string sizeText(std::size_t bytes);

}  // namespace torvin::core
