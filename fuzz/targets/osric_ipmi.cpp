// The Osric answer of a Quell SP (getQuellFirmware) and the IPMI answer of a
// Vexa card (getVexaFirmware) through the simulated SP. The input gives the
// Osric answer from offset 0, the length the SP reports and whether the
// command succeeds, then the same for the IPMI response.
#include <algorithm>
#include <cctype>
#include <string_view>

#include "FuzzHost.h"
#include "FuzzInput.h"

namespace {

bool versionCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || std::string_view(".()[]").find(c) != std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    spfw::fuzz::FuzzInput input(data, size);
    torvin::spdriver::SimulatedServer sp;
    sp.kind = torvin::spdriver::SpKind::osric;
    sp.osric = torvin::spdriver::OsricAnswer{input.part(), input.number(), (input.byte() & 1) == 0};
    torvin::spdriver::IpmiRule rule;
    rule.response = input.part();
    rule.length = input.number();
    rule.ok = (input.byte() & 1) == 0;
    sp.ipmi.push_back(rule);
    const std::vector<std::uint8_t> osricBytes = sp.osric->bytes;
    const spfw::fuzz::InputHost inputHost({}, std::move(sp));

    spfw::fuzz::Plugin plugin;
    plugin->getQuellFirmware(*NVeltroTorvin20::SPLibrary::GetSplibraryInstance(0), plugin.ns());
    for (const auto& quell : plugin.stored(spfirmwarevpd::kSPROMFirmwareVPDMain)) {
        const std::string build = spfw::fuzz::propertyText(quell, "BuildNumber");
        spfw::fuzz::expect(build.size() <= 252, "the Quell build is longer than the answer's text");
        // Bytes the SP did not send read as zero, so they end the text.
        const std::string sent(
            osricBytes.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(3, osricBytes.size())),
            osricBytes.end());
        const bool fromAnswer = build.empty() || sent.starts_with(build);
        spfw::fuzz::expect(fromAnswer, "the Quell build is not the answer's text");
    }

    plugin->getVexaFirmware(plugin.ns());
    const std::string& version = plugin->vexaFirmwareVersion;
    spfw::fuzz::expect(version.size() <= 247, "the Vexa version is longer than the response's data");
    spfw::fuzz::expect(std::all_of(version.begin(), version.end(), versionCharacter),
                       "the Vexa version keeps a character it must drop");
    const auto& vexa = plugin.stored(spfirmwarevpd::listOf(spfirmwarevpd::kVexa));
    spfw::fuzz::expect(vexa.size() == (version.empty() ? 0u : 1u), "a Vexa version was read but not stored");
    return 0;
}
