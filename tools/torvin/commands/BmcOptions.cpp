/*
 * Checks a BMC address and hands the query's BMC options to the SP driver; both use the same
 * parser, so the check and the connection agree on what is valid.
 */
#include "commands/BmcOptions.h"

#include "spdriver/BmcConnection.h"

namespace torvin::cli {

std::string checkBmcAddress(const std::string& text) {
    try {
        torvin::spdriver::parseBmcAddress(text);
        return {};
    } catch (const torvin::spdriver::BmcConfigError& e) {
        return e.what();
    }
}

void useBmcOptions(const QueryOptions& options) {
    if (options.bmc.empty()) return;
#if defined(_WIN32)
    throw torvin::spdriver::BmcConfigError("--bmc: the Windows build of torvin has no IPMI LAN backend");
#else
    torvin::spdriver::BmcConnection connection;
    connection.address = torvin::spdriver::parseBmcAddress(options.bmc);
    connection.user = options.bmcUser;
    // Without a password file the connection keeps the password source it was made with.
    if (!options.bmcPasswordFile.empty()) connection.password = torvin::spdriver::PasswordFile{options.bmcPasswordFile};
    connection.cipherSuite = static_cast<std::uint8_t>(options.bmcCipherSuite);
    torvin::spdriver::useBmc(connection);
#endif
}

}  // namespace torvin::cli
