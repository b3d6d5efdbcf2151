#pragma once
// crv::VertexBuffersManager: the renderer's recycling store of default-pool vertex and index
// buffers, sorted by power-of-two size. (Its store arrives with the vertices of this back end.)
// Rules: main thread only.
#include <memory>

namespace crv {

class VertexBuffersManager {
 public:
  VertexBuffersManager();
  ~VertexBuffersManager();
  VertexBuffersManager(const VertexBuffersManager&) = delete;
  VertexBuffersManager& operator=(const VertexBuffersManager&) = delete;
};

// The renderer's store, made by initialize.
std::unique_ptr<VertexBuffersManager> makeVertexBuffersManager();

}  // namespace crv
