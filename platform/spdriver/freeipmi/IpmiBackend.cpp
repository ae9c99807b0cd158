/*
 * Carries one IPMI command through the caller's single buffer: the request is parsed from its
 * front, sent over the session, and the response is laid out over the same buffer.
 */
#include "IpmiBackend.h"

#include "torvincore/Log.h"

namespace torvin::spdriver {

IpmiBackend::IpmiBackend(std::unique_ptr<Backend> other, std::shared_ptr<IpmiSession> session,
                         std::optional<bool> bmcMachine)
    : other_(std::move(other)), session_(std::move(session)), bmcMachine_(bmcMachine) {}

// The flag carries nothing for a real session: every request waits for its
// answer within the session's timeouts.
bool IpmiBackend::sendIPMICommand(std::span<std::uint8_t> buffer, std::size_t requestLength, int& length, bool) {
    std::string problem;
    // requestLength must not exceed the buffer's size, as first() requires.
    const std::optional<IpmiRequest> request = requestFromLayout(buffer.first(requestLength), problem);
    if (!request) {
        core::logLibraryMessage("spdriver", 1, "IPMI request refused: " + problem);
        return false;
    }
    const std::optional<IpmiResponse> response = session_->send(*request);
    if (!response) return false;
    const std::optional<std::size_t> written = writeResponseLayout(*request, *response, buffer);
    if (!written) return false;
    // Set only on success; after any false return the caller's length is unchanged.
    length = static_cast<int>(*written);
    return true;
}

}  // namespace torvin::spdriver
