#pragma once
// crv::tPS_interface: the engine binding's event handler, which owns the particle root and drives
// it from the engine's device, frame and scene events:
//   0, 1 device created or reset: the root's device objects are restored on the engine's device;
//   2 device lost: invalidated; 3 device destroyed: the root shuts down;
//   5 after the scene update: the queued empty effect nodes leave their parents, the root steps
//     its effects for the frame time at the camera, and under debug flag 2 "Num PS: %i" is drawn;
//   9 after the scene passes: the renderer's camera is remembered and the root draws with the
//     view and projection matrices of the user data;
//   13 before the scene clean-up: the root is cleared, the model cache emptied and the effect
//     nodes' removal and relink lists forgotten;
//   14 after it: the device objects are restored; 24 before the shaders reload: every effect ends.
// Other kinds do nothing. Rules: main thread; made and deleted by PS_Startup / PS_Shutdown.
#include <cstdint>
#include <memory>

#include "engine/Core/crvEventHandler.h"

namespace crv {

class tPS_main;

class tPS_interface : public crvEventHandler {
 public:
  // Registers with the engine and makes the root on the engine's device.
  tPS_interface();
  // Deletes the root and forgets the relink records; unregisters.
  ~tPS_interface() override;

  void handleEvent(int32_t kind, int32_t subCommand, void* userData) override;

  tPS_main* Root() const { return m_root.get(); }

 private:
  std::unique_ptr<tPS_main> m_root;
};

// The binding, null when the particle system is not started.
tPS_interface* PS_Binding();

}  // namespace crv
