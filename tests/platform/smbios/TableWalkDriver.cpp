#include "TableWalkDriver.h"

#include <algorithm>
#include <utility>

#include <gtest/gtest.h>

#include "smbios/smbios.h"
#include "torvincore/Log.h"

namespace spfw::test {

OpenTable::OpenTable(torvin::smbios::Source source) {
    torvin::smbios::setSource(std::move(source));
    loadCode_ = NVeltroTorvin20::smBiosLoad(nullptr, &handle_).GetNumericCode();
}

OpenTable::~OpenTable() { NVeltroTorvin20::smBiosClose(&handle_); }

std::vector<Read> OpenTable::walk(int type, int capacity, int limit) const {
    std::vector<unsigned char> buffer(static_cast<std::size_t>(std::max(capacity, 1)));
    int length = capacity;
    std::vector<Read> reads;
    for (int i = 0; i < limit; ++i) {
        const auto status = i == 0 ? NVeltroTorvin20::smBiosGetFirst(handle_, type, buffer.data(), &length)
                                   : NVeltroTorvin20::smBiosGetNext(handle_, buffer.data(), &length);
        EXPECT_EQ(length, capacity) << "the length variable changed";
        const bool delivered = status.GetNumericCode() == 0 && capacity >= 4;
        const auto handle = static_cast<std::uint16_t>(delivered ? buffer[2] | buffer[3] << 8 : 0);
        reads.push_back({status.GetNumericCode(), handle});
        if (status.GetNumericCode() != 0) break;
    }
    return reads;
}

std::vector<std::string> coreMessages(int severity) {
    std::vector<std::string> texts;
    for (const auto& entry : torvin::core::logEntries()) {
        if (entry.channel == "core" && entry.severity == severity) texts.emplace_back(entry.text);
    }
    return texts;
}

void PrintTo(const TableCase& c, std::ostream* out) { *out << c.name; }

void expectLoadsAndWalks(torvin::smbios::Source source, const TableCase& c, const std::vector<std::string>& inMessage) {
    const OpenTable table(std::move(source));
    ASSERT_EQ(table.loadCode(), c.loadCode);
    EXPECT_EQ(table.handle() == nullptr, c.loadCode != 0);
    if (c.loadCode == 0) {
        EXPECT_EQ(table.walk(11), c.type11);
    }

    const auto failures = coreMessages(0);
    const auto degraded = coreMessages(1);
    if (c.logged.empty()) {
        EXPECT_TRUE(failures.empty() && degraded.empty());
        return;
    }
    const auto& messages = c.loadCode != 0 ? failures : degraded;
    ASSERT_EQ(messages.size(), 1u);
    for (const std::string& part : inMessage) EXPECT_NE(messages[0].find(part), std::string::npos) << messages[0];
}

}  // namespace spfw::test
