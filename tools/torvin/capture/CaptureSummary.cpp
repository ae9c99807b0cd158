/*
 * Puts the counts of a capture into one line of text, with the optional counts added in a fixed
 * order and the line ended by a newline.
 */
#include "capture/CaptureSummary.h"

#include "text/CountedNoun.h"

namespace torvin::cli {

std::string captureSummary(const std::string& profile, const std::string& dump, const CaptureCounts& counts) {
    std::string line = profile + ": " + counted(counts.structures, "SMBIOS structure", "SMBIOS structures") +
                       " in " + dump + ", " + counted(counts.usbDevices, "USB device", "USB devices") + ", " +
                       counted(counts.tapeDrives, "tape drive", "tape drives");
    // Tests whether a count is present, not its value, so a count of 0 is still written while an
    // unset one is left out.
    if (counts.fruDevices) line += ", " + counted(*counts.fruDevices, "BMC FRU device", "BMC FRU devices");
    if (counts.ipmiAnswers) line += ", " + counted(*counts.ipmiAnswers, "IPMI answer", "IPMI answers");
    if (counts.machineFiles) line += ", " + counted(*counts.machineFiles, "file of the machine", "files of the machine");
    return line + (counts.sanitized ? ", serial numbers replaced\n" : "\n");
}

}  // namespace torvin::cli
