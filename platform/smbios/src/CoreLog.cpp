#include "CoreLog.h"

#include "torvin/TRootObject.h"

namespace torvin::smbios {

void logCore(int severity, const std::string& text) {
    NVeltroTorvin20::TRootObject::GetCoreLogger()->Write(severity, text);
}

}  // namespace torvin::smbios
