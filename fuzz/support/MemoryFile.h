#pragma once
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzHost.h"

namespace spfw::fuzz {

// Bytes as a file that lives in memory only, named by a path that open() takes,
// so that inputs read as dump files never touch the disk.
class MemoryFile {
public:
    MemoryFile() : fd_(memfd_create("fuzz-input", MFD_CLOEXEC)) { expect(fd_ >= 0, "memfd_create failed"); }
    MemoryFile(const std::uint8_t* data, std::size_t size) : MemoryFile() { rewrite(data, size); }
    ~MemoryFile() { close(fd_); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }
    // Makes the file hold these bytes only. A target that keeps one file for
    // every input saves creating and dropping one an input.
    void rewrite(const std::uint8_t* data, std::size_t size) {
        expect(ftruncate(fd_, 0) == 0, "emptying the memory file failed");
        for (std::size_t done = 0; done < size;) {
            const ssize_t n = pwrite(fd_, data + done, size - done, static_cast<off_t>(done));
            expect(n > 0, "writing the memory file failed");
            done += static_cast<std::size_t>(n);
        }
    }
    void setMode(mode_t mode) { expect(fchmod(fd_, mode) == 0, "fchmod of the memory file failed"); }

private:
    int fd_;
};

}  // namespace spfw::fuzz
