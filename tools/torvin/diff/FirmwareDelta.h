#pragma once
#include <string>
#include <vector>

#include "diff/TorvinDocument.h"
#include "run/InstanceIdentity.h"

namespace torvin::cli {

struct ChangedInstance {
    const DocumentInstance* before;
    const DocumentInstance* after;
    std::vector<std::string> properties;  // those whose value differs or that one side lacks, in order
};

// The firmware delta between two servers, or one server before and after a
// change. Instances are matched by their identity (class, node, name); when
// one server has several instances of the same identity, the n-th of A is
// matched with the n-th of B.
struct FirmwareDelta {
    std::vector<ChangedInstance> changed;          // in A's order
    std::vector<const DocumentInstance*> added;    // in B only, in B's order
    std::vector<const DocumentInstance*> removed;  // in A only, in A's order
    std::size_t unchanged = 0;

    bool equal() const { return changed.empty() && added.empty() && removed.empty(); }
};

InstanceIdentity identityOf(const DocumentInstance& instance);

// The delta refers into `a` and `b`, which must outlive it.
FirmwareDelta firmwareDelta(const std::vector<DocumentInstance>& a, const std::vector<DocumentInstance>& b);

}  // namespace torvin::cli
