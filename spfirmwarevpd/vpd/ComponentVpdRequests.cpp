/*
 * Holds the table that drives component VPD collection: for every component the command path, the
 * data sets to try, the messages for failures and the builder for the answer. The collecting loop
 * walks it in order for each node, so the position of an entry sets when its component is asked
 * for.
 */
#include "vpd/ComponentVpdRequest.h"

namespace spfirmwarevpd {

namespace {
// A request that logs the same text whether the send failed or the answer was empty.
VpdDataSet dataSet(std::array<std::uint8_t, 4> data, VpdFailureMessage failure) { return {data, failure, failure}; }

// Severity 3, written to both logs, and with no number after the text because afterNumber is null.
VpdFailureMessage notAvailable(const char* text) { return {3, true, text, nullptr}; }
}  // namespace

const std::vector<ComponentVpdRequest>& componentVpdRequests() {
    // Built on the first call and shared by later ones. The data sets of an entry are
    // alternatives: the power backplane is asked with 0x80 in the third byte only when 0x81
    // brought no answer. An entry that names no builder gets the Component default, and one
    // without counted is asked for instance 1 alone.
    static const std::vector<ComponentVpdRequest> requests = {
        {.path = {4, 3, 5, 11},
         .counted = true,
         .leftToIpmi = true,
         .announcement = "get DIMM info only from Marrow",
         .dataSets = {{.data = {0x00, 0x00, 0x7F, 0x00},
                       .sendFailed = {0, false, "DIMM ", "VPD sendDotCommand failed "},
                       .notPopulated = {3, false, "DIMM ", "VPD not populated."}}},
         .builder = VpdBuilder::Dimm,
         .component = "DIMM"},
        {.path = {4, 3, 5, 12},
         .counted = true,
         .dataSets = {dataSet({0x00, 0x00, 0x80, 0x00}, {3, true, "Power Supply ", "VPD not available "})},
         .component = "Power Supply",
         .numberedComponent = true},
        {.path = {4, 3, 5, 13},
         .leftToIpmi = true,
         .announcement = "get power backplane info only from Marrow",
         .dataSets = {dataSet({0x00, 0x00, 0x81, 0x00},
                              notAvailable("power backplane VPD not available...trying alternate data set")),
                      dataSet({0x00, 0x00, 0x80, 0x00}, notAvailable("Power backplane VPD not available"))},
         .component = "Power BackPlane"},
        {.path = {4, 3, 5, 3},
         .dataSets = {dataSet({0x00, 0x00, 0xA0, 0x00}, notAvailable("Processor Card VPD not available"))},
         .component = "Processor Card"},
        {.path = {4, 3, 5, 14},
         .counted = true,
         .dataSets = {dataSet({0x00, 0x00, 0x70, 0x00}, notAvailable("DASD backplane VPD not available"))},
         .component = "DASD BackPlane"},
        {.path = {4, 3, 5, 2},
         .dataSets = {dataSet({0x10, 0x00, 0x10, 0x00}, notAvailable("planar VPD not available"))},
         .builder = VpdBuilder::Planar,
         .component = "Planar"},
    };
    return requests;
}

}  // namespace spfirmwarevpd
