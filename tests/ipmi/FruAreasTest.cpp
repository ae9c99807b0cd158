// The FRU areas a BMC gives are decoded by libfreeipmi, which is not built
// with the sanitizers: each area is laid at the end of a readable page with
// an unreadable one after it, so that a read past an area's end faults here.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "FruAreas.h"

namespace {

using torvin::spdriver::decodeFruAreas;
using torvin::spdriver::FruInventory;
using Bytes = std::vector<std::uint8_t>;

class GuardedPages {
public:
    GuardedPages() : page_(static_cast<std::size_t>(sysconf(_SC_PAGESIZE))) {
        void* memory = mmap(nullptr, 4 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) throw std::runtime_error("mmap failed");
        memory_ = static_cast<std::uint8_t*>(memory);
        // Pages 1 and 3 are the guards after the two areas.
        mprotect(memory_ + page_, page_, PROT_NONE);
        mprotect(memory_ + 3 * page_, page_, PROT_NONE);
    }
    ~GuardedPages() { munmap(memory_, 4 * page_); }
    GuardedPages(const GuardedPages&) = delete;
    GuardedPages& operator=(const GuardedPages&) = delete;

    // The bytes copied so that they end where page `slot * 2` ends.
    std::span<const std::uint8_t> place(const Bytes& bytes, int slot) {
        std::uint8_t* end = memory_ + (2 * slot + 1) * page_;
        std::copy(bytes.begin(), bytes.end(), end - bytes.size());
        return {end - bytes.size(), bytes.size()};
    }

private:
    std::size_t page_;
    std::uint8_t* memory_ = nullptr;
};

// An area as libfreeipmi reads it from a device: `head` (the language code,
// in a board area the manufacturing date), the fields, the end mark and
// padding.
Bytes area(const Bytes& head, const std::vector<std::string>& fields) {
    Bytes bytes = head;
    for (const std::string& field : fields) {
        bytes.push_back(static_cast<std::uint8_t>(0xC0 | field.size()));
        bytes.insert(bytes.end(), field.begin(), field.end());
    }
    bytes.push_back(0xC1);
    bytes.insert(bytes.end(), 3, 0x00);
    return bytes;
}

const Bytes kProduct = area({0x00}, {"Maker", "Unit", "P-1", "", "S-1", "", ""});
const Bytes kBoard = area({0x00, 0x00, 0x00, 0x00}, {"Board Maker", "Board", "BS-1", "BP-1", ""});

struct BrokenArea {
    const char* what;
    Bytes product, board;
};

TEST(FruAreas, AreasWhoseFieldsRunPastTheirEndGiveNothingAndAreNotReadPastIt) {
    const BrokenArea cases[] = {
        // Found by the fru_areas fuzz target: libfreeipmi followed the
        // last field past the area's last byte.
        {"a board field longer than the bytes left",
         {},
         {0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x00, 0x06, 0x26, 0x06, 0x06, 0x06, 0x06, 0xC0}},
        {"a product field longer than the bytes left", {0x00, 0xC8, 'a', 'b', 'c', 'd'}, {}},
        {"areas without the end-of-fields mark", {0x00, 0xC0, 0xC0, 0xC0}, {0x00, 0x00, 0x00, 0x00, 0xC2, 'a', 'b'}},
        {"whole areas cut before their end mark", Bytes(kProduct.begin(), kProduct.end() - 4),
         Bytes(kBoard.begin(), kBoard.end() - 4)},
        {"areas holding only the language code", {0x00}, {0x00}},
    };
    GuardedPages pages;
    const ipmi_fru_ctx_t fru = ipmi_fru_ctx_create(nullptr);
    ASSERT_NE(fru, nullptr);
    for (const BrokenArea& broken : cases) {
        SCOPED_TRACE(broken.what);
        const FruInventory inventory =
            decodeFruAreas(fru, pages.place(broken.product, 0), pages.place(broken.board, 1));
        EXPECT_EQ(inventory.manufacturer, "");
        EXPECT_EQ(inventory.productName, "");
        EXPECT_EQ(inventory.partNumber, "");
        EXPECT_EQ(inventory.serialNumber, "");
    }
    ipmi_fru_ctx_destroy(fru);
}

TEST(FruAreas, WholeAreasAtThePageEndAreDecoded) {
    GuardedPages pages;
    const ipmi_fru_ctx_t fru = ipmi_fru_ctx_create(nullptr);
    ASSERT_NE(fru, nullptr);
    const FruInventory both = decodeFruAreas(fru, pages.place(kProduct, 0), pages.place(kBoard, 1));
    EXPECT_EQ(both.manufacturer, "Maker");
    EXPECT_EQ(both.productName, "Unit");
    EXPECT_EQ(both.partNumber, "P-1");
    EXPECT_EQ(both.serialNumber, "S-1");
    const FruInventory board = decodeFruAreas(fru, {}, pages.place(kBoard, 1));
    EXPECT_EQ(board.manufacturer, "Board Maker");
    EXPECT_EQ(board.productName, "Board");
    EXPECT_EQ(board.serialNumber, "BS-1");
    EXPECT_EQ(board.partNumber, "BP-1");
    ipmi_fru_ctx_destroy(fru);
}

// The chassis area: its type, then its fields, held to its end like the others.
TEST(FruAreas, ChassisAreaIsDecodedWithinItsEnd) {
    GuardedPages pages;
    const ipmi_fru_ctx_t fru = ipmi_fru_ctx_create(nullptr);
    ASSERT_NE(fru, nullptr);
    const Bytes chassis = area({0x17}, {"CP-1", "CS-1", "extra one", "extra two"});
    const FruInventory whole = decodeFruAreas(fru, {}, {}, pages.place(chassis, 0));
    ASSERT_TRUE(whole.chassis);
    EXPECT_EQ(whole.chassis->type, "Rack Mount Chassis");
    EXPECT_EQ(whole.chassis->partNumber, "CP-1");
    EXPECT_EQ(whole.chassis->serialNumber, "CS-1");
    EXPECT_EQ(whole.chassis->extra, (std::vector<std::string>{"extra one", "extra two"}));
    EXPECT_EQ(decodeFruAreas(fru, {}, {}, pages.place(area({0x7F}, {"P", "S"}), 1)).chassis->type, "Unknown (127)");
    const Bytes cut(chassis.begin(), chassis.end() - 6);
    EXPECT_FALSE(decodeFruAreas(fru, {}, {}, pages.place(cut, 1)).chassis);
    ipmi_fru_ctx_destroy(fru);
}

}  // namespace
