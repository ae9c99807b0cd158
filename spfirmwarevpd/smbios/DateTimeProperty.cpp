#include <algorithm>
#include <cstdlib>

#include "plugin/SPFirmwareVpd.h"
#include "torvin/ILogger.h"
#include "torvin/TTorvinException.h"

namespace spfirmwarevpd {

namespace {

// A number of the date as atoi reads it: a piece that does not begin with a
// digit reads as 0. A negative piece also reads as 0, so that it names no
// month, day or year instead of wrapping round to a large one.
unsigned readPiece(const std::string& text, std::size_t position, std::size_t length) {
    return static_cast<unsigned>(std::max(0, std::atoi(text.substr(position, length).c_str())));
}

struct Date {
    unsigned year = 0, month = 0, day = 0;
};

// Dates come as mm?dd?yy, mm?dd?yyyy, mm-dd-yyyy or yyyy-mm-dd; a text of
// another shape has no date. Firmware pads some dates with blanks
// ("01/05/11  "): the blanks are not part of the date, or a two-digit year
// would be read as a four-digit one.
bool parseDate(std::string text, Date& date) {
    text.erase(text.find_last_not_of(' ') + 1);
    if (text.size() == 8) {
        date.month = readPiece(text, 0, 2);
        date.day = readPiece(text, 3, 2);
        const unsigned yy = readPiece(text, 6, 2);
        date.year = yy > 50 ? 1900 + yy : 2000 + yy;
        return true;
    }
    if (text.size() != 10) return false;
    const std::size_t dash = text.find('-');
    if (dash == 4) {
        date.year = readPiece(text, 0, 4);
        date.month = readPiece(text, 5, 2);
        date.day = readPiece(text, 8, 2);
        return true;
    }
    if (dash != std::string::npos && dash != 2) return false;
    date.month = readPiece(text, 0, 2);
    date.day = readPiece(text, 3, 2);
    date.year = readPiece(text, 6, 4);
    return true;
}

}  // namespace

void SPFirmwareVpd::setDateTimeProperty(unsigned& status, InstancePtr instance, std::string propertyName,
                                        std::string dateText, TCIMDateTime* dateTime, bool convertOnly) {
    status = kStatusOk;
    Date date;
    if (!parseDate(std::move(dateText), date)) return;
    const NVeltroTorvin20::ETorvinStatusCode code =
        NVeltroTorvin20::fdrSetDateTime(dateTime, static_cast<unsigned short>(date.year),
                                        static_cast<unsigned short>(date.month), date.day, 0, 0, 0, 0, 0);
    if (code == NVeltroTorvin20::eTorvinFailure) {
        log(0, "Error Setting DateTime..");
        status = kStatusFailed;
        return;
    }
    // Any other refusal (a null date-time) leaves nothing to set.
    status = code;
    if (code != NVeltroTorvin20::eTorvinSuccess || convertOnly) return;
    try {
        setInstanceProperty(instance, propertyName, TCIMValue(*dateTime));
    } catch (const NVeltroTorvin20::TTorvinException&) {
        log(0, "Error adding " + propertyName);
        status = kStatusFailed;
    }
}

}  // namespace spfirmwarevpd
