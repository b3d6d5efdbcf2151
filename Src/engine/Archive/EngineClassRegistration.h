#pragma once
// One registration of an engine class in the factory of its family: what each engine folder's
// registration function calls once per class, in the order its classes are listed there.
// Rules: main thread, during start-up (crv::RegisterEngineClasses), before any archive is read or
// written; afterwards the factories are only read.
#include <string_view>
#include <type_traits>

#include "zorez/Factory/PatternFactory.h"

namespace crv {
namespace detail {

// Logs one refused registration ("crv::RegisterEngineClass: ...").
void LogRefusedEngineClass(const char* registeredName, const char* typeName, const char* reason);
// An engine family's lookup that found neither the class nor the family base's own record:
// "[Serialization] Unregistered class: <base> (app aborted)". The lookup yields null and the
// archive that asked fails; the program goes on.
void LogUnregisteredEngineBase(const char* baseTypeName);

}  // namespace detail

// Registers T in kv::PatternFactory<Base> under registeredName; the family's factory then reports
// a missing base record in the engine's words. False, with one error record and
// the factory unchanged, when the name or T's run-time type name is already taken: a class that
// inherited its base's type name would otherwise be saved and found as its base.
template <class Base, class T>
bool RegisterEngineClass(const char* registeredName) {
  static_assert(std::is_same_v<Base, T> ||
                    std::string_view(kv::TypeNameOf<T>()) != std::string_view(kv::TypeNameOf<Base>()),
                "a registered engine class declares its own kTypeName");
  kv::PatternFactory<Base>& factory = kv::PatternFactory<Base>::getInstance();
  factory.SetMissingBaseReport(&detail::LogUnregisteredEngineBase);
  const char* typeName = kv::TypeNameOf<T>();
  for (const auto* record : factory.Records()) {
    if (record->GetTypeName() == std::string_view(typeName)) {
      detail::LogRefusedEngineClass(registeredName, typeName, "its run-time type name is already registered");
      return false;
    }
  }
  if (!factory.template Register<T>(registeredName)) {
    detail::LogRefusedEngineClass(registeredName, typeName, "the name is already registered");
    return false;
  }
  return true;
}

}  // namespace crv
