#pragma once
#include <string>

#include "torvin/Export.h"

namespace NVeltroTorvin20 {

// Numeric status codes shared by the host framework and its libraries. Callers
// test the numbers: 0 is success, 3 a failure, 5 the end of the data.
enum ETorvinStatusCode : unsigned {
    eTorvinSuccess = 0,
    eTorvinInvalidArgument = 1,
    eTorvinNotSupported = 2,
    eTorvinFailure = 3,
    eTorvinNotFound = 4,
    eTorvinNoMoreData = 5,
    eTorvinSourceMissing = 6,
    eTorvinAccessDenied = 7,
    eTorvinMalformedData = 8,
    eTorvinInjectedFault = 9,
};

class TORVINCORE_API TTorvinStatusCode {
public:
    TTorvinStatusCode(ETorvinStatusCode code = eTorvinSuccess);  // NOLINT(google-explicit-constructor)

    ETorvinStatusCode GetCode() const { return code_; }
    unsigned GetNumericCode() const { return static_cast<unsigned>(code_); }
    std::string TranslateStatusCode() const;

    bool operator==(const TTorvinStatusCode& other) const = default;

private:
    ETorvinStatusCode code_;
};

}  // namespace NVeltroTorvin20
