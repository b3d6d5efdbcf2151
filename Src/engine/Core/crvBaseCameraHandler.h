#pragma once
// crvBaseCameraHandler: the base of the engine's own camera handlers, which steer the current
// camera from the keyboard and mouse events without game code. This one does nothing; the
// free-flight handler arrives with the engine's input. crvMain owns at most one
// (crvMain::setNewCameraHandler); the application installs none, so its own camera steers.
// Rules: main thread; an engine event handler from construction to destruction.
#include <cstdint>

#include "engine/Core/crvEventHandler.h"

class crvBaseCameraHandler : public crvEventHandler {
 public:
  void handleEvent(int32_t /*kind*/, int32_t /*subCommand*/, void* /*userData*/) override {}
  // Once per frame: turns the input collected since the last frame into camera motion.
  virtual void update() {}
};
