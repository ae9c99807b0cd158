#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "AnswerFilter.h"

namespace spfw::test {

namespace {

using torvin::spdriver::AnswerFilter;
using Verdict = AnswerFilter::Verdict;

// An RMCP+ answer of the session's opening (an open session response) whose
// session ID is `id`: distinct IDs make distinct answers.
std::vector<std::uint8_t> openSessionResponse(std::uint32_t id) {
    std::vector<std::uint8_t> bytes = {0x06, 0x00, 0xFF, 0x07, 0x06, 0x11, 0, 0, 0, 0, 0, 0, 0, 0, 0x08, 0x00};
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(id >> shift));
    bytes.insert(bytes.end(), 4, 0x00);
    return bytes;
}

Verdict judge(AnswerFilter& filter, const std::vector<std::uint8_t>& bytes) {
    return filter.judge(bytes.data(), bytes.size());
}

// A BMC that floods distinct answers once held every one of them in memory
// for the rest of the run; now the filter remembers a window of the last.
TEST(AnswerFilter, RemembersTheLastAnswersOnlyAndRefusesThemAgain) {
    AnswerFilter filter;
    const auto first = openSessionResponse(0);
    EXPECT_EQ(judge(filter, first), Verdict::pass);
    EXPECT_EQ(judge(filter, first), Verdict::repeated);
    for (std::uint32_t id = 1; id < AnswerFilter::kRememberedAnswers; ++id) {
        ASSERT_EQ(judge(filter, openSessionResponse(id)), Verdict::pass) << "answer " << id;
    }
    // The window is full: the first answer is still within it.
    EXPECT_EQ(judge(filter, first), Verdict::repeated);
    const auto last = openSessionResponse(AnswerFilter::kRememberedAnswers);
    EXPECT_EQ(judge(filter, last), Verdict::pass);
    // One more pushed the first out; the ones after it are still known.
    EXPECT_EQ(judge(filter, first), Verdict::pass);
    EXPECT_EQ(judge(filter, openSessionResponse(2)), Verdict::repeated);
    EXPECT_EQ(judge(filter, last), Verdict::repeated);
}

TEST(AnswerFilter, DropsWhatIsNoAnswerWithoutRememberingIt) {
    AnswerFilter filter(1);
    const auto answer = openSessionResponse(7);
    EXPECT_EQ(judge(filter, answer), Verdict::pass);
    auto truncated = answer;
    truncated.pop_back();
    EXPECT_EQ(judge(filter, truncated), Verdict::malformed);
    EXPECT_EQ(judge(filter, {}), Verdict::malformed);
    // Malformed datagrams take no place in the window.
    EXPECT_EQ(judge(filter, answer), Verdict::repeated);
}

}  // namespace

}  // namespace spfw::test
