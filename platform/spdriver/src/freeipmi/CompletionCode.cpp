/*
 * Builds the text for a completion code: the code in hex, followed by the IPMI library's meaning
 * in brackets when it has one.
 */
#include "CompletionCode.h"

#include <freeipmi/freeipmi.h>

#include <array>
#include <cstdio>

namespace torvin::spdriver {

std::string completionCodeText(std::uint8_t netFn, std::uint8_t command, std::uint8_t code) {
    std::array<char, 8> hex{};
    std::snprintf(hex.data(), hex.size(), "%02Xh", code);
    std::array<char, 256> meaning{};
    std::string text = std::string("completion code ") + hex.data();
    // The library wants the command before the network function, the reverse of this function's
    // parameters.
    if (ipmi_completion_code_strerror_r(command, netFn, code, meaning.data(), meaning.size()) == 0 &&
        meaning[0] != '\0') {
        text += std::string(" (") + meaning.data() + ")";
    }
    return text;
}

}  // namespace torvin::spdriver
