// The schema compiled into torvin is the one the MOF reader makes of schema/.
#include <gtest/gtest.h>

#include "schema/BuiltinSchema.h"

namespace spfw::test {
namespace {

using torvin::core::ClassDecl;
using torvin::core::PropertyDecl;
using torvin::core::QualifierDecl;
using torvin::core::Schema;

// Classes, properties and qualifiers are compared by position, so the compiled-in schema must keep
// the reader's order as well as its content: the same classes in another order would fail here.
TEST(BuiltinSchema, IsWhatTheMofReaderMakesOfTheSchemaFolder) {
    Schema read;
    read.addDirectory(SPFW_SCHEMA_DIR);
    const Schema built = torvin::cli::builtinSchema();

    // The sizes are asserted first because the loops index both lists with one counter; a shorter
    // built list would otherwise be read past its end. A failed ASSERT leaves the test at once, so
    // nothing after it is compared.
    ASSERT_EQ(built.classes().size(), read.classes().size());
    for (std::size_t c = 0; c < read.classes().size(); ++c) {
        const ClassDecl& expected = read.classes()[c];
        const ClassDecl& actual = built.classes()[c];
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(actual.name, expected.name);
        EXPECT_EQ(actual.superclass, expected.superclass);
        EXPECT_EQ(actual.provider, expected.provider);
        ASSERT_EQ(actual.properties.size(), expected.properties.size());
        for (std::size_t p = 0; p < expected.properties.size(); ++p) {
            const PropertyDecl& want = expected.properties[p];
            const PropertyDecl& got = actual.properties[p];
            SCOPED_TRACE(want.name);
            EXPECT_EQ(got.name, want.name);
            EXPECT_EQ(got.type, want.type);
            EXPECT_EQ(got.key, want.key);
        }
    }
    // Qualifiers follow the same pattern; their scopes are compared as a whole value, with the
    // trace naming the qualifier that differs.
    ASSERT_EQ(built.qualifiers().size(), read.qualifiers().size());
    for (std::size_t q = 0; q < read.qualifiers().size(); ++q) {
        const QualifierDecl& expected = read.qualifiers()[q];
        const QualifierDecl& actual = built.qualifiers()[q];
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(actual.name, expected.name);
        EXPECT_EQ(actual.type, expected.type);
        EXPECT_EQ(actual.scopes, expected.scopes);
    }
}

}  // namespace
}  // namespace spfw::test
