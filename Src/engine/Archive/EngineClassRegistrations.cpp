#include "engine/Archive/EngineClassRegistrations.h"

#include "engine/Core/CoreClassRegistrations.h"

namespace crv {
namespace {

// One per engine folder with registered classes; the folders of the scene, renderer, landscape,
// vegetation, physics and particles add theirs as their classes arrive.
bool RegisterAllFolders() {
  bool ok = true;
  ok = RegisterCoreClasses() && ok;
  return ok;
}

}  // namespace

bool RegisterEngineClasses() {
  static const bool registered = RegisterAllFolders();
  return registered;
}

}  // namespace crv
