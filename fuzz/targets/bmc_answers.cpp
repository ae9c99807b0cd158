// What comes back from a BMC on the --bmc path, fed with hostile bytes: byte 0
// the size of the packet guard's answer window (1 to 8), then datagrams from
// the BMC, each a part, and last the request's command and a raw answer as
// the IPMI library hands it to the session. The guard's filter passes only
// answers whose claimed lengths lie inside the datagram and that are not
// echoed requests, calls an answer repeated exactly when the same bytes passed
// within the window, and the session takes a response only from an answer
// that holds the command it asked and a completion code.
#include <algorithm>
#include <deque>
#include <string>

#include "AnswerFilter.h"
#include "FuzzHost.h"
#include "FuzzInput.h"
#include "IpmiRequestMapping.h"

namespace {

using spfw::fuzz::expect;
using torvin::spdriver::AnswerFilter;

// At most 64 datagrams: enough to fill and pass the window several times.
constexpr int kMaxDatagrams = 64;

void checkWellFormed(const std::vector<std::uint8_t>& d) {
    expect(d.size() >= 5 && d.size() <= torvin::spdriver::kMaxAnswerBytes, "an answer passed at a size out of range");
    expect(d[0] == 0x06 && d[1] == 0 && d[3] == 0x07, "an answer passed without the RMCP header of IPMI");
    if (d[4] == 0x00) {
        // IPMI 1.5 session header: the message length in byte 13, the network function in 15.
        expect(d.size() >= 14 && d.size() >= 14u + d[13], "an IPMI 1.5 answer passed claiming more than it holds");
        expect((d[15] & 0x04) != 0, "an echoed IPMI 1.5 request passed as an answer");
        return;
    }
    expect(d[4] == 0x06, "an answer passed with another authentication type");
    expect(d.size() >= 16, "an RMCP+ answer passed without its whole session header");
    const std::size_t payload = d[14] | (d[15] << 8);
    expect(payload > 0 && d.size() >= 16 + payload, "an RMCP+ answer passed claiming more than it holds");
    const bool clearIpmi = (d[5] & 0xBF) == 0x00;
    expect(!clearIpmi || (payload >= 2 && (d[17] & 0x04) != 0), "an echoed RMCP+ request passed as an answer");
}

void checkSessionAnswer(spfw::fuzz::FuzzInput& input) {
    torvin::spdriver::IpmiRequest request;
    request.command = input.byte();
    const auto answer = input.part();
    const auto response = torvin::spdriver::responseFromAnswer(request, answer);
    const bool whole = answer.size() >= 2 && answer[0] == request.command;
    expect(response.has_value() == whole, "an answer taken or refused against its command and length");
    if (!response) return;
    expect(response->completionCode == answer[1] &&
               std::equal(response->data.begin(), response->data.end(), answer.begin() + 2, answer.end()),
           "a response that is not the answer's completion code and data");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    spfw::fuzz::FuzzInput input(data, size);
    const std::size_t window = 1 + input.byte() % 8;
    AnswerFilter filter(window);
    std::deque<std::vector<std::uint8_t>> passed;
    const int count = input.byte() % (kMaxDatagrams + 1);
    for (int i = 0; i < count; ++i) {
        const auto datagram = input.part();
        const auto verdict = filter.judge(datagram.data(), datagram.size());
        if (verdict == AnswerFilter::Verdict::malformed) continue;
        checkWellFormed(datagram);
        const bool seen = std::find(passed.begin(), passed.end(), datagram) != passed.end();
        expect(seen == (verdict == AnswerFilter::Verdict::repeated),
               seen ? "an answer passed twice within the window" : "an answer called repeated that did not pass");
        if (seen) continue;
        passed.push_back(datagram);
        if (passed.size() > window) passed.pop_front();
    }
    checkSessionAnswer(input);
    return 0;
}
