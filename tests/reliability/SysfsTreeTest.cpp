// The sysfs_devices fuzz target's tree (fuzz/support/SysfsTree.h): whatever
// input was laid before, laying one gives the tree Linux makes when the
// input's entries are made in turn on an empty root, each path resolved by
// the kernel. A finding thus reproduces from its input alone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>

#include "FuzzInput.h"
#include "SysfsTree.h"
#include "TempDir.h"

namespace spfw::test {

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Each entry made with one call per folder, file, link or FIFO, a link's ".."
// bounded by the depth realpath gives its folder.
void layEntryByEntry(const fs::path& root, const Bytes& input) {
    fuzz::FuzzInput in(input.data(), input.size());
    const auto rootDepth = std::distance(root.begin(), root.end());
    for (int entries = 0; entries < 16 && !in.atEnd(); ++entries) {
        const int kind = in.byte() % 4;
        const int depth = 1 + in.byte() % 8;
        std::string path = root.string();
        std::vector<std::string> folders;
        for (int d = 0; d < depth; ++d) {
            if (d > 0) folders.push_back(path);
            path += '/';
            fuzz::appendTreeName(path, in.byte());
        }
        for (const auto& folder : folders) {
            if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) break;
        }
        switch (kind) {
            case 0: mkdir(path.c_str(), 0755); break;
            case 1: {
                const auto bytes = in.part();
                const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
                if (fd >= 0) {
                    EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
                    close(fd);
                }
                break;
            }
            case 2: {
                std::error_code ec;
                const fs::path folder = fs::canonical(fs::path(path).parent_path(), ec);
                const auto realDepth = ec ? 0 : std::distance(folder.begin(), folder.end()) - rootDepth;
                std::string target;
                for (auto ups = std::min<long>(in.byte() % 9, realDepth); ups > 0; --ups) target += "../";
                for (int n = in.byte() % 7; n > 0; --n) {
                    fuzz::appendTreeName(target, in.byte());
                    target += '/';
                }
                if (!target.empty()) target.pop_back();
                symlink(target.empty() ? "." : target.c_str(), path.c_str());
                break;
            }
            default: mkfifo(path.c_str(), 0644); break;
        }
    }
}

// Every entry below the root, by path: its kind and its bytes or link text.
std::map<std::string, std::string> treeOf(const fs::path& root) {
    std::map<std::string, std::string> tree;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const auto status = it->symlink_status();
        std::string what;
        if (fs::is_directory(status)) {
            what = "folder";
        } else if (fs::is_symlink(status)) {
            what = "link to " + fs::read_symlink(it->path()).string();
        } else if (fs::is_fifo(status)) {
            what = "FIFO";
        } else {
            std::ifstream in(it->path(), std::ios::binary);
            what = "file: " + std::string(std::istreambuf_iterator<char>(in), {});
        }
        tree[it->path().lexically_relative(root).string()] = what;
    }
    return tree;
}

Bytes readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Entries as SysfsTree.h describes them; names are path bytes.
void addPath(Bytes& input, std::uint8_t kind, const Bytes& names) {
    input.push_back(kind);
    input.push_back(static_cast<std::uint8_t>(names.size() - 1));
    input.insert(input.end(), names.begin(), names.end());
}
void addFolder(Bytes& input, const Bytes& names) { addPath(input, 0, names); }
void addFile(Bytes& input, const Bytes& names, const std::string& text) {
    addPath(input, 1, names);
    input.push_back(static_cast<std::uint8_t>(text.size()));
    input.push_back(0);
    input.insert(input.end(), text.begin(), text.end());
}
void addLink(Bytes& input, const Bytes& names, std::uint8_t ups, const Bytes& target) {
    addPath(input, 2, names);
    input.push_back(ups);
    input.push_back(static_cast<std::uint8_t>(target.size()));
    input.insert(input.end(), target.begin(), target.end());
}

// Names past the table of sysfs names: "n100" and on.
constexpr std::uint8_t A = 100, B = 101, C = 102, D = 103, E = 104, F = 105, G = 106, X = 107, Y = 108;

// Trees whose entries meet through links, where a tree kept from the last
// input could make them meet otherwise.
std::map<std::string, Bytes> linkCases() {
    std::map<std::string, Bytes> cases;
    {
        // A link to "." makes every name below it an alias of the root; a
        // link made through the alias takes its ".." from where it really is.
        Bytes input;
        addLink(input, {A}, 0, {});
        addFolder(input, {A, A, B, C});
        addLink(input, {A, A, B, X}, 8, {C});
        addFile(input, {B, C, Y}, "through the alias");
        cases["an alias of the root"] = input;
    }
    {
        // Below a link a folder lies deeper than the names of any path.
        Bytes input;
        addFolder(input, {A, B, C, D, E, F, G, G});
        addLink(input, {X}, 0, {A, B, C, D, E, F});
        addFolder(input, {X, G, G, A, B, C, D, E});
        addLink(input, {X, G, G, A, B, C, D, Y}, 8, {A});
        addFile(input, {X, G, G, A, B, C, D, E}, "taken");
        cases["folders deeper than a path"] = input;
    }
    {
        // 40 links followed in one resolution are allowed, 41 fail it.
        Bytes input;
        addLink(input, {B}, 0, {});                  // 1 each
        addLink(input, {A}, 0, {B, B, B, B, B, B});  // 7
        addLink(input, {C}, 0, {B, B, B});           // 4
        addLink(input, {D}, 0, {B, B, B, B});        // 5
        addLink(input, {E}, 0, {A, A, A, A, A, C});  // 40
        addLink(input, {F}, 0, {A, A, A, A, A, D});  // 41
        addFolder(input, {E, X});
        addFolder(input, {F, Y});
        addLink(input, {G}, 0, {G});
        addFolder(input, {G, X, Y});
        cases["link loops"] = input;
    }
    {
        // A dangling link that a later entry gives a target; names below a
        // file and a FIFO; a name taken by a link.
        Bytes input;
        addLink(input, {A}, 0, {B, C});
        addFolder(input, {A, X});
        addFolder(input, {B, C});
        addFolder(input, {A, Y});
        addFile(input, {D}, "a file");
        addFolder(input, {D, X});
        addPath(input, 3, {E});
        addFile(input, {E, X}, "below a FIFO");
        addFolder(input, {A});
        addFile(input, {A}, "taken");
        cases["dangling links and names taken"] = input;
    }
    return cases;
}

std::vector<Bytes> fuzzInputs() {
    std::vector<Bytes> inputs;
    for (const char* folder : {SPFW_SYSFS_DEVICES_SEEDS, SPFW_SYSFS_DEVICES_REGRESSIONS}) {
        for (const auto& entry : fs::directory_iterator(folder)) inputs.push_back(readFile(entry.path()));
    }
    for (const auto& [name, input] : linkCases()) inputs.push_back(input);
    return inputs;
}

}  // namespace

// Each case laid on an empty tree and after each other case, and after its
// mutations (bytes changed, put in, taken out, as libFuzzer does), so that
// what the last tree shares with the next is both most of it and little.
TEST(SysfsTreeTest, EveryLayGivesTheTreeOfTheInputsEntriesMadeInTurn) {
    const auto inputs = fuzzInputs();
    ASSERT_GE(inputs.size(), 10u);
    TempDir reference("spfw-sysfs-tree");
    const fs::path referenceRoot = fs::canonical(reference.path());
    fuzz::SysfsTree tree;
    const auto expectSameTree = [&](const Bytes& input, const std::string& what) {
        tree.lay(input.data(), input.size());
        for (const auto& entry : fs::directory_iterator(referenceRoot)) fs::remove_all(entry.path());
        layEntryByEntry(referenceRoot, input);
        EXPECT_EQ(treeOf(tree.root()), treeOf(referenceRoot)) << what;
    };
    for (const auto& [name, input] : linkCases()) {
        expectSameTree({}, "the empty input");
        expectSameTree(input, name);
    }
    std::mt19937 random(17);
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        for (const auto& before : inputs) {
            expectSameTree(before, "input " + std::to_string(i) + "'s predecessor");
            expectSameTree(inputs[i], "input " + std::to_string(i));
        }
        Bytes mutated = inputs[i];
        for (int m = 0; m < 40 && !mutated.empty(); ++m) {
            const std::size_t at = random() % mutated.size();
            switch (random() % 3) {
                case 0: mutated[at] = static_cast<std::uint8_t>(random()); break;
                case 1:
                    mutated.insert(mutated.begin() + static_cast<std::ptrdiff_t>(at),
                                   static_cast<std::uint8_t>(random()));
                    break;
                default: mutated.erase(mutated.begin() + static_cast<std::ptrdiff_t>(at)); break;
            }
            expectSameTree(mutated, "mutation " + std::to_string(m) + " of input " + std::to_string(i));
        }
    }
}

}  // namespace spfw::test
