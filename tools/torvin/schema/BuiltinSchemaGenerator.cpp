// Run by the build: reads a schema folder with the host's MOF reader and
// writes the C++ source of builtinSchema() (BuiltinSchema.h), whose
// declarations are then exactly what the reader made of the folder.
//   torvin_schema_generator SCHEMA_DIR OUTPUT.cpp
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "torvincore/Schema.h"

namespace {

using namespace torvin::core;

// A C++ string literal of any bytes a MOF string may hold.
std::string cppLiteral(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\' || c == '?') {
            out += '\\';
            out += c;
        } else if (byte >= 0x20 && byte < 0x7f) {
            out += c;
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\%03o", byte);
            out += escaped;
        }
    }
    return out + '"';
}

void writeSource(std::ostream& out, const Schema& schema) {
    out << "// Made by the build from schema/*.mof (BuiltinSchemaGenerator.cpp): edit those, not this.\n"
           "#include \"schema/BuiltinSchema.h\"\n\n"
           "namespace torvin::cli {\n\n"
           "core::Schema builtinSchema() {\n"
           "    using Type = NVeltroTorvin20::ECIMType;\n"
           "    std::vector<core::ClassDecl> classes;\n"
           "    classes.reserve("
        << schema.classes().size() << ");\n";
    for (const ClassDecl& c : schema.classes()) {
        out << "    classes.push_back(core::ClassDecl{" << cppLiteral(c.name) << ", " << cppLiteral(c.superclass)
            << ", " << cppLiteral(c.provider) << ", {\n";
        for (const PropertyDecl& p : c.properties) {
            out << "        {" << cppLiteral(p.name) << ", static_cast<Type>(" << static_cast<int>(p.type) << "), "
                << (p.key ? "true" : "false") << "},\n";
        }
        out << "    }, " << (c.isAbstract ? "true" : "false") << ", " << cppLiteral(c.alias) << "});\n";
    }
    out << "    std::vector<core::QualifierDecl> qualifiers;\n"
           "    qualifiers.reserve("
        << schema.qualifiers().size() << ");\n";
    for (const QualifierDecl& q : schema.qualifiers()) {
        out << "    qualifiers.push_back(core::QualifierDecl{" << cppLiteral(q.name) << ", " << cppLiteral(q.type)
            << ", {";
        for (const std::string& scope : q.scopes) out << cppLiteral(scope) << ", ";
        out << "}});\n";
    }
    out << "    return core::Schema(std::move(classes), std::move(qualifiers));\n"
           "}\n\n"
           "}  // namespace torvin::cli\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: torvin_schema_generator SCHEMA_DIR OUTPUT.cpp\n";
        return 2;
    }
    Schema schema;
    try {
        schema.addDirectory(argv[1]);
    } catch (const SchemaError& e) {
        std::cerr << "torvin_schema_generator: " << e.what() << '\n';
        return 1;
    }
    const std::filesystem::path output = argv[2];
    {
        std::ofstream out(output, std::ios::binary | std::ios::trunc);
        writeSource(out, schema);
        out.close();
        if (out) return 0;
    }
    std::cerr << "torvin_schema_generator: " << output.string() << ": cannot be written\n";
    std::filesystem::remove(output);
    return 1;
}
