#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace spfw::test {

// The cryptography of an RMCP+ session, through libgcrypt, for the loopback
// BMC of the tests.
enum class HashAlgorithm { sha1, sha256 };

std::vector<std::uint8_t> hmac(HashAlgorithm hash, std::span<const std::uint8_t> key,
                               std::span<const std::uint8_t> data);

// AES-128 in CBC mode over whole blocks; `key` and `iv` are 16 bytes, and
// `data` a multiple of 16 bytes long (otherwise the result is empty).
std::vector<std::uint8_t> aes128Cbc(bool encrypt, std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
                                    std::span<const std::uint8_t> data);

std::vector<std::uint8_t> randomBytes(std::size_t count);

}  // namespace spfw::test
