#pragma once
#include <string>
#include <vector>

namespace serverinventory::linux_machine {

// One NVMe controller as the kernel shows it in sys/class/nvme/<name>/.
struct NvmeController {
    std::string name;             // nvme0
    std::string model;            // the model number, blanks trimmed
    std::string serial;           // the serial number, blanks trimmed
    std::string firmwareRevision; // firmware_rev: the active firmware's revision
    std::string address;          // the PCI address ("0000:00:04.0"), or a fabric's address text
};

// The controllers in number order. One without a firmware_rev, or one whose
// attributes cannot be read, is left out (the host tells of the latter).
std::vector<NvmeController> readNvmeControllers();

}  // namespace serverinventory::linux_machine
