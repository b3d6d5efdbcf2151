#pragma once
// kv::SubsystemRegistry: the one process-wide registry of subsystems. It decides the order of
// start-up (a subsystem's Initialize boots what it needs first) and of shutdown (a subsystem's
// dependants go before it), and writes "[Boot] %s - Ok|FAILED" and "[Shutdown] %s - Ok|FAILED"
// message records to the log file channel.
// Rules: main thread only, no lock. The registry owns a subsystem from registration until its
// shutdown deletes it; subsystems still registered at process exit are neither shut down nor
// deleted.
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

  // The subsystem registered under the type name, or null. For services that must reach one of a
  // higher layer by name (a dependency the layers cannot express in code).
  static Subsystem* Find(const std::string& typeName);

  // The registered type names in key order (diagnostics and tests).
  static std::vector<std::string> RegisteredNames();
  // The recorded dependants of a type name, in recorded order (diagnostics and tests).
  static std::vector<std::string> DependantsOf(const std::string& typeName);
};

}  // namespace kv
