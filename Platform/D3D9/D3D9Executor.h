#pragma once
// The one seam between the device model and whatever runs its work. The device keeps resources and
// state; every Clear, draw and Present it accepts goes through a DrawExecutor, which sees the
// device's current state (render, sampler and stage states, transforms, bindings) through the
// device's getters. The headless one records the calls (RecordingExecutor.h); one over OpenGL can
// run them without the engine noticing.
// Rules: called on the device's thread, inside the device's lock; records point at resources the
// device holds bound for the call's duration only.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/D3D9/D3D9Types.h"

namespace platform::d3d9 {

class DeviceCore;
class Surface;
class VertexBuffer;
class IndexBuffer;
class VertexDeclaration;
class ShaderCompiler;

struct StreamSource {
  const VertexBuffer* buffer = nullptr;
  uint32_t offset = 0;
  uint32_t stride = 0;
  uint32_t frequency = 1;  // StreamFrequency
};

struct ClearCall {
  uint32_t flags = 0;  // ClearFlags
  Color color = 0;
  float z = 1.0f;
  uint32_t stencil = 0;
  std::vector<Rect> rects;  // empty: the whole viewport
  Surface* target = nullptr;
  Surface* depthStencil = nullptr;
};

struct DrawCall {
  PrimitiveType type = PrimitiveType::TriangleList;
  bool indexed = false;
  uint32_t primitiveCount = 0;
  uint32_t startVertex = 0;  // non-indexed
  int32_t baseVertex = 0;    // indexed
  uint32_t minIndex = 0;
  uint32_t vertexCount = 0;
  uint32_t startIndex = 0;
  // Instances an indexed draw makes (the geometry stream's IndexedData count); 1 without instancing.
  uint32_t instances = 1;
  // The geometry stream carries IndexedData: instance-data streams are read per instance, also
  // when the draw makes one instance only.
  bool instanced = false;
  uint32_t fvf = 0;
  const VertexDeclaration* declaration = nullptr;
  std::array<StreamSource, kStreamCount> streams{};
  const IndexBuffer* indices = nullptr;
  // Vertices and indices given with the call itself (the "user pointer" draws), copied.
  std::vector<uint8_t> userVertices;
  uint32_t userStride = 0;
  std::vector<uint8_t> userIndices;
  Format userIndexFormat = Format::Unknown;
  Surface* target = nullptr;
};

class DrawExecutor {
 public:
  virtual ~DrawExecutor() = default;
  virtual void Clear(const DeviceCore& device, const ClearCall& call) = 0;
  virtual void Draw(const DeviceCore& device, const DrawCall& call) = 0;
  // The back buffer is shown. An executor that keeps what it showed (KeepsFront) holds on to it
  // where it drew, without reading it back; for the others the device copies the back buffer's
  // bytes afterwards.
  virtual void Present(const DeviceCore& device, const Surface& backBuffer) = 0;
  // Whether the executor keeps the shown picture itself and hands it out through ReadFront.
  virtual bool KeepsFront() const { return false; }
  // What the last Present showed, as `backBuffer`'s bytes (its pitch and format; zeros before the
  // first Present of this back buffer), read only now; false when the executor keeps none.
  virtual bool ReadFront(const DeviceCore& /*device*/, const Surface& /*backBuffer*/, std::vector<uint8_t>& /*bytes*/) {
    return false;
  }
  // Pixels that passed the depth test between an occlusion query's begin and end.
  virtual uint32_t OcclusionPixels(const DeviceCore& device) = 0;
  // An occlusion query begins counting.
  virtual void BeginOcclusion(const DeviceCore& /*device*/) {}
  // An executor that draws somewhere else than the surfaces' bytes (a graphics card) copies what it
  // drew into `target` as the surface's bytes (its pitch and format) and answers true; false: the
  // surface's own bytes hold the picture.
  virtual bool ReadBack(const DeviceCore& /*device*/, const Surface& /*target*/, std::vector<uint8_t>& /*bytes*/) {
    return false;
  }
  // The compiler of effect passes' shaders (ShaderProgram.h); null: shaders are not run.
  virtual ShaderCompiler* Compiler() { return nullptr; }
};

}  // namespace platform::d3d9
