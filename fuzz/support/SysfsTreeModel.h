#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "FuzzHost.h"
#include "FuzzInput.h"

namespace spfw::fuzz {

// The tree an input of SysfsTree describes, worked out in memory the way
// Linux makes it entry by entry: each entry's folders, then the entry, every
// path resolved through the links made so far (Linux follows at most 40 in
// one resolution, as glibc's realpath does), an entry left out where a name
// is taken or a name above it is no folder. What it gives is where everything
// really lies: a folder made through a link is a node of the folder the link
// leads to. SysfsTree lays out the difference from the last input's model.
class SysfsTreeModel {
public:
    static constexpr std::size_t kMaxEntries = 16;
    static constexpr std::size_t kMaxDepth = 8;
    static constexpr std::size_t kMaxLinkNames = 6;
    static constexpr int kRoot = 0;
    // An entry makes at most one node per name of its path.
    static constexpr std::size_t kMaxNodes = 1 + kMaxEntries * kMaxDepth;

    enum class Kind : std::uint8_t { Folder, File, Link, Fifo };
    struct Node {
        Kind kind = Kind::Folder;
        std::uint8_t name = 0;
        std::uint8_t depth = 0;  // below the root, where it really lies (below a link, past kMaxDepth)
        std::uint8_t ups = 0;    // a link: its ".." count
        std::uint8_t linkNameCount = 0;
        std::array<std::uint8_t, kMaxLinkNames> linkNames{};  // a link: the names after its ".."
        int parent = -1;
        int firstChild = -1;
        int nextSibling = -1;
        std::span<const std::uint8_t> content;  // a file: its bytes, in the input
    };

    // The input's tree; file contents stay in data, which must outlive the model.
    void build(const std::uint8_t* data, std::size_t size);
    const Node& node(int index) const { return nodes_[static_cast<std::size_t>(index)]; }
    int nodeCount() const { return count_; }
    int childNamed(int folder, std::uint8_t name) const;

private:
    // Linux's MAXSYMLINKS, and the bound of glibc's realpath: the 41st link
    // followed in one resolution fails it with ELOOP.
    static constexpr int kMaxLinksFollowed = 40;

    void makeEntry(FuzzInput& input);
    // False where Linux's mkdir fails other than for a name taken.
    bool makeFolder(const std::uint8_t* names, std::size_t depth);
    // The new node, or -1 where the name is taken or its folder cannot be reached.
    int makeNode(const std::uint8_t* names, std::size_t depth, Kind kind);
    // Where the names lead from a folder, links followed (the last one too
    // when followLast); -1 where they lead nowhere.
    int walk(int from, const std::uint8_t* names, std::size_t count, bool followLast, int& linksFollowed) const;
    int follow(int link, int& linksFollowed) const;

    std::array<Node, kMaxNodes> nodes_{};
    int count_ = 0;
};

inline int SysfsTreeModel::childNamed(int folder, std::uint8_t name) const {
    for (int child = node(folder).firstChild; child >= 0; child = node(child).nextSibling) {
        if (node(child).name == name) return child;
    }
    return -1;
}

inline int SysfsTreeModel::follow(int link, int& linksFollowed) const {
    if (++linksFollowed > kMaxLinksFollowed) return -1;
    const Node& it = node(link);
    int at = it.parent;
    for (int up = 0; up < it.ups; ++up) {
        // A link never gets more ".." than its folder lies below the root.
        expect(at != kRoot, "a link of the tree leads out of it");
        at = node(at).parent;
    }
    return walk(at, it.linkNames.data(), it.linkNameCount, true, linksFollowed);
}

inline int SysfsTreeModel::walk(int from, const std::uint8_t* names, std::size_t count, bool followLast,
                                int& linksFollowed) const {
    int at = from;
    for (std::size_t i = 0; i < count; ++i) {
        if (node(at).kind != Kind::Folder) return -1;
        int next = childNamed(at, names[i]);
        if (next < 0) return -1;
        if (node(next).kind == Kind::Link && (i + 1 < count || followLast)) {
            next = follow(next, linksFollowed);
            if (next < 0) return -1;
        }
        at = next;
    }
    return at;
}

inline int SysfsTreeModel::makeNode(const std::uint8_t* names, std::size_t depth, Kind kind) {
    int linksFollowed = 0;
    const int folder = walk(kRoot, names, depth - 1, true, linksFollowed);
    if (folder < 0 || node(folder).kind != Kind::Folder || childNamed(folder, names[depth - 1]) >= 0) return -1;
    const int index = count_++;
    Node& made = nodes_[static_cast<std::size_t>(index)];
    made = Node{};
    made.kind = kind;
    made.name = names[depth - 1];
    made.depth = static_cast<std::uint8_t>(node(folder).depth + 1);
    made.parent = folder;
    Node& parent = nodes_[static_cast<std::size_t>(folder)];
    made.nextSibling = parent.firstChild;
    parent.firstChild = index;
    return index;
}

inline bool SysfsTreeModel::makeFolder(const std::uint8_t* names, std::size_t depth) {
    int linksFollowed = 0;
    const int folder = walk(kRoot, names, depth - 1, true, linksFollowed);
    if (folder < 0 || node(folder).kind != Kind::Folder) return false;
    // A name taken, by anything, is EEXIST: the entry goes on below it.
    if (childNamed(folder, names[depth - 1]) < 0) makeNode(names, depth, Kind::Folder);
    return true;
}

inline void SysfsTreeModel::makeEntry(FuzzInput& input) {
    const int kind = input.byte() % 4;
    const std::size_t depth = 1 + input.byte() % kMaxDepth;
    std::array<std::uint8_t, kMaxDepth> names{};
    for (std::size_t d = 0; d < depth; ++d) names[d] = input.byte();
    for (std::size_t d = 1; d < depth; ++d) {
        if (!makeFolder(names.data(), d)) break;
    }
    switch (kind) {
        case 0: makeFolder(names.data(), depth); break;
        case 1: {
            const auto content = input.partView();
            const int file = makeNode(names.data(), depth, Kind::File);
            if (file >= 0) nodes_[static_cast<std::size_t>(file)].content = content;
            break;
        }
        case 2: {
            // ".." counts from where the link's folder really is (realpath of
            // its path, which a folder that cannot be resolved fails), so that
            // no link leads out of the root: a folder on its path may be a
            // link, or one reached under another name.
            int linksFollowed = 0;
            const int folder = walk(kRoot, names.data(), depth - 1, true, linksFollowed);
            const int realDepth = folder < 0 ? 0 : node(folder).depth;
            const auto ups = static_cast<std::uint8_t>(std::min(input.byte() % 9, realDepth));
            const auto nameCount = static_cast<std::uint8_t>(input.byte() % 7);
            std::array<std::uint8_t, kMaxLinkNames> linkNames{};
            for (std::size_t n = 0; n < nameCount; ++n) linkNames[n] = input.byte();
            const int link = makeNode(names.data(), depth, Kind::Link);
            if (link >= 0) {
                Node& made = nodes_[static_cast<std::size_t>(link)];
                made.ups = ups;
                made.linkNameCount = nameCount;
                made.linkNames = linkNames;
            }
            break;
        }
        default: makeNode(names.data(), depth, Kind::Fifo); break;
    }
}

inline void SysfsTreeModel::build(const std::uint8_t* data, std::size_t size) {
    nodes_[kRoot] = Node{};
    count_ = 1;
    FuzzInput input(data, size);
    for (std::size_t entries = 0; entries < kMaxEntries && !input.atEnd(); ++entries) makeEntry(input);
}

}  // namespace spfw::fuzz
