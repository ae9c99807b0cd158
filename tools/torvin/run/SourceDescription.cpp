#include "run/SourceDescription.h"

#include <chrono>
#include <cstdio>

#include "live/HostName.h"

namespace torvin::cli {

namespace {

std::string utcNow() {
    using namespace std::chrono;
    const auto now = floor<seconds>(system_clock::now());
    const auto day = floor<days>(now);
    const year_month_day date{day};
    const hh_mm_ss<seconds> time{now - day};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return text;
}

}  // namespace

SourceDescription describeSource(std::string kind, std::string path, std::string host) {
    return SourceDescription{std::move(kind), std::move(path), std::move(host), TORVIN_VERSION, hostName(), utcNow()};
}

}  // namespace torvin::cli
