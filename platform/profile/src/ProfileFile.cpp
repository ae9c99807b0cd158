/*
 * Checks a profile file in full, then streams its bytes to a parser. The constructor leaves the
 * checked size in length_, and underflow refills the single chunk_ buffer until offset_ reaches
 * that size. A failed read there looks like end of input, so the caller needs expectReadWhole to
 * tell the two apart.
 */
#include "ProfileFile.h"

#include <cstring>

#include "profile/StrictJson.h"

namespace torvin::profile {

namespace {

constexpr std::size_t kChunk = 64 * 1024;

}  // namespace

ProfileFile::ProfileFile(const std::filesystem::path& file, std::size_t maxBytes) : name_(file.string()), in_(file) {
    const auto unreadable = [&](const std::string& problem) {
        return ProfileError(name_ + ": cannot be read: " + problem);
    };
    if (!in_.isOpen()) throw unreadable(in_.problem());
    if (in_.size() > maxBytes) throw unreadable(core::oversizeProblem(maxBytes, "a profile"));
    std::uint64_t nul = UINT64_MAX;
    // One byte past the cap tells a file that grew since its fstat.
    while (length_ <= maxBytes) {
        if (!in_.read(length_, kChunk, chunk_)) throw unreadable(in_.problem());
        if (chunk_.empty()) break;
        if (const void* at = std::memchr(chunk_.data(), '\0', chunk_.size()); at != nullptr && nul == UINT64_MAX) {
            // Offset in the whole file: index 10 of a chunk read at 65536 gives 65546.
            nul = length_ + static_cast<std::uint64_t>(static_cast<const char*>(at) - chunk_.data());
        }
        length_ += chunk_.size();
    }
    if (length_ > maxBytes) throw unreadable(core::oversizeProblem(maxBytes, "a profile"));
    // The parser takes a NUL for the end of the input.
    if (nul != UINT64_MAX) throw nulByteFault(name_, static_cast<std::size_t>(nul));
}

ProfileFile::int_type ProfileFile::underflow() {
    // Never asks for bytes beyond length_, so text appended after the check is not served.
    if (offset_ >= length_ ||
        !in_.read(offset_, static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, length_ - offset_)), chunk_) ||
        chunk_.empty()) {
        return traits_type::eof();
    }
    offset_ += chunk_.size();
    setg(chunk_.data(), chunk_.data(), chunk_.data() + chunk_.size());
    // to_int_type keeps a 0xFF byte from being taken for eof.
    return traits_type::to_int_type(chunk_[0]);
}

void ProfileFile::expectReadWhole() const {
    if (!in_.isOpen()) throw ProfileError(name_ + ": cannot be read: " + in_.problem());
}

}  // namespace torvin::profile
