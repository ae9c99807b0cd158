// The dot-command layout strings: the input is a table, one entry per line.
// parseLayouts must read any table, and readSPFirmwareVpd must read every SP
// answer by it without leaving the answer buffer, however the entries give
// paths and field lengths. Every command the table names is answered with the
// input's own bytes.
#include <algorithm>
#include <utility>

#include "FuzzHost.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> entries;
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        entries.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    const auto layouts = spfirmwarevpd::SPFirmwareVpd::parseLayouts(entries);
    spfw::fuzz::expect(layouts.size() <= entries.size(), "more layouts than entries");

    torvin::spdriver::SimulatedServer sp;
    sp.kind = torvin::spdriver::SpKind::dot;
    torvin::spdriver::SimulatedNode node;
    for (const auto& layout : layouts) {
        spfw::fuzz::expect(layout.path.size() <= 255, "a layout path longer than its length byte allows");
        node.dot.push_back({layout.path, std::nullopt, {data, data + size}, std::nullopt, 0, false});
    }
    sp.nodes.push_back(std::move(node));
    const spfw::fuzz::InputHost inputHost({}, std::move(sp));

    spfw::fuzz::Plugin plugin;
    plugin->layoutStrings = std::move(entries);
    const auto records = plugin->readSPFirmwareVpd(*NVeltroTorvin20::SPLibrary::GetSplibraryInstance(0));
    for (const auto& record : records) {
        const bool named = std::any_of(layouts.begin(), layouts.end(),
                                       [&](const auto& layout) { return layout.className == record.className; });
        spfw::fuzz::expect(named, "a record of a class the table does not name");
    }
    return 0;
}
