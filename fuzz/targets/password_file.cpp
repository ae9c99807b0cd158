// The --bmc password file: byte 0 the file's permission bits for "others"
// (bits 2 and 1, read and write), the rest the file's bytes. readPassword
// gives the first line, without its line end, only from a file that others
// may neither read nor write, and only when it holds at most 20 bytes and no
// NUL; else a BmcConfigError whose message names the file and a fixed reason,
// never any of the file's bytes.
#include <algorithm>
#include <string_view>

#include "FuzzHost.h"
#include "MemoryFile.h"
#include "PasswordReading.h"

namespace {

using spfw::fuzz::expect;

constexpr std::string_view kReasons[] = {
    "others may read or write it; allow the owner (and group) only",
    "the first line is longer than 20 bytes",
    "the password is longer than 20 bytes, the most IPMI 2.0 allows",
    "the password holds a NUL byte",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const mode_t others = data[0] & (S_IROTH | S_IWOTH);
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    spfw::fuzz::MemoryFile file(data + 1, size - 1);
    file.setMode(S_IRUSR | S_IWUSR | S_IRGRP | others);
    const torvin::spdriver::PasswordFile source{file.path()};
    try {
        const torvin::spdriver::Secret secret = torvin::spdriver::readPassword(source);
        const std::string_view password(secret.c_str());
        expect(others == 0, "a password read from a file that others may read or write");
        expect(password.size() <= torvin::spdriver::kMaxPasswordBytes, "a password over 20 bytes");
        const std::string_view rest = bytes.substr(password.size());
        expect(bytes.substr(0, password.size()) == password, "the password is not the start of the file");
        expect(password.find('\n') == std::string_view::npos, "the password runs past the first line");
        expect(rest.empty() || rest[0] == '\n' || rest.substr(0, 2) == "\r\n" || (rest == "\r"),
               "the password ends before its line does");
    } catch (const torvin::spdriver::BmcConfigError& error) {
        const std::string prefix = "password file " + source.path.string() + ": ";
        const std::string_view message = error.what();
        expect(message.substr(0, prefix.size()) == prefix,
               std::string("a refusal that does not name the file: ") + error.what());
        const std::string_view reason = message.substr(prefix.size());
        expect(std::find(std::begin(kReasons), std::end(kReasons), reason) != std::end(kReasons),
               std::string("a refusal with another reason: ") + error.what());
    }
    return 0;
}
