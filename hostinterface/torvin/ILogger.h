#pragma once
#include <string>

#include "torvin/Export.h"
#include "torvin/TCIMDateTime.h"
#include "torvin/TTorvinStatusCode.h"

namespace NVeltroTorvin20 {

class TORVINCORE_API ILogger {
public:
    virtual ~ILogger();
    virtual void Write(int severity, const std::string& text) = 0;
};

// Writes to the second log channel ("fdr"). The text is data, never a format.
TORVINCORE_API void fdrWriteLog(int severity, const char* text);

// Fills *dateTime; returns eTorvinFailure (3) for a date or time that does not
// exist and eTorvinInvalidArgument for a null pointer.
TORVINCORE_API ETorvinStatusCode fdrSetDateTime(TCIMDateTime* dateTime, unsigned short year, unsigned short month,
                                                unsigned int day, unsigned short hour, unsigned short minute,
                                                unsigned short second, unsigned int microseconds,
                                                short utcOffsetMinutes);

}  // namespace NVeltroTorvin20
