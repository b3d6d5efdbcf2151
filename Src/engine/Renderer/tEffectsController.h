#pragma once
// crv::tEffectsController: what a scene node may own to find the particle effects that hang on
// it; the particle system derives the one kind there is (tPS_effectController). The node deletes
// it when the node itself goes.
// Rules: main thread.

namespace crv {

class tEffectsController {
 public:
  tEffectsController() = default;
  tEffectsController(const tEffectsController&) = delete;
  tEffectsController& operator=(const tEffectsController&) = delete;
  virtual ~tEffectsController() = default;
};

}  // namespace crv
