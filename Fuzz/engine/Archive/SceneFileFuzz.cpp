// The engine scene file "scene.dat", read into a started engine over the headless back end.
#include <cstddef>
#include <cstdint>

#include "engine/Archive/EngineClassRegistrations.h"
#include "engine/Archive/SceneArchive.h"
#include "engine/Core/EngineBackEnd.h"
#include "engine/Core/crvMain.h"
#include "engine/Facade/crvEngineInitParams.h"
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
