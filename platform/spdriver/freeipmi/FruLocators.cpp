/*
 * Finds the FRU devices on the BMC itself by copying its SDR repository into a temporary cache
 * file and filtering the records. readFruLocators asks for the record count, has libfreeipmi fill
 * and open the cache, then passes the records to locatorOf, which turns the fitting ones into
 * locators. Small owner types release the context, directory and open cache on every return path.
 * Their declaration order matters: the cache is closed first, then its directory is removed, then
 * the context is destroyed.
 */
#include <array>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "FruDevices.h"
#include "PrintableText.h"

namespace torvin::spdriver {

namespace {

constexpr std::uint8_t kFruDeviceLocator = 0x11;
// The BMC's own IPMB address in the 7-bit form the parser returns.
constexpr std::uint8_t kBmcAccessAddress = 0x20 >> 1;
constexpr std::uint8_t kPrimaryChannel = 0;

// libfreeipmi reads the repository into a cache file; it lives in a private
// directory for the one read.
class CacheDirectory {
public:
    CacheDirectory() {
        std::error_code error;
        std::string pattern = (std::filesystem::temp_directory_path(error) / "torvin-sdr-XXXXXX").string();
        if (error) pattern = "/tmp/torvin-sdr-XXXXXX";
        // mkdtemp replaces the X characters in place and creates the directory for this user
        // alone. When it fails dir_ stays empty, which made() reports and the destructor takes as
        // nothing to remove.
        if (mkdtemp(pattern.data()) != nullptr) dir_ = pattern;
    }
    ~CacheDirectory() {
        // With an error_code, a failed removal does not throw a filesystem error out of the
        // destructor.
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
    // A failed request gives a negative result, which the test for fewer than 5 bytes also
    // catches.
    const int got = ipmi_cmd_raw(context, 0, kNetFnStorage, request, sizeof request, answer.data(), answer.size());
    // command, completion code, SDR version, record count (LS byte first), ...
    if (got < 5 || answer[1] != 0) return std::nullopt;
    // The bytes 0x2C and 0x01 give 0x012C, 300 records.
    return answer[3] | answer[4] << 8;
}

struct OpenCache {
    ipmi_sdr_ctx_t sdr;
    ~OpenCache() { ipmi_sdr_cache_close(sdr); }
};

std::optional<FruLocator> locatorOf(ipmi_sdr_ctx_t sdr, const std::uint8_t* record, unsigned length) {
    std::uint16_t recordId = 0;
    std::uint8_t type = 0;
    if (ipmi_sdr_parse_record_id_and_type(sdr, record, length, &recordId, &type) < 0 || type != kFruDeviceLocator) {
        return std::nullopt;
    }
    std::uint8_t accessAddress = 0, id = 0, privateBus = 0, lun = 0, logical = 0, channel = 0;
    if (ipmi_sdr_parse_fru_device_locator_parameters(sdr, record, length, &accessAddress, &id, &privateBus, &lun,
                                                     &logical, &channel) < 0) {
        return std::nullopt;
    }
    // The address is compared in 7-bit form, 0x20 >> 1 = 0x10.
    if (logical != 1 || accessAddress != kBmcAccessAddress || channel != kPrimaryChannel) return std::nullopt;
    // The buffer starts zeroed and its last byte is not offered to the parser, so the name stays
    // terminated. A device whose name cannot be parsed is kept with an empty one.
    std::array<char, IPMI_SDR_MAX_RECORD_LENGTH> name{};
    if (ipmi_sdr_parse_device_id_string(sdr, record, length, name.data(), name.size() - 1) < 0) name[0] = '\0';
    return FruLocator{id, printableText(name.data())};
}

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
    const std::optional<unsigned> count = recordCount(context);
    if (!count) {
        problem = "Get SDR Repository Info failed";
        return {};
    }
    // An empty repository is a valid answer: problem stays empty, so readFruDevices logs nothing.
    if (*count == 0) return {};
    if (ipmi_sdr_cache_create(sdr.get(), context, cache.file().c_str(), IPMI_SDR_CACHE_CREATE_FLAGS_DEFAULT, nullptr,
                              nullptr) < 0 ||
        ipmi_sdr_cache_open(sdr.get(), nullptr, cache.file().c_str()) < 0) {
        problem = "SDR repository: " + sdr.error();
        return {};
    }
    // Made only once the cache is open, so the failure return above closes nothing.
    const OpenCache open{sdr.get()};

    std::vector<FruLocator> locators;
    std::array<std::uint8_t, IPMI_SDR_MAX_RECORD_LENGTH> record{};
    int more = 1;
    for (ipmi_sdr_cache_first(sdr.get()); more == 1; more = ipmi_sdr_cache_next(sdr.get())) {
        const int length = ipmi_sdr_cache_record_read(sdr.get(), record.data(), record.size());
        // A record that is empty or cannot be read is skipped, and the walk goes on with the next.
        if (length <= 0) continue;
        if (auto locator = locatorOf(sdr.get(), record.data(), static_cast<unsigned>(length))) {
            locators.push_back(std::move(*locator));
        }
    }
    return locators;
}

}  // namespace torvin::spdriver
