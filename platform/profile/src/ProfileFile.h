#pragma once
#include <cstdint>
#include <filesystem>
#include <streambuf>
#include <string>

#include "torvincore/RegularFile.h"

namespace torvin::profile {

// A profile's file, read twice in chunks so that its text is never held
// whole: first checked (a regular file, within the cap, every byte readable,
// no NUL byte), then handed to the parser as a stream of its bytes. Throws
// ProfileError with the message a fault of the file has.
class ProfileFile : public std::streambuf {
public:
    ProfileFile(const std::filesystem::path& file, std::size_t maxBytes);

    // Throws the read error that cut the stream short, if one did.
    void expectReadWhole() const;

protected:
    int_type underflow() override;

private:
    std::string name_;
    core::RegularFile in_;
    std::uint64_t length_ = 0;  // what the check read
    std::uint64_t offset_ = 0;  // what the stream has handed out
    std::string chunk_;
};

}  // namespace torvin::profile
