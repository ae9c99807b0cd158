/*
 * Exercises the reader that turns MOF text into class and qualifier declarations. Each test feeds
 * its own Schema from a folder, a file path or inline text, then looks at the result through find,
 * findProperty, qualifiers and classes. Accepted text is checked for inheritance, keys, types and
 * order, and refused text for the SchemaError it throws. The first test depends on the project's
 * real schema folder; the others that parse text carry it inline.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "torvincore/Schema.h"

namespace spfw::test {

using namespace torvin::core;

// This runs against the schema folder itself, so a change there to one of these classes, its keys
// or the qualifier declarations has to be carried over here.
TEST(Schema, ReadsTheProjectSchema) {
    Schema schema;
    schema.addDirectory(SPFW_SCHEMA_DIR);
    const ClassDecl* bios = schema.find("VeltroSG_SystemBIOSElement");
    // ASSERT rather than EXPECT: a null here ends the test before the pointer is dereferenced
    // below.
    ASSERT_NE(bios, nullptr);
    EXPECT_EQ(bios->provider, "SPFirmwareVPD");
    ASSERT_NE(bios->findProperty("ReleaseDate"), nullptr);
    EXPECT_EQ(bios->findProperty("ReleaseDate")->type, ECIMType::DateTime);
    EXPECT_EQ(bios->findProperty("SourceNode")->type, ECIMType::UInt8);
    EXPECT_EQ(bios->findProperty("LoadedStartingAddress")->type, ECIMType::UInt64);
    EXPECT_EQ(bios->findProperty("PrimaryBIOS")->type, ECIMType::Boolean);
    const ClassDecl* usb = schema.find("VeltroSG_USBDevice");
    ASSERT_NE(usb, nullptr);
    // A class may be declared without naming a provider. It is still found, and its provider is
    // then empty text.
    EXPECT_TRUE(usb->provider.empty());

    // Keys as CIM has them: a software element by its name, version, state,
    // identifier and target system; a part by its name and serial number.
    const auto keysOf = [&](const char* name) {
        std::vector<std::string> keys;
        for (const auto& p : schema.find(name)->properties) {
            if (p.key) keys.push_back(p.name);
        }
        // Sorting frees the comparison from declaration order, so the expected lists below must be
        // written in sorted order themselves.
        std::sort(keys.begin(), keys.end());
        return keys;
    };
    const std::vector<std::string> softwareElement{"Name", "SoftwareElementID", "SoftwareElementState",
                                                   "TargetOperatingSystem", "Version"};
    for (const char* c :
         {"VeltroSG_SystemBIOSElement", "VeltroSG_DiagnosticVPD", "VeltroSG_SPROMFirmwareVPDMain",
          "VeltroSG_SPROMFirmwareVPDBootROM", "VeltroSG_HardwareRevisionLevel", "VeltroSG_USBTapeFirmwareElement"}) {
        EXPECT_EQ(keysOf(c), softwareElement) << c;
    }
    // Four of the five software element keys: Name is not a key in this class.
    EXPECT_EQ(keysOf("VeltroSG_Vexa"), (std::vector<std::string>{"SoftwareElementID", "SoftwareElementState",
                                                                 "TargetOperatingSystem", "Version"}));
    EXPECT_EQ(keysOf("VeltroSG_Vpd"), (std::vector<std::string>{"Name", "SerialNumber"}));
    EXPECT_EQ(keysOf("VeltroSG_TapeDrive"), std::vector<std::string>{"DeviceID"});
    EXPECT_EQ(keysOf("VeltroSG_IPMIFRU"), std::vector<std::string>{"FRUDeviceID"});

    // Every qualifier the schema uses is declared.
    std::vector<std::string> declared;
    for (const auto& q : schema.qualifiers()) declared.push_back(q.name + ":" + q.type);
    // Vectors compare element by element, so this pins the order of the declarations as well as
    // their names and types. A qualifier added to the schema needs its entry at the matching
    // place.
    EXPECT_EQ(declared, (std::vector<std::string>{"Description:string", "Key:boolean", "Provider:string",
                                                  "Alias:string", "Abstract:boolean"}));
}

TEST(Schema, SubsetOfMofSyntax) {
    Schema schema;
    // One text covers both comment styles, a string literal split in two, several qualifiers in
    // one bracket, a superclass and an array property.
    schema.addMof(R"(
        // a comment
        [Abstract, Description("base " "class")]
        class Base { [Key] string Id; uint16 State; };
        /* another
           comment */
        [Provider("P"), Alias("derived")] class Derived : Base { datetime When; boolean Flag; uint64 Size; uint8 Node;
                                                                 uint32 Speed; uint16 Codes[]; };
    )",
                  "inline.mof");
    const ClassDecl* derived = schema.find("Derived");
    ASSERT_NE(derived, nullptr);
    EXPECT_EQ(derived->superclass, "Base");
    EXPECT_EQ(derived->provider, "P");
    EXPECT_EQ(derived->alias, "derived");
    EXPECT_EQ(schema.find("Base")->alias, "") << "an alias is the class's own, not inherited";
    std::vector<std::string> names;
    for (const auto& p : derived->properties) names.push_back(p.name);
    // Inherited properties come first, in the base's order: Id and State from Base, then Derived's
    // own from When to Codes.
    EXPECT_EQ(names, (std::vector<std::string>{"Id", "State", "When", "Flag", "Size", "Node", "Speed", "Codes"}));
    EXPECT_TRUE(derived->findProperty("Id")->key) << "a key is inherited";
    EXPECT_EQ(derived->findProperty("Speed")->type, NVeltroTorvin20::ECIMType::UInt32);
    EXPECT_EQ(derived->findProperty("Codes")->type, NVeltroTorvin20::ECIMType::UInt16Array);
    EXPECT_TRUE(schema.find("Base")->isAbstract);
    EXPECT_FALSE(derived->isAbstract) << "Abstract is not inherited";
    // The refused text goes to a temporary Schema, so it cannot disturb the one that is still
    // being checked.
    EXPECT_THROW(Schema().addMof("class A { string Names[]; };", "a.mof"), SchemaError) << "only uint16 arrays";
    // Only Id carries [Key] in Base. State is inherited just the same, but as an ordinary
    // property.
    EXPECT_FALSE(derived->findProperty("State")->key);
}

TEST(Schema, QualifierDeclarationsAndKeys) {
    Schema schema;
    // The three declarations differ in the case of their keyword and in their default: null, false
    // and none at all. The class then uses Key without a value, with true and with false, and
    // leaves it off once.
    schema.addMof(R"(
        Qualifier Provider : string = null, Scope(class), Flavor(EnableOverride, Restricted);
        QUALIFIER Key : boolean = false, Scope(property, reference);
        qualifier Units : string, Scope(property);
        [provider("Q")] class C { [Key] string A; [KEY(true)] uint8 B; [Key(false)] string C; [Units("s")] uint16 D; };
    )",
                  "q.mof");
    const ClassDecl* c = schema.find("C");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->provider, "Q") << "qualifier names are not case-sensitive";
    std::vector<bool> keys;
    for (const auto& p : c->properties) keys.push_back(p.key);
    // A is a key although Key is declared with the default false: naming a boolean qualifier
    // without a value sets it. B says true, C says false, and D has no Key at all.
    EXPECT_EQ(keys, (std::vector<bool>{true, true, false, false}));
    // The size is asserted first because the lines below index element 1.
    ASSERT_EQ(schema.qualifiers().size(), 3u);
    EXPECT_EQ(schema.qualifiers()[1].name, "Key");
    EXPECT_EQ(schema.qualifiers()[1].type, "boolean");
    EXPECT_EQ(schema.qualifiers()[1].scopes, (std::vector<std::string>{"property", "reference"}));
    // The lower-case key collides with Key from q.mof: names are compared without regard to case,
    // and declarations stay in the schema from one addMof call to the next.
    EXPECT_THROW(schema.addMof("Qualifier key : boolean, Scope(property);", "again.mof"), SchemaError)
        << "declared in an earlier file";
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
        {"[Alias(\"a\")] class A { string X; };\n[Alias(\"a\")] class B { string X; };",
         "x.mof:2: class B has the alias \"a\" of A"},
        {"class A { string X };", "x.mof:1: expected ';', found '}'"},
        {"class A { string X; }", "x.mof:1: expected ';', found ''"},
        {"[Description(\"open) class A { };", "x.mof:1: string literal is not closed"},
        {"/* never closed", "x.mof:1: comment is not closed"},
        {"instance of A { };", "x.mof:1: expected 'class', found 'instance'"},
        {"class A { string X; }; @", "x.mof:1: unexpected character '@'"},
        {"Qualifier P : string = null;", "x.mof:1: expected ',', found ';'"},
        {"Qualifier P : string = null, Scope class;", "x.mof:1: expected '(', found 'class'"},
        {"Qualifier P :\n real99, Scope(any);", "x.mof:2: unsupported qualifier type 'real99'"},
        {"Qualifier P : string, Scope(any);\nQualifier p : string, Scope(any);",
         "x.mof:2: qualifier p is declared twice"},
        {"Qualifier P : string, Scope(any), Flavour(ToSubclass);", "x.mof:1: expected 'flavor', found 'Flavour'"},
    };
    for (const Case& c : cases) {
        Schema schema;
        try {
            schema.addMof(c.text, "x.mof");
            // Reached only when addMof did not throw. It records the failure and lets the
            // remaining cases run.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const SchemaError& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.text;
        }
        // In the first case a valid class A comes before the duplicate, yet neither may remain: a
        // text that fails is dropped as a whole, not kept up to its error.
        EXPECT_TRUE(schema.classes().empty()) << c.text;
    }
}

// A path that cannot be read is an error, so a mistyped folder cannot pass for an empty schema.
TEST(Schema, MissingFolderOrFile) {
    Schema schema;
    EXPECT_THROW(schema.addDirectory("/nonexistent/schema"), SchemaError);
    EXPECT_THROW(schema.addFile("/nonexistent/a.mof"), SchemaError);
}

}  // namespace spfw::test
