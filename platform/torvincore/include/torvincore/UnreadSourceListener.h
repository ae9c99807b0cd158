#pragma once
#include <functional>
#include <string>

#include "torvin/Export.h"

namespace torvin::core {

// Where hostReportUnreadSource sends what a plug-in could not read; an empty
// function drops the reports (the default).
using UnreadSourceListener = std::function<void(const std::string& source, const std::string& reason)>;
TORVINCORE_API void setUnreadSourceListener(UnreadSourceListener listener);

}  // namespace torvin::core
