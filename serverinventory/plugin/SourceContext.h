#pragma once
#include <memory>

namespace serverinventory {

class SmbiosTable;

// What the sources of one plug-in object share: what is read once and used
// by several classes (the SMBIOS table), loaded when a source first asks.
// Initialize makes a new context, so a new run reads afresh.
class SourceContext {
public:
    SourceContext();
    ~SourceContext();
    SourceContext(const SourceContext&) = delete;
    SourceContext& operator=(const SourceContext&) = delete;

    // The SMBIOS table of the machine the host configured; an empty table
    // where there is none or it cannot be loaded (the host reports that).
    SmbiosTable& smbios();

private:
    std::unique_ptr<SmbiosTable> smbios_;
};

}  // namespace serverinventory
