#pragma once
// crv::crvWireFactory: the scene's wires (cables, barbed wire), updated once a frame. Owned by the
// scene manager; it holds no wire yet.
// Rules: main thread.

namespace crv {

class crvWireFactory {
 public:
  crvWireFactory() = default;
  ~crvWireFactory() = default;
  crvWireFactory(const crvWireFactory&) = delete;
  crvWireFactory& operator=(const crvWireFactory&) = delete;

  // The frame's wire motion; nothing to move yet.
  void update() {}
  // Forgets every wire (the scene's clean-up).
  void clear() {}
};

}  // namespace crv
