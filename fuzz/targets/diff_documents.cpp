// A document `torvin diff` reads: any text. The strict reader refuses it with
// a DocumentError or gives the document a lenient JSON reader gives (one
// that reads it at all and finds no key twice); a torvin document it reads
// has each property once per instance, found by its name, and compared with
// itself is equal, every instance unchanged.
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzHost.h"
#include "diff/FirmwareDelta.h"
#include "diff/TorvinDocument.h"

namespace {

using spfw::fuzz::expect;
using torvin::cli::DocumentError;
using torvin::cli::DocumentInstance;

void checkInstances(const std::vector<DocumentInstance>& instances) {
    for (const DocumentInstance& instance : instances) {
        for (const auto& [name, value] : instance.properties) {
            expect(instance.find(name) == &value, "a property found by its name is another one");
        }
    }
    const torvin::cli::FirmwareDelta delta = torvin::cli::firmwareDelta(instances, instances);
    expect(delta.equal(), "a document compared with itself differs");
    expect(delta.unchanged == instances.size(), "a document compared with itself leaves instances unmatched");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    nlohmann::json strict;
    try {
        strict = torvin::cli::parseJsonText(text, "doc");
    } catch (const DocumentError& e) {
        expect(std::string(e.what()).rfind("doc: ", 0) == 0, "a refusal that does not name the document");
        return 0;
    }
    // What the strict reader takes, a lenient one reads alike.
    const nlohmann::json lenient = nlohmann::json::parse(text, nullptr, false);
    expect(!lenient.is_discarded() && lenient == strict, "the strict reader gives another document");
    if (!torvin::cli::looksLikeTorvinDocument(strict)) return 0;
    try {
        checkInstances(torvin::cli::readTorvinDocument(strict, "doc"));
    } catch (const DocumentError& e) {
        expect(std::string(e.what()).rfind("doc: $", 0) == 0, "a fault without the document's path");
    }
    return 0;
}
