/*
 * Turns MOF text into the class and qualifier declarations of a Schema. addDirectory collects the
 * .mof files and passes them to addFile in sorted order, which reads the bytes and hands them to
 * addMof. There a MofParser walks the tokens and fills two local lists, which join the schema only
 * after the whole text has parsed. A superclass has to be declared before its subclasses, earlier
 * in the same text or in a text added before, so the order of files matters. Syntax errors,
 * unreadable files and a directory without .mof files all reach the caller as SchemaError.
 */
#include "torvincore/Schema.h"

#include <algorithm>

#include "torvincore/MofTokenReader.h"
#include "torvincore/RegularFile.h"

namespace torvin::core {

using NVeltroTorvin20::ECIMType;

// The comparison is exact, so "UInt16" is refused although qualifier types ignore case. On false,
// type keeps its old value. UInt16Array has no name here because parseClass derives it from the
// "[]" behind a uint16 property.
bool parseCimTypeName(const std::string& name, ECIMType& type) {
    static const std::pair<const char*, ECIMType> names[] = {
        {"string", ECIMType::String}, {"uint8", ECIMType::UInt8},     {"uint16", ECIMType::UInt16},
        {"uint64", ECIMType::UInt64}, {"boolean", ECIMType::Boolean}, {"datetime", ECIMType::DateTime},
        {"uint32", ECIMType::UInt32},
    };
    for (const auto& [text, value] : names) {
        if (name == text) {
            type = value;
            return true;
        }
    }
    return false;
}

// The pointer leads into the properties vector and is valid only until that vector changes.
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

// token_ is the token not yet consumed: each parse method starts on the first token of its
// construct and leaves token_ on the one behind it. Results go to the caller's vectors, while the
// schema is only consulted for names declared earlier.
class MofParser : MofTokenReader {
public:
    MofParser(const std::string& text, const std::string& source, const Schema& schema, std::vector<ClassDecl>& classes,
              std::vector<QualifierDecl>& qualifiers)
        : MofTokenReader(text, source), schema_(schema), classes_(classes), qualifiers_(qualifiers) {}

    void parseFile() {
        while (token_.kind != MofToken::Kind::End) {
            // A qualifier declaration starts with a bare word and a class with "[" or "class", so
            // one token is enough to choose.
            if (token_.kind == MofToken::Kind::Identifier && sameMofWord(token_.text, "qualifier")) {
                parseQualifierDeclaration();
                continue;
            }
            const Qualifiers qualifiers = parseQualifiers();
            expectKeyword("class");
            parseClass(qualifiers);
        }
    }

private:
    // Carries what a bracket list says to the class or property behind it. A class uses provider,
    // alias and abstract; a property uses key alone.
    struct Qualifiers {
        std::string provider;   // the value of Provider("..."); empty without one
        std::string alias;      // the value of Alias("..."); empty without one
        bool key = false;       // Key, or Key(true)
        bool abstract = false;  // Abstract, or Abstract(true)
    };

    // "Qualifier Name : type [= value], Scope(...) [, Flavor(...)];" as
    // DSP0004 declares a qualifier type; array types are not read.
    void parseQualifierDeclaration() {
        // Taken before advancing, so a duplicate is reported where its declaration begins.
        const int line = token_.line;
        advance();
        QualifierDecl decl;
        decl.name = identifier("a qualifier name");
        // Two lists are searched because qualifiers_ holds this text's declarations, which reach
        // the schema only after parsing. Names differing only in case count as the same qualifier,
        // unlike class names.
        for (const QualifierDecl& q : schema_.qualifiers()) {
            if (sameMofWord(q.name, decl.name.c_str()))
                lexer_.fail(line, "qualifier " + decl.name + " is declared twice");
        }
        for (const QualifierDecl& q : qualifiers_) {
            if (sameMofWord(q.name, decl.name.c_str()))
                lexer_.fail(line, "qualifier " + decl.name + " is declared twice");
        }
        expectPunct(":");
        const int typeLine = token_.line;
        decl.type = identifier("a qualifier type");
        if (!isQualifierType(decl.type)) lexer_.fail(typeLine, "unsupported qualifier type '" + decl.type + "'");
        if (isPunct("=")) {
            // The default value must be a well-formed literal, but it is not stored.
            advance();
            literal("a default value");
        }
        // The scope is mandatory and is kept; the flavor is optional and its words are read only
        // to get past them.
        expectPunct(",");
        expectKeyword("scope");
        decl.scopes = wordList();
        if (isPunct(",")) {
            advance();
            expectKeyword("flavor");
            wordList();
        }
        expectPunct(";");
        qualifiers_.push_back(std::move(decl));
    }

    static bool isQualifierType(const std::string& name) {
        static const char* const kTypes[] = {"boolean", "string", "char16", "datetime", "uint8",  "sint8",  "uint16",
                                             "sint16",  "uint32", "sint32", "uint64",   "sint64", "real32", "real64"};
        return std::any_of(std::begin(kTypes), std::end(kTypes),
                           [&](const char* type) { return sameMofWord(name, type); });
    }

    // "(" word *("," word) ")": the words, as written.
    std::vector<std::string> wordList() {
        expectPunct("(");
        // One word is read before the loop, so "()" is refused and the result has at least one
        // element.
        std::vector<std::string> words{identifier("a word")};
        while (isPunct(",")) {
            advance();
            words.push_back(identifier("a word"));
        }
        expectPunct(")");
        return words;
    }

    // A string, a number or a word (true, false, null); its text.
    std::string literal(const char* what) {
        if (token_.kind != MofToken::Kind::String && token_.kind != MofToken::Kind::Number &&
            token_.kind != MofToken::Kind::Identifier) {
            lexer_.fail(token_.line, std::string("expected ") + what);
        }
        // Copied first, because advance() replaces token_.
        std::string text = token_.text;
        advance();
        return text;
    }

    // The Provider and Key qualifiers of a class or property; the other
    // qualifiers are read and ignored. Qualifier names compare without regard
    // to case.
    Qualifiers parseQualifiers() {
        Qualifiers found;
        // Without a bracket list nothing is consumed, so callers may call this in front of any
        // class or property.
        if (!isPunct("[")) return found;
        advance();
        while (true) {
            const std::string name = identifier("a qualifier name");
            const bool key = sameMofWord(name, "Key");
            const bool abstract = sameMofWord(name, "Abstract");
            // A bare name means true; a value in parentheses then overrides it below. For
            // Key(false), key becomes true here and false again once the value is read.
            found.key = found.key || key;
            found.abstract = found.abstract || abstract;
            if (isPunct("(")) {
                advance();
                // The whole token is kept, not just the text literal() returns, because the kind
                // tells the word true from the string "true".
                const MofToken value = token_;
                literal("a qualifier value");
                if (sameMofWord(name, "Provider")) found.provider = value.text;
                if (sameMofWord(name, "Alias")) found.alias = value.text;
                // A boolean qualifier's value is TRUE or FALSE.
                const bool isTrue = value.kind == MofToken::Kind::Identifier && sameMofWord(value.text, "true");
                if (key) found.key = isTrue;
                if (abstract) found.abstract = isTrue;
                expectPunct(")");
            }
            if (isPunct("]")) break;
            expectPunct(",");
        }
        advance();
        return found;
    }

    void parseClass(const Qualifiers& qualifiers) {
        const int line = token_.line;
        ClassDecl decl;
        decl.name = identifier("a class name");
        decl.provider = qualifiers.provider;
        decl.isAbstract = qualifiers.abstract;
        decl.alias = qualifiers.alias;
        // Both lookups are needed: the schema knows earlier texts, findLocal the classes of this
        // one.
        if (schema_.find(decl.name) != nullptr || findLocal(decl.name) != nullptr) {
            lexer_.fail(line, "class " + decl.name + " is declared twice");
        }
        if (const ClassDecl* other = classWithAlias(decl.alias)) {
            lexer_.fail(line, "class " + decl.name + " has the alias \"" + decl.alias + "\" of " + other->name);
        }
        if (isPunct(":")) {
            advance();
            decl.superclass = identifier("a superclass name");
            const ClassDecl* super = schema_.find(decl.superclass);
            if (super == nullptr) super = findLocal(decl.superclass);
            // The next line dereferences super, so this relies on fail() not returning.
            if (super == nullptr) lexer_.fail(line, "superclass " + decl.superclass + " is not declared");
            // Inherited properties are copied in first, so a class carries its complete list and
            // findProperty needs no walk up the superclasses.
            decl.properties = super->properties;
        }
        expectPunct("{");
        while (!isPunct("}")) {
            // From here to the end of the loop body this name hides the class's own qualifiers.
            const Qualifiers qualifiers = parseQualifiers();
            const int propertyLine = token_.line;
            const std::string typeName = identifier("a property type");
            PropertyDecl property;
            if (!parseCimTypeName(typeName, property.type)) {
                lexer_.fail(propertyLine, "unsupported type '" + typeName + "'");
            }
            property.name = identifier("a property name");
            property.key = qualifiers.key;
            // "uint16 Name[];": an array of unbounded size, of the one element type the host has arrays of.
            if (isPunct("[")) {
                advance();
                expectPunct("]");
                if (property.type != ECIMType::UInt16) {
                    lexer_.fail(propertyLine, "arrays of " + typeName + " are not supported; uint16[] is");
                }
                property.type = ECIMType::UInt16Array;
            }
            // The list already includes the inherited properties, so redeclaring one of those
            // fails too.
            if (decl.findProperty(property.name) != nullptr) {
                lexer_.fail(propertyLine, "property " + property.name + " is declared twice in " + decl.name);
            }
            decl.properties.push_back(property);
            expectPunct(";");
        }
        advance();
        expectPunct(";");
        // Appended only when complete, so a class cannot name itself as superclass. The push may
        // move the vector's elements, so pointers from findLocal or classWithAlias must not be
        // kept across it.
        classes_.push_back(std::move(decl));
    }

    // The class already declared with this alias; null for none or an empty alias.
    const ClassDecl* classWithAlias(const std::string& alias) const {
        if (alias.empty()) return nullptr;
        for (const ClassDecl& c : schema_.classes()) {
            if (c.alias == alias) return &c;
        }
        for (const ClassDecl& c : classes_) {
            if (c.alias == alias) return &c;
        }
        return nullptr;
    }

    const ClassDecl* findLocal(const std::string& name) const {
        for (const ClassDecl& c : classes_) {
            if (c.name == name) return &c;
        }
        return nullptr;
    }

    const Schema& schema_;
    std::vector<ClassDecl>& classes_;
    std::vector<QualifierDecl>& qualifiers_;
};

}  // namespace

void Schema::addMof(const std::string& text, const std::string& source) {
    std::vector<ClassDecl> added;
    std::vector<QualifierDecl> declared;
    try {
        MofParser(text, source, *this, added, declared).parseFile();
    } catch (const MofSyntaxError& e) {
        // Callers then have a single exception type to handle for syntax and file errors.
        throw SchemaError(e.what());
    }
    // All or nothing: a file with an error adds nothing.
    classes_.insert(classes_.end(), added.begin(), added.end());
    qualifiers_.insert(qualifiers_.end(), declared.begin(), declared.end());
}

void Schema::addFile(const std::filesystem::path& file) {
    const FileText text = readRegularFile(file, kMaxSchemaFile, "a schema file");
    if (!text.problem.empty()) throw SchemaError(file.string() + ": cannot be read: " + text.problem);
    addMof(text.bytes, file.string());
}

// Each file is added on its own: when one fails, the files sorted before it stay in the schema.
void Schema::addDirectory(const std::filesystem::path& dir) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (entry.path().extension() == ".mof") files.push_back(entry.path());
    }
    // When the directory cannot be opened, the loop runs zero times. Testing ec before the empty
    // list gives the real cause instead of "holds no .mof file".
    if (ec) throw SchemaError(dir.string() + ": " + ec.message());
    // Directory iteration has no specified order. Sorting makes loading repeatable and lets file
    // names put superclasses first, as "10_base.mof" before "20_disk.mof".
    std::sort(files.begin(), files.end());
    if (files.empty()) throw SchemaError(dir.string() + ": holds no .mof file");
    for (const auto& f : files) addFile(f);
}

// The match is exact. The pointer may dangle after a later addMof, which can move the classes.
const ClassDecl* Schema::find(const std::string& name) const {
    for (const ClassDecl& c : classes_) {
        if (c.name == name) return &c;
    }
    return nullptr;
}

}  // namespace torvin::core
