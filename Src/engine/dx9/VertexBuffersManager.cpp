#include "engine/dx9/VertexBuffersManager.h"

#include "platform/D3D9/D3D9Resources.h"

namespace crv {

VertexBuffersManager::VertexBuffersManager() = default;
VertexBuffersManager::~VertexBuffersManager() = default;

std::shared_ptr<platform::d3d9::VertexBuffer> VertexBuffersManager::acquireVertexBuffer(int32_t /*bytes*/) {
  return nullptr;
}
std::shared_ptr<platform::d3d9::IndexBuffer> VertexBuffersManager::acquireIndexBuffer(int32_t /*bytes*/) {
  return nullptr;
}
void VertexBuffersManager::releaseVertexBuffer(std::shared_ptr<platform::d3d9::VertexBuffer> /*buffer*/) {}
void VertexBuffersManager::releaseIndexBuffer(std::shared_ptr<platform::d3d9::IndexBuffer> /*buffer*/) {}
void VertexBuffersManager::trimVertexBuffers(int32_t /*limit*/) {}
void VertexBuffersManager::trimIndexBuffers(int32_t /*limit*/) {}
void VertexBuffersManager::releaseAll() {}
int32_t VertexBuffersManager::freeVertexBufferCount() const { return 0; }
int32_t VertexBuffersManager::freeIndexBufferCount() const { return 0; }

std::unique_ptr<VertexBuffersManager> makeVertexBuffersManager() { return std::make_unique<VertexBuffersManager>(); }

}  // namespace crv
