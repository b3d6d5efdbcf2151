#include "engine/dx9/VertexBuffersManager.h"

namespace crv {

VertexBuffersManager::VertexBuffersManager() = default;
VertexBuffersManager::~VertexBuffersManager() = default;

std::unique_ptr<VertexBuffersManager> makeVertexBuffersManager() { return std::make_unique<VertexBuffersManager>(); }

}  // namespace crv
