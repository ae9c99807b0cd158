// A TPM 1.2 "caps" attribute and the ESRT's texts: the input is the file's
// text. The caps give a device only with a firmware version, and each field
// is text of the input; an ESRT number or class GUID is taken whole or not
// at all.
#include <string_view>

#include "FuzzHost.h"
#include "linux/EsrtEntries.h"
#include "linux/TpmDevices.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using spfw::fuzz::expect;
    namespace lm = serverinventory::linux_machine;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    lm::TpmDevice tpm{"tpm0", "", "", ""};
    const bool named = lm::readTpmCaps(text, tpm);
    expect(named == !tpm.firmwareVersion.empty(), "a TPM without a firmware version, or one left out with it");
    for (const std::string* field : {&tpm.manufacturer, &tpm.specVersion, &tpm.firmwareVersion}) {
        expect(field->empty() || text.find(*field) != std::string_view::npos, "a caps field not in the text");
    }
    if (const auto number = lm::unsignedNumber(text)) {
        const bool hex = text.starts_with("0x") || text.starts_with("0X");
        expect(!text.empty() && (hex || text.find_first_not_of("0123456789") == std::string_view::npos),
               "a number from a text that is not one");
    }
    if (const auto guid = lm::guidText(text)) {
        expect(size == 36 && guid->size() == 36 && (*guid)[8] == '-' && (*guid)[23] == '-', "not a GUID's text");
    }
    return 0;
}
