#pragma once
// The readable name of a C++ type as the compiler's run time spells it ("test::Derived"), for log
// texts only: names that reach files are fixed texts, never this.
#include <string>
#include <typeinfo>

namespace platform {

// The demangled name; the raw run-time name when it cannot be demangled.
std::string ReadableTypeName(const std::type_info& type);

}  // namespace platform
