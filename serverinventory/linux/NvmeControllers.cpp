/*
 * Reads the controllers of the NVMe class folder into records, one attribute file at a time, with
 * the firmware revision deciding whether a controller is kept.
 */
#include "linux/NvmeControllers.h"

#include "linux/MachineText.h"

namespace serverinventory::linux_machine {

std::vector<NvmeController> readNvmeControllers() {
    const std::string classFolder = "sys/class/nvme";
    std::vector<NvmeController> controllers;
    for (const std::string& name : entriesStartingWith(classFolder, "nvme")) {
        const std::string folder = classFolder + "/" + name + "/";
        auto revision = attributeText(folder + "firmware_rev");
        // A revision that is present but blank passes this test and is kept as an empty text. The
        // other attributes may be missing, for which nvmeIdentity has fallbacks.
        if (!revision) continue;
        controllers.push_back(NvmeController{name, attributeText(folder + "model").value_or(""),
                                             attributeText(folder + "serial").value_or(""), std::move(*revision),
                                             attributeText(folder + "address").value_or("")});
    }
    return controllers;
}

}  // namespace serverinventory::linux_machine
