// The engine scene file "scene.dat", read into a started engine over the headless back end.
#include <cstddef>
#include <cstdint>

#include "engine/Core/EngineBackEnd.h"
#include "engine/Main/EngineClassRegistrations.h"
#include "engine/Main/SceneArchive.h"
#include "engine/Main/crvEngineInitParams.h"
#include "engine/Main/crvMain.h"
#include "engine/StandIn/HeadlessRenderer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (crv::EngineBackEnd::installed() == nullptr) crv::EngineBackEnd::install(&crv::HeadlessBackEnd());
  // As the program does at start-up: the spatial containers are created by class name.
  static const bool registered = crv::RegisterEngineClasses();
  (void)registered;
  crvEngineInitParams params;
  params.width = 640;
  params.height = 480;
  crvMain engine;
  if (engine.init(params)) crv::readScene(engine, data, size);
  return 0;
}
