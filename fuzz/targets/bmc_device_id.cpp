// A BMC's Get Device ID answer: the input is the data bytes after the
// completion code. Fewer than 11 give nothing; otherwise every field comes
// from its byte, the manufacturer is a 20-bit number, the auxiliary revision
// is there only with 15 bytes or more, and the texts have their fixed forms.
#include "FuzzHost.h"
#include "bmc/BmcDeviceId.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using spfw::fuzz::expect;
    namespace bmc = serverinventory::bmc;
    const auto id = bmc::decodeDeviceId(std::span(data, size));
    expect(id.has_value() == (size >= 11), "an answer of 11 bytes or more is decoded, a shorter one is not");
    if (!id) return 0;
    expect(id->firmwareMajor == (data[2] & 0x7F) && id->firmwareMinorBcd == data[3], "the firmware revision moved");
    expect(id->manufacturerId <= 0xFFFFF, "the manufacturer ID is wider than 20 bits");
    expect(id->productId == (data[9] | (data[10] << 8)), "the product ID is not bytes 10 and 11");
    expect(id->auxiliaryRevision.has_value() == (size >= 15), "the auxiliary revision without its four bytes");
    const std::string revision = bmc::firmwareRevisionText(*id);
    expect(revision == std::to_string(id->firmwareMajor) + "." + revision.substr(revision.find('.') + 1) &&
               revision.size() - revision.find('.') == 3,
           "the firmware revision is not major.two digits");
    const auto minor = bmc::firmwareMinor(*id);
    expect(!minor || *minor <= 99, "a BCD minor revision above 99");
    expect(bmc::auxiliaryRevisionText(*id).size() == (id->auxiliaryRevision ? 11u : 0u),
           "the auxiliary revision is not four hex pairs");
    return 0;
}
