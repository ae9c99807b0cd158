#include "torvincore/Schema.h"

#include <algorithm>

#include "MofTokenReader.h"
#include "torvincore/RegularFile.h"

namespace torvin::core {

using NVeltroTorvin20::ECIMType;

bool parseCimTypeName(const std::string& name, ECIMType& type) {
    static const std::pair<const char*, ECIMType> names[] = {
        {"string", ECIMType::String}, {"uint8", ECIMType::UInt8},     {"uint16", ECIMType::UInt16},
        {"uint64", ECIMType::UInt64}, {"boolean", ECIMType::Boolean}, {"datetime", ECIMType::DateTime},
    };
    for (const auto& [text, value] : names) {
        if (name == text) {
            type = value;
            return true;
        }
    }
    return false;
}

const PropertyDecl* ClassDecl::findProperty(const std::string& property) const {
    for (const PropertyDecl& p : properties) {
        if (p.name == property) return &p;
    }
    return nullptr;
}

namespace {

// The schema's largest file is some tens of KiB; the cap keeps a wrong file
// (a link to /dev/zero, a huge file) from filling the memory.
constexpr std::size_t kMaxSchemaFile = 4 * 1024 * 1024;

class MofParser : MofTokenReader {
public:
    MofParser(const std::string& text, const std::string& source, Schema& schema,
              std::vector<ClassDecl>& classes)
        : MofTokenReader(text, source), schema_(schema), classes_(classes) {}

    void parseFile() {
        while (token_.kind != MofToken::Kind::End) {
            std::string provider = parseQualifiers();
            expectKeyword("class");
            parseClass(provider);
        }
    }

private:
    // Returns the value of a Provider("...") qualifier when there is one; the
    // other qualifiers are read and ignored.
    std::string parseQualifiers() {
        std::string provider;
        if (!isPunct("[")) return provider;
        advance();
        while (true) {
            const std::string name = identifier("a qualifier name");
            if (isPunct("(")) {
                advance();
                if (token_.kind != MofToken::Kind::String && token_.kind != MofToken::Kind::Number &&
                    token_.kind != MofToken::Kind::Identifier) {
                    lexer_.fail(token_.line, "expected a qualifier value");
                }
                if (name == "Provider") provider = token_.text;
                advance();
                expectPunct(")");
            }
            if (isPunct("]")) break;
            expectPunct(",");
        }
        advance();
        return provider;
    }

    void parseClass(const std::string& provider) {
        const int line = token_.line;
        ClassDecl decl;
        decl.name = identifier("a class name");
        decl.provider = provider;
        if (schema_.find(decl.name) != nullptr || findLocal(decl.name) != nullptr) {
            lexer_.fail(line, "class " + decl.name + " is declared twice");
        }
        if (isPunct(":")) {
            advance();
            decl.superclass = identifier("a superclass name");
            const ClassDecl* super = schema_.find(decl.superclass);
            if (super == nullptr) super = findLocal(decl.superclass);
            if (super == nullptr) lexer_.fail(line, "superclass " + decl.superclass + " is not declared");
            decl.properties = super->properties;
        }
        expectPunct("{");
        while (!isPunct("}")) {
            parseQualifiers();
            const int propertyLine = token_.line;
            const std::string typeName = identifier("a property type");
            PropertyDecl property;
            if (!parseCimTypeName(typeName, property.type)) {
                lexer_.fail(propertyLine, "unsupported type '" + typeName + "'");
            }
            property.name = identifier("a property name");
            if (decl.findProperty(property.name) != nullptr) {
                lexer_.fail(propertyLine, "property " + property.name + " is declared twice in " + decl.name);
            }
            decl.properties.push_back(property);
            expectPunct(";");
        }
        advance();
        expectPunct(";");
        classes_.push_back(std::move(decl));
    }

    const ClassDecl* findLocal(const std::string& name) const {
        for (const ClassDecl& c : classes_) {
            if (c.name == name) return &c;
        }
        return nullptr;
    }

    Schema& schema_;
    std::vector<ClassDecl>& classes_;
};

}  // namespace

void Schema::addMof(const std::string& text, const std::string& source) {
    std::vector<ClassDecl> added;
    try {
        MofParser(text, source, *this, added).parseFile();
    } catch (const MofSyntaxError& e) {
        throw SchemaError(e.what());
    }
    // All or nothing: a file with an error adds no class.
    classes_.insert(classes_.end(), added.begin(), added.end());
}

void Schema::addFile(const std::filesystem::path& file) {
    const FileText text = readRegularFile(file, kMaxSchemaFile, "a schema file");
    if (!text.problem.empty()) throw SchemaError(file.string() + ": cannot be read: " + text.problem);
    addMof(text.bytes, file.string());
}

void Schema::addDirectory(const std::filesystem::path& dir) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (entry.path().extension() == ".mof") files.push_back(entry.path());
    }
    if (ec) throw SchemaError(dir.string() + ": " + ec.message());
    std::sort(files.begin(), files.end());
    if (files.empty()) throw SchemaError(dir.string() + ": holds no .mof file");
    for (const auto& f : files) addFile(f);
}

const ClassDecl* Schema::find(const std::string& name) const {
    for (const ClassDecl& c : classes_) {
        if (c.name == name) return &c;
    }
    return nullptr;
}

}  // namespace torvin::core
