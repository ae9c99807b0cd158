/*
 * Forwards messages to the host's core logger, fetched anew for each message.
 */
#include "CoreLog.h"

#include "torvin/TRootObject.h"

namespace torvin::spdriver {

void logCore(int severity, const std::string& text) {
    NVeltroTorvin20::TRootObject::GetCoreLogger()->Write(severity, "spdriver: " + text);
}

}  // namespace torvin::spdriver
