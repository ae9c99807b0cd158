#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "QueryRun.h"

namespace torvin::cli {

// Every delivered instance as a MOF instance declaration, in delivery order,
// run after run:
//   instance of VeltroSG_SystemBIOSElement
//   {
//       SourceNode = 1;
//       Name = "System BIOS";
//       ReleaseDate = "20100329000000.000000+000";
//   };
void writeMof(std::ostream& out, const std::vector<QueryRun>& runs);

// A MOF string literal: quotes and backslashes escaped, control characters
// written as \b \t \n \f \r or \x followed by four hex digits (four, so that a
// hex digit after the escape is not read into it), the text made valid UTF-8.
std::string mofStringLiteral(const std::string& bytes);

}  // namespace torvin::cli
