#pragma once
#include <array>
#include <string_view>

namespace spfirmwarevpd {

// What the plug-in knows of the products it reports on: the names their
// firmware carries in SMBIOS OEM strings and the machine types that say which
// collectors apply.

// Service processors and the adapter, as OEM strings name them.
inline constexpr std::string_view kTessalSp = "Veltro Tessal System Management Processor";
inline constexpr std::string_view kKelvarSp = "Veltro Kelvar System Management Processor";
inline constexpr std::string_view kMarrowAdapter = "Veltro Marrow Adapter";
inline constexpr std::string_view kDiagnosticsProduct = "Veltro Diagnostics";

// Marks of an OEM string that names diagnostics firmware.
inline constexpr std::array<std::string_view, 3> kDiagnosticsMarks = {kDiagnosticsProduct, "Veltro Preboot Diagnostics",
                                                                      "$DS "};

// Machine types that may carry a Vexa console card (found anywhere in the
// machine type text).
inline constexpr std::array<std::string_view, 12> kVexaMachineTypes = {"5301", "5302", "5303", "5304", "5305", "5306",
                                                                       "5307", "5308", "5309", "5310", "5311", "5312"};

// Machine types whose service processors keep a diagnostics record per node
// (the machine type text equal to one).
inline constexpr std::array<std::string_view, 5> kSpDiagnosticsMachineTypes = {"5341", "5342", "5343", "5344", "5345"};

// Coriol and Zandt machines, on which only the first BIOS structure
// describes the system BIOS.
inline constexpr std::array<std::string_view, 2> kCoriolMachineTypes = {"5332", "5333"};
inline constexpr std::string_view kZandtMachineType = "5331";

// Brenn machines, whose OEM strings carry the build kBrennNoSpBuild where they
// have no SP.
inline constexpr std::array<std::string_view, 2> kBrennMachineTypes = {"5322", "5321"};
inline constexpr std::string_view kBrennNoSpBuild = "KXPV42BQT";

}  // namespace spfirmwarevpd
