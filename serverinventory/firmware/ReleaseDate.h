#pragma once
#include <optional>
#include <string_view>

#include "torvin/TCIMDateTime.h"

namespace serverinventory {

// A firmware's release date from the texts firmware writes: mm/dd/yyyy (what
// SMBIOS asks for), mm/dd/yy (a year below 80 is 20yy, else 19yy) and
// yyyy-mm-dd, blanks around it aside. nullopt for any other text and for a
// day that does not exist: a date that is not there is absent, not guessed.
std::optional<NVeltroTorvin20::TCIMDateTime> releaseDate(std::string_view text);

}  // namespace serverinventory
