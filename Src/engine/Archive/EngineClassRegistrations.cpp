#include "engine/Archive/EngineClassRegistrations.h"

#include "engine/Core/CoreClassRegistrations.h"
#include "engine/Landscape/LandscapeClassRegistrations.h"
#include "engine/Renderer/RendererClassRegistrations.h"
#include "engine/Scene/SceneClassRegistrations.h"

namespace crv {
namespace {

// One per engine folder with registered classes; the folders of the vegetation, physics and
// particles add theirs as their classes arrive.
bool RegisterAllFolders() {
  bool ok = true;
  ok = RegisterCoreClasses() && ok;
  ok = RegisterSceneClasses() && ok;
  ok = RegisterLandscapeClasses() && ok;
  ok = RegisterRendererClasses() && ok;
  return ok;
}

}  // namespace

bool RegisterEngineClasses() {
  static const bool registered = RegisterAllFolders();
  return registered;
}

}  // namespace crv
