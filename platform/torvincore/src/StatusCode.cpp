/*
 * Turns status codes into fixed English texts and carries them, with a separate detail string, in
 * the exception type.
 */
#include "torvin/TTorvinException.h"
#include "torvin/TTorvinStatusCode.h"

namespace NVeltroTorvin20 {

TTorvinStatusCode::TTorvinStatusCode(ETorvinStatusCode code) : code_(code) {}

std::string TTorvinStatusCode::TranslateStatusCode() const {
    switch (code_) {
        case eTorvinSuccess: return "Success";
        case eTorvinInvalidArgument: return "Invalid argument";
        case eTorvinNotSupported: return "Not supported";
        case eTorvinFailure: return "Failure";
        case eTorvinNotFound: return "Not found";
        case eTorvinNoMoreData: return "No more data";
        case eTorvinSourceMissing: return "Source not found";
        case eTorvinAccessDenied: return "Access denied";
        case eTorvinMalformedData: return "Malformed data";
        case eTorvinInjectedFault: return "Injected fault";
    }
    // Reached by a value without a case above, so the text is never empty. Leaving out a default
    // label lets compilers warn about an enumerator that has no case.
    return "Status " + std::to_string(static_cast<unsigned>(code_));
}

TTorvinException::TTorvinException(TTorvinStatusCode status, std::string detail)
    : status_(status), text_(status.TranslateStatusCode()), detail_(std::move(detail)) {}

TTorvinException::~TTorvinException() = default;

// Gives the status text alone, without the detail. The pointer is valid as long as the exception
// lives.
const char* TTorvinException::what() const noexcept { return text_.c_str(); }

}  // namespace NVeltroTorvin20
