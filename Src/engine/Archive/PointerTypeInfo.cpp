#include "engine/Archive/PointerTypeInfo.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "zorez/Log/kvLog.h"

namespace crv::detail {
namespace {

// The readable name of a class, for the log only (names that reach files are fixed texts).
std::string ReadableName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   &std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

}  // namespace

void RefuseUndescribedObject(kv::Archive& archive, const char* describedTypeName, const std::type_info& actual) {
  kv::kvLog::Error(u"[Serialization] Unregistered class: %s, %s (app aborted)",
                   kv::kvString::FromUtf8(describedTypeName).c_str(),
                   kv::kvString::FromUtf8(ReadableName(actual)).c_str());
  archive.MarkFailed("crv::GetPointerTypeInfo", "an owned object is not exactly of its described type");
}

}  // namespace crv::detail
