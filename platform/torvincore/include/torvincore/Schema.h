#pragma once
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "torvin/Export.h"
#include "torvin/TCIMValue.h"

namespace torvin::core {

using NVeltroTorvin20::ECIMType;

class TORVINCORE_API SchemaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct PropertyDecl {
    std::string name;
    ECIMType type = ECIMType::String;
    bool key = false;  // the Key qualifier: the property identifies an instance of its class
};

// A qualifier type declaration ("Qualifier Provider : string = null, Scope(class);").
struct QualifierDecl {
    std::string name;
    std::string type;                 // the CIM type name as written
    std::vector<std::string> scopes;  // as written: class, property, any, ...
};

struct TORVINCORE_API ClassDecl {
    std::string name;
    std::string superclass;
    std::string provider;                  // the Provider("...") qualifier; empty for neighbour classes
    std::vector<PropertyDecl> properties;  // own and inherited, superclass first
    bool isAbstract = false;               // the Abstract qualifier: a base of other classes, never instantiated
    std::string alias;                     // the Alias("...") qualifier: a short name for the class; empty for none

    const PropertyDecl* findProperty(const std::string& property) const;
};

// The classes the host knows, read from MOF files: a subset of the DMTF MOF
// syntax, "class Name : Super { type Prop; uint16 List[]; };" with qualifiers in brackets,
// qualifier type declarations and C and C++ comments.
class TORVINCORE_API Schema {
public:
    Schema() = default;
    // Declarations the reader made before, as a program that has its schema
    // compiled in keeps them; they are taken as they are.
    Schema(std::vector<ClassDecl> classes, std::vector<QualifierDecl> qualifiers)
        : classes_(std::move(classes)), qualifiers_(std::move(qualifiers)) {}

    // Adds the classes of one MOF text; `source` names it in error messages.
    void addMof(const std::string& text, const std::string& source);
    void addFile(const std::filesystem::path& file);
    // Every *.mof of the folder, in name order.
    void addDirectory(const std::filesystem::path& dir);

    const ClassDecl* find(const std::string& name) const;
    const std::vector<ClassDecl>& classes() const { return classes_; }
    const std::vector<QualifierDecl>& qualifiers() const { return qualifiers_; }

private:
    std::vector<ClassDecl> classes_;
    std::vector<QualifierDecl> qualifiers_;
};

// CIM type names as MOF spells them ("string", "uint8", ...).
TORVINCORE_API bool parseCimTypeName(const std::string& name, ECIMType& type);

}  // namespace torvin::core
