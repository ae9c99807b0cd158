#include <array>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "FruDevices.h"
#include "FruLocatorRecord.h"

namespace torvin::spdriver {

namespace {

// libfreeipmi reads the repository into a cache file; it lives in a private
// directory for the one read.
class CacheDirectory {
public:
    CacheDirectory() {
        std::error_code error;
        // When there is no usable temporary directory the error is set and the pattern falls back
        // to /tmp.
        std::string pattern = (std::filesystem::temp_directory_path(error) / "torvin-sdr-XXXXXX").string();
        if (error) pattern = "/tmp/torvin-sdr-XXXXXX";
        // mkdtemp writes the final name into pattern, so dir_ is taken from it afterwards; on
        // failure dir_ stays empty and made() is false.
        if (mkdtemp(pattern.data()) != nullptr) dir_ = pattern;
    }
    ~CacheDirectory() {
        std::error_code ignored;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
    }
    CacheDirectory(const CacheDirectory&) = delete;
    CacheDirectory& operator=(const CacheDirectory&) = delete;
    bool made() const { return !dir_.empty(); }
    std::string file() const { return (dir_ / "sdr-cache").string(); }

private:
    std::filesystem::path dir_;
};

class SdrContext {
public:
    SdrContext() : sdr_(ipmi_sdr_ctx_create()) {}
    ~SdrContext() {
        if (sdr_ != nullptr) ipmi_sdr_ctx_destroy(sdr_);
    }
    SdrContext(const SdrContext&) = delete;
    SdrContext& operator=(const SdrContext&) = delete;
    ipmi_sdr_ctx_t get() const { return sdr_; }
    std::string error() const { return ipmi_sdr_ctx_errormsg(sdr_); }

private:
    ipmi_sdr_ctx_t sdr_;
};

// The repository's record count from Get SDR Repository Info; libfreeipmi
// takes an empty repository for a broken one.
std::optional<unsigned> recordCount(ipmi_ctx_t context) {
    constexpr std::uint8_t kNetFnStorage = 0x0A, kGetSdrRepositoryInfo = 0x20;
    const std::uint8_t request[] = {kGetSdrRepositoryInfo};
    std::array<std::uint8_t, 32> answer{};
    const int got = ipmi_cmd_raw(context, 0, kNetFnStorage, request, sizeof request, answer.data(), answer.size());
    // command, completion code, SDR version, record count (LS byte first), ...
    if (got < 5 || answer[1] != 0) return std::nullopt;
    // The shift binds tighter than the or: bytes 2Ch and 01h give 44 + 256 = 300 records.
    return answer[3] | answer[4] << 8;
}

struct OpenCache {
    ipmi_sdr_ctx_t sdr;
    ~OpenCache() { ipmi_sdr_cache_close(sdr); }
};

}  // namespace

std::vector<FruLocator> readFruLocators(ipmi_ctx_t context, std::string& problem) {
    const SdrContext sdr;
    if (sdr.get() == nullptr) {
        problem = "out of memory";
        return {};
    }
    const CacheDirectory cache;
    if (!cache.made()) {
        problem = "cannot make a temporary directory for the SDR cache";
        return {};
    }
    if (ipmi_sdr_cache_create(sdr.get(), context, cache.file().c_str(), IPMI_SDR_CACHE_CREATE_FLAGS_DEFAULT, nullptr,
                              nullptr) < 0) {
        // The library takes an empty repository for a broken one; only then
        // is the count asked for again, so that a repository with records
        // costs no request more than the library's own.
        const std::optional<unsigned> count = recordCount(context);
        if (count && *count == 0) return {};
        problem = count ? "SDR repository: " + sdr.error() : std::string("Get SDR Repository Info failed");
        return {};
    }
    if (ipmi_sdr_cache_open(sdr.get(), nullptr, cache.file().c_str()) < 0) {
        problem = "SDR repository: " + sdr.error();
        return {};
    }
    const OpenCache open{sdr.get()};

    std::vector<FruLocator> locators;
    std::array<std::uint8_t, IPMI_SDR_MAX_RECORD_LENGTH> record{};
    int more = 1;
    for (ipmi_sdr_cache_first(sdr.get()); more == 1; more = ipmi_sdr_cache_next(sdr.get())) {
        const int length = ipmi_sdr_cache_record_read(sdr.get(), record.data(), record.size());
        if (length <= 0) continue;
        if (auto locator = fruLocatorOf(sdr.get(), std::span(record.data(), static_cast<std::size_t>(length)))) {
            locators.push_back(std::move(*locator));
        }
    }
    return locators;
}

}  // namespace torvin::spdriver
