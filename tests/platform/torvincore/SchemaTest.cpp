#include <gtest/gtest.h>

#include "torvincore/Schema.h"

using namespace torvin::core;

TEST(Schema, ReadsTheProjectSchema) {
    Schema schema;
    schema.addDirectory(SPFW_SCHEMA_DIR);
    const ClassDecl* bios = schema.find("VeltroSG_SystemBIOSElement");
    ASSERT_NE(bios, nullptr);
    EXPECT_EQ(bios->provider, "SPFirmwareVPD");
    ASSERT_NE(bios->findProperty("ReleaseDate"), nullptr);
    EXPECT_EQ(bios->findProperty("ReleaseDate")->type, ECIMType::DateTime);
    EXPECT_EQ(bios->findProperty("SourceNode")->type, ECIMType::UInt8);
    EXPECT_EQ(bios->findProperty("LoadedStartingAddress")->type, ECIMType::UInt64);
    EXPECT_EQ(bios->findProperty("PrimaryBIOS")->type, ECIMType::Boolean);
    const ClassDecl* usb = schema.find("VeltroSG_USBDevice");
    ASSERT_NE(usb, nullptr);
    EXPECT_TRUE(usb->provider.empty());
}

TEST(Schema, SubsetOfMofSyntax) {
    Schema schema;
    schema.addMof(R"(
        // a comment
        [Abstract, Description("base " "class")]
        class Base { [Key] string Id; uint16 State; };
        /* another
           comment */
        [Provider("P")] class Derived : Base { datetime When; boolean Flag; uint64 Size; uint8 Node; };
    )", "inline.mof");
    const ClassDecl* derived = schema.find("Derived");
    ASSERT_NE(derived, nullptr);
    EXPECT_EQ(derived->superclass, "Base");
    EXPECT_EQ(derived->provider, "P");
    std::vector<std::string> names;
    for (const auto& p : derived->properties) names.push_back(p.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Id", "State", "When", "Flag", "Size", "Node"}));
}

TEST(Schema, MalformedTextNamesSourceAndLineAndAddsNothing) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"class A { string X; };\nclass A { string Y; };", "x.mof:2: class A is declared twice"},
        {"class A : Missing { string X; };", "x.mof:1: superclass Missing is not declared"},
        {"class A {\n real32 X; };", "x.mof:2: unsupported type 'real32'"},
        {"class A { string X; string X; };", "x.mof:1: property X is declared twice in A"},
        {"class A { string X };", "x.mof:1: expected ';', found '}'"},
        {"class A { string X; }", "x.mof:1: expected ';', found ''"},
        {"[Description(\"open) class A { };", "x.mof:1: string literal is not closed"},
        {"/* never closed", "x.mof:1: comment is not closed"},
        {"instance of A { };", "x.mof:1: expected 'class', found 'instance'"},
        {"class A { string X; }; @", "x.mof:1: unexpected character '@'"},
    };
    for (const Case& c : cases) {
        Schema schema;
        try {
            schema.addMof(c.text, "x.mof");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const SchemaError& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.text;
        }
        EXPECT_TRUE(schema.classes().empty()) << c.text;
    }
}

TEST(Schema, MissingFolderOrFile) {
    Schema schema;
    EXPECT_THROW(schema.addDirectory("/nonexistent/schema"), SchemaError);
    EXPECT_THROW(schema.addFile("/nonexistent/a.mof"), SchemaError);
}
