#pragma once
// crv::crvWireframeFactory: the batches that draw the scene's wireframes (points, thin and wide
// lines). The scene manager makes it on first use; it draws nothing yet.
// Rules: main thread.

namespace crv {

class crvWireframeFactory {
 public:
  crvWireframeFactory() = default;
  crvWireframeFactory(const crvWireframeFactory&) = delete;
  crvWireframeFactory& operator=(const crvWireframeFactory&) = delete;

  // Forgets the wireframes and their batches (the scene's clean-up); none yet.
  void clear() {}
};

}  // namespace crv
