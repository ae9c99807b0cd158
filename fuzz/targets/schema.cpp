// The schema reader: the input is MOF text. Any text either adds its classes
// or is refused with a SchemaError; every class it adds can be found by name
// and has named properties.
#include "torvincore/Schema.h"
#include "FuzzHost.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    torvin::core::Schema schema;
    try {
        schema.addMof(std::string(reinterpret_cast<const char*>(data), size), "fuzz.mof");
    } catch (const torvin::core::SchemaError&) {
        return 0;
    }
    for (const auto& decl : schema.classes()) {
        const auto* found = schema.find(decl.name);
        spfw::fuzz::expect(found != nullptr && found->name == decl.name, "a class of the schema cannot be found");
        for (const auto& property : decl.properties) {
            spfw::fuzz::expect(!property.name.empty(), "a property without a name");
        }
    }
    return 0;
}
