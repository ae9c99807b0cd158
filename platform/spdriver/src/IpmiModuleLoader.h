#pragma once
#include <stdexcept>

#include "IpmiModule.h"

namespace torvin::spdriver {

// The module or a library it needs (libfreeipmi) cannot be loaded; the text
// names the file and the loader's reason.
class IpmiModuleMissing : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The FreeIPMI module from the folder this library was loaded from (or the
// private library folder of a program that carries the library), loaded on
// the first call; never from a path the environment or the working folder
// names. Throws IpmiModuleMissing.
const IpmiModule& ipmiModule();

}  // namespace torvin::spdriver
