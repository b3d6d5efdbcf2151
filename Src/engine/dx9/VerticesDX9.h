#pragma once
// crv::VerticesDX9: the Direct3D 9 vertex sets (class 25): one device buffer per stream set,
// filled from the in-memory sets when they changed, given up when the device is lost. Every
// buffer comes from, and goes back to, the renderer's VertexBuffersManager. (The buffers arrive
// with the vertex classes of this back end; until then the sets stay in memory only.)
// Rules: main thread only, the thread that owns the device.
#include "engine/Renderer/Vertices.h"

namespace crv {

class VerticesDX9 : public Vertices {
 public:
  static constexpr const char* kTypeName = "class crv::VerticesDX9";

  VerticesDX9();
  ~VerticesDX9() override;

  // ---- The renderer's device cycle over its vertices pool.
  void onLostDevice();
  void onResetDevice();
  void onCreateDevice();

  bool uploadsSuspended() const { return m_uploadsSuspended; }

 protected:
  bool m_uploadsSuspended = false;
};

}  // namespace crv
