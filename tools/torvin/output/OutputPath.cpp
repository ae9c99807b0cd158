#include "output/OutputPath.h"

namespace torvin::cli {

namespace fs = std::filesystem;

std::string outputRefusal(const std::string& name, const std::vector<fs::path>& inputs) {
    if (name.empty()) return "an empty file name";
    const fs::path path(name);
    std::error_code ec;
    const fs::file_status link = fs::symlink_status(path, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) return name + ": " + ec.message();
    if (!fs::exists(link)) return {};
    if (fs::is_symlink(link)) {
        const fs::file_status target = fs::status(path, ec);
        if (ec == std::errc::too_many_symbolic_link_levels) return name + ": a symbolic link that loops";
        if (ec || !fs::exists(target))
            return name + ": a symbolic link to nothing (" + fs::read_symlink(path, ec).string() + ")";
    }
    for (const fs::path& input : inputs) {
        if (fs::equivalent(path, input, ec)) return name + ": is " + input.string() + ", an input of this run";
    }
    return {};
}

}  // namespace torvin::cli
