#pragma once
// kv::SubsystemRegistry: the one process-wide registry of subsystems. It decides the order of
// start-up (a subsystem's Initialize boots what it needs first) and of shutdown (a subsystem's
// dependants go before it), and writes "[Boot] %s - Ok|FAILED" and "[Shutdown] %s - Ok|FAILED"
// message records to the log file channel.
// Rules: main thread only, no lock. The registry owns a subsystem from registration until its
// shutdown deletes it; subsystems still registered at process exit are neither shut down nor
// deleted.
//
// Services are reached by type: Find<T>() and Require<T>() look up T::kTypeName. A service of a
// higher layer is reached through a small interface of the lower layer that declares the
// service's registry name as its kTypeName; the service implements it, and the lookup gives null
// when the registered object is not a T:
//   class OnlineWork {                       // owned by the lower layer
//    public:
//     static constexpr const char* kTypeName = "gs::Engine";
//     virtual void Think() = 0;
//   };
//   OnlineWork* work = SubsystemRegistry::Require<OnlineWork>(this, "app::Transport::Initialize");
#include <string>
#include <vector>

#include "zorez/Subsystem/Subsystem.h"

namespace kv {

class SubsystemRegistry {
 public:
  // Enters the subsystem under its type name and publishes its instance pointer. Returns it
  // (null for null). An object registered earlier under the same name is forgotten, not deleted.
  static Subsystem* RegisterSubsystem(Subsystem* subsystem);
  // Boots the subsystem once: true when it is (or becomes) active. A subsystem that is
  // activating (a cycle), failed or shutting down gives false.
  static bool BootSubsystem(Subsystem* subsystem);
  // Records that `dependant` needs `prerequisite` (registering the prerequisite if needed), so
  // shutdown stops the dependant first.
  static void AddDependency(Subsystem* dependant, Subsystem* prerequisite);
  // Boots every registered subsystem in byte order of the type names; false at the first failure.
  static bool ActivateAll();
  // Runs the subsystem's Shutdown with the state changes; false when it was already shutting
  // down or Shutdown failed.
  static bool StopSubsystem(Subsystem* subsystem);
  // Shuts down the subsystem's dependants (depth first), then the subsystem itself; clears its
  // instance pointer, logs the result and deletes it.
  static void ShutdownSubsystem(Subsystem* subsystem);
  // Shuts down every registered subsystem, greatest type name first, until the registry is empty.
  static void DeactivateAll();

  // The step of an Initialize that takes one prerequisite: boots it and records the dependency.
  // When it is missing or fails, writes "<method>: subsystem activation failed (<name>)" as an
  // error and returns false. `method` is the caller's qualified method name.
  static bool Require(Subsystem* dependant, Subsystem* prerequisite, const char* method,
                      const char* prerequisiteName);

  // The subsystem registered under T::kTypeName as a T (its class or an interface it implements),
  // or null when none is registered or the registered one is not a T.
  template <class T>
  static T* Find() {
    return dynamic_cast<T*>(FindByName(T::kTypeName));
  }
  // Require for the subsystem registered under T::kTypeName: boots it, records the dependency and
  // returns it as a T. Null, with Require's error naming T::kTypeName, when it is missing, is not
  // a T or fails.
  template <class T>
  static T* Require(Subsystem* dependant, const char* method) {
    Subsystem* subsystem = FindByName(T::kTypeName);
    T* service = dynamic_cast<T*>(subsystem);
    return Require(dependant, service ? subsystem : nullptr, method, T::kTypeName) ? service : nullptr;
  }
  // Records that the subsystem registered under T::kTypeName depends on `prerequisite`, when one
  // is registered and it is a T (a service of a higher layer that must shut down first).
  template <class T>
  static void AddDependant(Subsystem* prerequisite) {
    Subsystem* dependant = FindByName(T::kTypeName);
    if (dynamic_cast<T*>(dependant) != nullptr) AddDependency(dependant, prerequisite);
  }

  // Whether this very object is the one registered under its type name (compared by address,
  // never read: tests hand back what a subsystem registered before they free it).
  static bool IsRegistered(const Subsystem* subsystem);
  // The registered type names in key order (diagnostics and tests).
  static std::vector<std::string> RegisteredNames();
  // The recorded dependants of a type name, in recorded order (diagnostics and tests).
  static std::vector<std::string> DependantsOf(const std::string& typeName);

 private:
  // The subsystem registered under the type name, or null; reached only through its type.
  static Subsystem* FindByName(const std::string& typeName);
};

}  // namespace kv
