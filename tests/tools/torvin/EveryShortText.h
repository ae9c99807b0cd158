#pragma once
#include <cstddef>
#include <string>

#include <gtest/gtest.h>

namespace spfw::test {

// Calls check(text) with every text of up to maxLength bytes drawn from
// `bytes`, the empty text first, and stops at the first fatal failure: the
// texts that tell apart writers whose rules change at those bytes.
template <typename Check>
void forEveryShortText(const std::string& bytes, std::size_t maxLength, Check check) {
    std::string text;
    const auto walk = [&](auto& self, std::size_t left) -> void {
        check(text);
        if (left == 0 || testing::Test::HasFatalFailure()) return;
        for (const char b : bytes) {
            text.push_back(b);
            self(self, left - 1);
            text.pop_back();
            if (testing::Test::HasFatalFailure()) return;
        }
    };
    walk(walk, maxLength);
}

}  // namespace spfw::test
