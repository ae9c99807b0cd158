#include "torvincore/RegularFile.h"

namespace torvin::core {

std::string sizeText(std::size_t bytes) {
    constexpr std::size_t kMiB = 1024 * 1024, kKiB = 1024;
    if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
    if (bytes >= kKiB && bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " KiB";
    return std::to_string(bytes) + " bytes";
}

std::string oversizeProblem(std::size_t maxBytes, const std::string& what) {
    return "larger than the " + sizeText(maxBytes) + " torvin reads of " + what;
}

FileText readRegularFile(const std::filesystem::path& file, std::size_t maxBytes, const std::string& what) {
    FileText text;
    RegularFile in(file);
    if (!in.isOpen()) {
        text.problem = in.problem();
        return text;
    }
    // One byte past the cap tells a file that grew since its fstat; room for
    // it up front, so that the text is never copied while it grows.
    if (in.size() <= maxBytes) text.bytes.reserve(static_cast<std::size_t>(in.size()) + 1);
    if (in.size() > maxBytes || !in.read(0, maxBytes + 1, text.bytes) || text.bytes.size() > maxBytes) {
        if (in.isOpen())
            text.problem = oversizeProblem(maxBytes, what);
        else
            text.problem = in.problem();
        text.bytes.clear();
    }
    return text;
}

}  // namespace torvin::core
