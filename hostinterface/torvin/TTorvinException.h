#pragma once
#include <exception>
#include <string>

#include "torvin/Export.h"
#include "torvin/TTorvinStatusCode.h"

namespace NVeltroTorvin20 {

// The one exception type through which host calls report failure.
// what() is the status code's text; detail() carries an optional explanation
// for the host's own reporting.
class TORVINCORE_API TTorvinException : public std::exception {
public:
    explicit TTorvinException(TTorvinStatusCode status, std::string detail = {});
    ~TTorvinException() override;

    const char* what() const noexcept override;
    const TTorvinStatusCode& GetStatus() const noexcept { return status_; }
    const std::string& detail() const noexcept { return detail_; }

private:
    TTorvinStatusCode status_;
    std::string text_;
    std::string detail_;
};

}  // namespace NVeltroTorvin20
