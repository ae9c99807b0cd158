/*
 * Wraps libgcrypt's HMAC, AES-128-CBC and random bytes in functions that take spans and return
 * vectors. All three first go through initialise(), since the library has to be set up before
 * other use. A missing algorithm throws, while bad sizes or a failed cipher run give an empty
 * result.
 */
#include "RmcpPlusCrypto.h"

#include <gcrypt.h>

#include <stdexcept>

namespace spfw::test {

namespace {

void initialise() {
    // A function-local static is initialised once even with several threads; if the version check
    // throws, the next call tries again.
    static const bool ready = [] {
        if (gcry_check_version(GCRYPT_VERSION) == nullptr) throw std::runtime_error("libgcrypt: version mismatch");
        gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
        return true;
    }();
    (void)ready;
}

}  // namespace

std::vector<std::uint8_t> hmac(HashAlgorithm hash, std::span<const std::uint8_t> key,
                               std::span<const std::uint8_t> data) {
    initialise();
    const int algorithm = hash == HashAlgorithm::sha1 ? GCRY_MD_SHA1 : GCRY_MD_SHA256;
    gcry_md_hd_t handle = nullptr;
    if (gcry_md_open(&handle, algorithm, GCRY_MD_FLAG_HMAC) != 0) throw std::runtime_error("libgcrypt: no HMAC");
    // HMAC pads a key shorter than the block with zeros: an empty key is 20 of them.
    const std::uint8_t zero = 0;
    gcry_md_setkey(handle, key.empty() ? &zero : key.data(), key.empty() ? 1 : key.size());
    gcry_md_write(handle, data.data(), data.size());
    const unsigned char* digest = gcry_md_read(handle, algorithm);
    // The digest memory belongs to the handle, so it is copied before the close. The result is the
    // full digest, 20 or 32 bytes, and callers shorten it.
    std::vector<std::uint8_t> result(digest, digest + gcry_md_get_algo_dlen(algorithm));
    gcry_md_close(handle);
    return result;
}

std::vector<std::uint8_t> aes128Cbc(bool encrypt, std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
                                    std::span<const std::uint8_t> data) {
    initialise();
    if (key.size() < 16 || iv.size() < 16 || data.size() % 16 != 0) return {};
    gcry_cipher_hd_t handle = nullptr;
    if (gcry_cipher_open(&handle, GCRY_CIPHER_AES128, GCRY_CIPHER_MODE_CBC, 0) != 0) {
        throw std::runtime_error("libgcrypt: no AES-128-CBC");
    }
    std::vector<std::uint8_t> result(data.size());
    // Just the first 16 bytes of a longer key count, so a 20- or 32-byte K2 can be passed whole.
    gcry_cipher_setkey(handle, key.data(), 16);
    gcry_cipher_setiv(handle, iv.data(), 16);
    const gcry_error_t failed =
        encrypt ? gcry_cipher_encrypt(handle, result.data(), result.size(), data.data(), data.size())
                : gcry_cipher_decrypt(handle, result.data(), result.size(), data.data(), data.size());
    gcry_cipher_close(handle);
    // No padding is added or removed here; empty input also gives an empty result, which a caller
    // cannot tell from failure.
    if (failed != 0) return {};
    return result;
}

std::vector<std::uint8_t> randomBytes(std::size_t count) {
    initialise();
    std::vector<std::uint8_t> bytes(count);
    gcry_randomize(bytes.data(), bytes.size(), GCRY_STRONG_RANDOM);
    return bytes;
}

}  // namespace spfw::test
