/*
 * Keeps a map from type name to subsystem, each entry listing the names of those that depend on
 * it. Require is the usual way in: called from an Initialize, it boots the prerequisite, whose own
 * Initialize may call Require in turn, and then records the dependency. Shutdown follows the
 * recorded lists the other way, taking dependants down before what they use. The state held in
 * each subsystem stops repeated boots and cycles, and a set of names does the same for shutdown.
 */
#include "zorez/Subsystem/SubsystemRegistry.h"

#include <map>
#include <set>

#include "zorez/Log/kvLog.h"

namespace kv {
namespace {

struct Entry {
  Subsystem* subsystem = nullptr;
  std::vector<std::string> dependants;  // type names, in recorded order, duplicates kept
};

// Keys compare byte by byte as unsigned characters (std::string's order), so upper-case names
// come before lower-case ones.
using Registry = std::map<std::string, Entry>;

Registry& Entries() {
  static Registry* registry = new Registry();  // freed with the process, as its contents are
  return *registry;
}

// Type names whose shutdown is in progress: a dependency loop recorded by hand must not recurse
// for ever.
std::set<std::string>& ShuttingDown() {
  static std::set<std::string> names;
  return names;
}

}  // namespace

Subsystem* SubsystemRegistry::RegisterSubsystem(Subsystem* subsystem) {
  if (!subsystem) return nullptr;
  // Registering a second object under the same name replaces the pointer but keeps the dependants
  // already recorded for that name.
  Entries()[subsystem->GetTypeName()].subsystem = subsystem;
  subsystem->SetInstance(subsystem);
  return subsystem;
}

Subsystem* SubsystemRegistry::FindByName(const std::string& typeName) {
  const Registry& entries = Entries();
  auto it = entries.find(typeName);
  return it == entries.end() ? nullptr : it->second.subsystem;
}

bool SubsystemRegistry::IsRegistered(const Subsystem* subsystem) {
  if (!subsystem) return false;
  for (const auto& entry : Entries())
    if (entry.second.subsystem == subsystem) return true;
  return false;
}

bool SubsystemRegistry::BootSubsystem(Subsystem* subsystem) {
  if (!subsystem) return false;
  switch (subsystem->GetState()) {
    case Subsystem::State::Active: return true;
    case Subsystem::State::Idle: break;
    default: return false;  // activating (a cycle), failed or shutting down
  }
  // Set before Initialize so that a cycle ends: if A requires B and B requires A, the inner boot
  // of A finds it activating and returns false, which fails B's Require.
  subsystem->SetState(Subsystem::State::Activating);
  const bool ok = subsystem->Initialize();
  subsystem->SetState(ok ? Subsystem::State::Active : Subsystem::State::Failed);
  kvLog::MessageOn(kLogChannelFile, u"[Boot] %S - %S", subsystem->GetTypeName(), ok ? "Ok" : "FAILED");
  return ok;
}

void SubsystemRegistry::AddDependency(Subsystem* dependant, Subsystem* prerequisite) {
  if (!dependant || !prerequisite) return;
  Registry& entries = Entries();
  auto it = entries.find(prerequisite->GetTypeName());
  if (it == entries.end()) {
    RegisterSubsystem(prerequisite);
    it = entries.find(prerequisite->GetTypeName());
  }
  // Not checked for repeats, so requiring the same prerequisite twice lists the name twice;
  // ShutdownSubsystem copes with that.
  it->second.dependants.emplace_back(dependant->GetTypeName());
}

bool SubsystemRegistry::ActivateAll() {
  Registry& entries = Entries();
  // Walk by key: boots may add entries, which are visited when they lie behind the current key.
  for (auto it = entries.begin(); it != entries.end();) {
    // Initialize can change the map, so the walk goes on from a copy of the key. An entry added
    // before this key is not visited by this walk; one that Require added has already been booted.
    const std::string key = it->first;
    if (!BootSubsystem(it->second.subsystem)) return false;
    it = entries.upper_bound(key);
  }
  return true;
}

// Shutdown runs in any state except ShuttingDown, so also for a subsystem that was idle or had
// failed. Success returns it to Idle, from which it could boot again.
bool SubsystemRegistry::StopSubsystem(Subsystem* subsystem) {
  if (!subsystem || subsystem->GetState() == Subsystem::State::ShuttingDown) return false;
  subsystem->SetState(Subsystem::State::ShuttingDown);
  const bool ok = subsystem->Shutdown();
  subsystem->SetState(ok ? Subsystem::State::Idle : Subsystem::State::Failed);
  return ok;
}

// Takes one dependant name at a time from the front of the list until it is empty. For a loop
// where A and B depend on each other, shutting down A recurses into B; B finds A already in
// progress, drops the name and is deleted, and then A finishes.
void SubsystemRegistry::ShutdownSubsystem(Subsystem* subsystem) {
  if (!subsystem) return;
  Registry& entries = Entries();
  const std::string name = subsystem->GetTypeName();
  ShuttingDown().insert(name);
  for (;;) {
    auto it = entries.find(name);
    if (it == entries.end()) break;
    if (it->second.dependants.empty()) {
      // The entry goes before Shutdown runs, so a lookup by name from there finds nothing, while
      // the class's instance pointer still works until it is cleared below.
      entries.erase(it);
      break;
    }
    const std::string dependant = it->second.dependants.front();
    // A name with no entry is simply dropped. That covers duplicates: for a list holding A twice,
    // the first shuts A down and the second finds it gone.
    auto dep = entries.find(dependant);
    if (dep != entries.end() && !ShuttingDown().count(dependant)) {
      ShutdownSubsystem(dep->second.subsystem);
    }
    // The recursion may have changed the map: look the entry up again before removing the name.
    it = entries.find(name);
    if (it != entries.end() && !it->second.dependants.empty()) {
      it->second.dependants.erase(it->second.dependants.begin());
    }
  }
  const bool ok = StopSubsystem(subsystem);
  // Cleared after Shutdown, which may still use the pointer, and before the delete, so that it
  // doesn't dangle.
  subsystem->SetInstance(nullptr);
  kvLog::MessageOn(kLogChannelFile, u"[Shutdown] %S - %S", name.c_str(), ok ? "Ok" : "FAILED");
  ShuttingDown().erase(name);
  delete subsystem;
}

void SubsystemRegistry::DeactivateAll() {
  Registry& entries = Entries();
  while (!entries.empty()) {
    // Looked up afresh on each pass, because one shutdown can remove several entries.
    auto last = std::prev(entries.end());
    // ShutdownSubsystem returns at once for null and would leave the entry in place, so the loop
    // would not end.
    if (!last->second.subsystem) {
      entries.erase(last);
      continue;
    }
    ShutdownSubsystem(last->second.subsystem);
  }
}

bool SubsystemRegistry::Require(Subsystem* dependant, Subsystem* prerequisite, const char* method,
                                const char* prerequisiteName) {
  // Booting comes before recording, so a prerequisite that fails gets no dependant from this call.
  // One that was not registered is booted first and then entered by AddDependency.
  if (!prerequisite || !BootSubsystem(prerequisite)) {
    kvLog::ErrorA("%s: subsystem activation failed (%s)", method, prerequisiteName);
    return false;
  }
  AddDependency(dependant, prerequisite);
  return true;
}

std::vector<std::string> SubsystemRegistry::RegisteredNames() {
  std::vector<std::string> names;
  for (const auto& [name, entry] : Entries()) names.push_back(name);
  return names;
}

std::vector<std::string> SubsystemRegistry::DependantsOf(const std::string& typeName) {
  const auto it = Entries().find(typeName);
  return it == Entries().end() ? std::vector<std::string>() : it->second.dependants;
}

}  // namespace kv
