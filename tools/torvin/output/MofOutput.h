#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "run/QueryAnswer.h"

namespace torvin::cli {

// Every delivered instance as a MOF instance declaration, in delivery order,
// run after run:
//   instance of VeltroSG_SystemBIOSElement
//   {
//       SourceNode = 1;
//       Name = "System BIOS";
//       ReleaseDate = "20100329000000.000000+000";
//   };
// Integers in decimal, booleans TRUE or FALSE, datetimes as quoted CIM text,
// unset values NULL.
void writeMof(std::ostream& out, const std::vector<QueryAnswer>& runs);
// Run `index` (from 0) of `count` runs, after "// Query N of M" when there are several.
void writeMofRun(std::ostream& out, const QueryAnswer& run, std::size_t index, std::size_t count);
// The same in pieces, as a run is delivered: the heading of run `index`, then
// each instance in one write, laid out in `text`, the caller's room for it.
void writeMofRunHeading(std::ostream& out, std::size_t index, std::size_t count);
void writeMofInstance(std::ostream& out, const DeliveredInstance& instance, std::string& text);

}  // namespace torvin::cli
