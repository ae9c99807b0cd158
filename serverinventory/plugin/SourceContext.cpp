/*
 * Creates the SMBIOS table on first use and keeps it as long as the context; the destructor is
 * defined here because unique_ptr needs the complete SmbiosTable.
 */
#include "plugin/SourceContext.h"

#include "smbios/SmbiosTable.h"

namespace serverinventory {

SourceContext::SourceContext() = default;
SourceContext::~SourceContext() = default;

SmbiosTable& SourceContext::smbios() {
    if (!smbios_) smbios_ = std::make_unique<SmbiosTable>();
    return *smbios_;
}

}  // namespace serverinventory
