#pragma once
// crv::DeviceOwnerDX9: what the Direct3D 9 resources (textures, cursor textures, vertices) need of
// the renderer that owns the device, without naming the whole renderer: the device itself, the
// vertex buffers it hands out and takes back, and the renderer's own loading services. The
// Direct3D 9 renderer is one; a resource reaches it only through current(), which answers null
// while the engine's renderer is another back end's (the resource then reports and does nothing).
// Rules: main thread only.
#include <cstdint>
#include <memory>

namespace platform::d3d9 {
class Device;
class VertexBuffer;
}  // namespace platform::d3d9

namespace crv {

class TextureDX9;
class VertexBuffersManager;
struct rSpecCreated;

class DeviceOwnerDX9 {
 public:
  virtual ~DeviceOwnerDX9() = default;

  // The device (borrowed); null before the device is created and after it is destroyed.
  virtual platform::d3d9::Device* getDevice() const = 0;
  // The recycling store of default-pool vertex and index buffers (borrowed); null before the
  // renderer is initialised.
  virtual VertexBuffersManager* getVertexBuffersManager() = 0;
  // A write-only vertex buffer of `length` bytes in the managed pool, without vertex format; null
  // without a device or on failure.
  virtual std::shared_ptr<platform::d3d9::VertexBuffer> createVertexBuffer(uint32_t length) = 0;
  // Makes the device texture a creation record describes and hands it, with a copy of the
  // record, to the texture (TextureDX9::setD3DTexture); false when it cannot. A texture dropped by
  // a device loss comes back this way. Until the renderer has this service: false, nothing made.
  virtual bool initTexture(TextureDX9& /*texture*/, const rSpecCreated& /*spec*/) { return false; }

  // The engine's current renderer when it is a Direct3D 9 one, else null.
  static DeviceOwnerDX9* current();
};

}  // namespace crv
