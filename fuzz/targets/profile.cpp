// The profile loader: the input is a profile's text. Any text either loads
// and configures the host layer, or is refused with a ProfileError naming the
// fault; no other exception, and nothing read outside the text.
#include "profile/Profile.h"
#include "FuzzHost.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const spfw::fuzz::InputHost inputHost;
    const std::string text(reinterpret_cast<const char*>(data), size);
    torvin::profile::ServerProfile profile;
    try {
        profile = torvin::profile::parseProfile(text, "fuzz.json", SPFW_PROFILES_DIR);
    } catch (const torvin::profile::ProfileError& e) {
        spfw::fuzz::expect(std::string(e.what()).starts_with("fuzz.json: "), "a profile fault that names no file");
        return 0;
    }
    torvin::profile::applyProfile(profile);
    return 0;
}
