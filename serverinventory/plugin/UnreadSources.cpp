/*
 * Reports one unreadable source twice, first to the core log and then to the host, which gets
 * source and reason separately.
 */
#include "plugin/UnreadSources.h"

#include "torvin/ILogger.h"
#include "torvin/TRootObject.h"
#include "torvin/UnreadSource.h"

namespace serverinventory {

void reportUnreadSource(const std::string& source, const std::string& reason) {
    NVeltroTorvin20::TRootObject::GetCoreLogger()->Write(1, "ServerInventory: " + source + ": " + reason);
    NVeltroTorvin20::hostReportUnreadSource(source.c_str(), reason.c_str());
}

}  // namespace serverinventory
