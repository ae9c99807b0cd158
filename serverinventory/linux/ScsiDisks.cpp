/*
 * Builds one record per SCSI disk from the attributes in its device folder. The revision decides
 * whether a disk is kept, and the remaining fields are empty where the kernel shows nothing
 * usable. Serial and world wide name pass through parsers that refuse malformed input, because
 * diskIdentity builds a disk's key from them.
 */
#include "linux/ScsiDisks.h"

#include <algorithm>
#include <cctype>

#include "linux/MachineText.h"
#include "torvin/TMachine.h"

namespace serverinventory::linux_machine {

namespace {

// sda ... sdz, then sdaa: shorter names first, then by name.
bool diskBefore(const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// The SCSI address is the name of the device's folder, which the block
// device's "device" link points to; the folder lists it as scsi_device/H:C:T:L.
std::string scsiAddress(const std::string& device) {
    const auto names = NVeltroTorvin20::TMachine::ListFolder(device + "scsi_device").names;
    // Anything but exactly one name leaves the address empty, as there is then no single one to
    // choose.
    return names.size() == 1 ? names.front() : std::string();
}

}  // namespace

std::optional<std::string> unitSerialNumber(std::string_view page) {
    constexpr std::size_t kHeader = 4;
    if (page.size() < kHeader || static_cast<unsigned char>(page[1]) != 0x80) return std::nullopt;
    // The casts to unsigned char keep bytes of 80h and above from turning negative. Bytes 00h 14h
    // give a length of 20, so the page must have at least 24 bytes.
    const std::size_t length =
        (static_cast<std::size_t>(static_cast<unsigned char>(page[2])) << 8) | static_cast<unsigned char>(page[3]);
    if (page.size() - kHeader < length) return std::nullopt;
    return trimmed(page.substr(kHeader, length));
}

std::optional<std::string> worldWideName(std::string_view wwid) {
    std::string name = trimmed(wwid);
    if (!name.starts_with("naa.") && !name.starts_with("eui.")) return std::nullopt;
    // The size test refuses a bare "naa.", for which all_of would hold over no characters at all.
    const bool hex = name.size() > 4 && std::all_of(name.begin() + 4, name.end(), [](char c) {
        return std::isxdigit(static_cast<unsigned char>(c)) != 0;
    });
    if (!hex) return std::nullopt;
    // Lower case gives a name one spelling: "naa.5000C500A1B2C3D4" becomes "naa.5000c500a1b2c3d4".
    std::transform(name.begin(), name.end(), name.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return name;
}

std::vector<ScsiDisk> readScsiDisks() {
    std::vector<std::string> names = entriesStartingWith("sys/block", "sd");
    // The order by trailing number falls back to plain text for these names and would put sdaa
    // before sdb, so they are sorted again.
    std::sort(names.begin(), names.end(), diskBefore);
    std::vector<ScsiDisk> disks;
    for (const std::string& name : names) {
        const std::string device = "sys/block/" + name + "/device/";
        auto revision = attributeText(device + "rev");
        if (!revision) continue;
        ScsiDisk disk{name, attributeText(device + "vendor").value_or(""), attributeText(device + "model").value_or(""),
                      std::move(*revision), "", "", scsiAddress(device)};
        // Read as raw bytes, since attributeText would trim NULs at the front and shift the header
        // that unitSerialNumber counts on.
        if (const auto page = fileBytes(device + "vpd_pg80", kMaxAttributeBytes)) {
            disk.serial = unitSerialNumber(*page).value_or("");
        }
        if (const auto wwid = attributeText(device + "wwid")) disk.wwn = worldWideName(*wwid).value_or("");
        disks.push_back(std::move(disk));
    }
    return disks;
}

}  // namespace serverinventory::linux_machine
