#pragma once
#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace torvin::cli {

class ProfileQueryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The largest document `diff` reads, from a file or from a query it runs: a
// few times the answer of a large server (32 nodes of 64 DIMMs give 36 MiB).
constexpr std::size_t kMaxDocumentBytes = std::size_t{256} << 20;

// What `torvin query --profile FILE --format json` prints, run by this torvin
// in a process of its own (every query needs a fresh plug-in), no shell
// involved; its messages go to this process's standard error. Throws
// ProfileQueryError when it cannot be run, exits other than 0 (or 1 and 4,
// a failed query and an unread source, with a document that tells them) or
// prints more than kMaxDocumentBytes.
std::string queryProfile(const std::filesystem::path& profile);

}  // namespace torvin::cli
