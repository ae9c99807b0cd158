// The SP library's IPMI layout: a request read from the caller's buffer, and
// an answer written into a buffer of any size. The request takes only what
// the buffer holds; the answer never goes past its buffer and says the data
// length it wrote.
#include <algorithm>

#include "FuzzHost.h"
#include "FuzzInput.h"
#include "IpmiRequestMapping.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    spfw::fuzz::FuzzInput input(data, size);
    const auto requestBytes = input.part();
    std::string problem;
    const auto request = torvin::spdriver::requestFromLayout(requestBytes, problem);
    if (!request) {
        spfw::fuzz::expect(!problem.empty(), "a refused request without a reason");
        return 0;
    }
    spfw::fuzz::expect(requestBytes.size() >= torvin::spdriver::kLayoutHeaderSize + request->data.size(),
                       "request data from past the buffer");
    torvin::spdriver::IpmiResponse response;
    response.completionCode = input.byte();
    response.data = input.part();
    const std::size_t capacity = input.byte() + (input.byte() & 1) * 256;
    constexpr std::uint8_t kCanary = 0xA5;
    std::vector<std::uint8_t> buffer(capacity + 16, kCanary);
    const auto written = torvin::spdriver::writeResponseLayout(*request, response, std::span(buffer.data(), capacity));
    for (std::size_t i = capacity; i < buffer.size(); ++i) {
        spfw::fuzz::expect(buffer[i] == kCanary, "the answer was written past its buffer");
    }
    if (!written) {
        spfw::fuzz::expect(capacity < torvin::spdriver::kLayoutHeaderSize, "an answer refused though its header fits");
        return 0;
    }
    spfw::fuzz::expect(*written <= capacity, "an answer longer than its buffer");
    const std::size_t dataLength = buffer[5];
    spfw::fuzz::expect(torvin::spdriver::kLayoutHeaderSize + dataLength == *written,
                       "the answer's data length is not what was written");
    spfw::fuzz::expect(std::equal(buffer.begin() + 9, buffer.begin() + 9 + static_cast<std::ptrdiff_t>(dataLength),
                                  response.data.begin()),
                       "the answer's data are not the response's");
    return 0;
}
