#pragma once
// crv::VerticesDX9 of `fieldrun_DX10` (class 25, the Direct3D 9 build's name): one dynamic Direct3D
// 10 buffer per stream set (positions, normals, texture coordinates, bone numbers, colours) and
// one 16-bit index buffer per triangle set, all from the renderer's VertexBuffersManager, sized for
// the set's quantity and filled with discard maps from the sets that are dirty when UpdateDirty
// runs (position set 0 always); an upload copies the used part, never more than the set's
// quantity. The topology is a triangle list or strip: fans do not exist on Direct3D 10.
// Every operation that needs the renderer checks that it is this build's crv::RendererDX9.
// Rules: main thread only.
#include <cstdint>
#include <memory>

#include "engine/dx10/RendererDX9.h"
#include "engine/dx9/DeviceVertexSets.h"

namespace platform::d3d10 {
class Buffer;
}  // namespace platform::d3d10

namespace crv {

class VerticesDX9 : public DeviceVertexSets<platform::d3d10::Buffer>, public VertexSourceDX10 {
 public:
  static constexpr const char* kTypeName = "class crv::VerticesDX9";

  // Joins the renderer's vertices pool.
  VerticesDX9();
  // Gives every buffer back and leaves the pool.
  ~VerticesDX9() override;

  void setName(const char16_t* name) override;
  // The Direct3D 9 build's saved form: the vertices part, then the primitive type (a load sets the
  // topology from it).
  void serialize(kv::Archive& ar) override;

  // ---- The base's operations, with the device buffers kept in step: a resize gives the
  // resized stream's buffers back and makes every set of it dirty.
  void setVerticesQuantity(int32_t n, bool keep) override;
  void setTrianglesQuantity(int32_t n, bool keep) override;
  void resetDeviceBuffers() override;
  // Uploads every dirty set in the order positions, colours, normals, texture coordinates, bone
  // numbers, triangles.
  void UpdateDirty() override;
  // Gives every buffer back, marking its set dirty.
  void unload() override;
  int32_t getDeviceMemorySize() const override;
  // 4: triangle list, 5: triangle strip; 6 (a fan) is logged and keeps the topology, as any other code does.
  void setPrimitiveType(int32_t code) override;

  // ---- What the draw calls read.
  platform::d3d10::Topology topologyDX10() const override { return m_topology; }
  bool indexedDX10() const override { return triangleSets() > 0; }
  uint32_t vertexCountDX10() const override;
  // The current shader's input layout binds the buffers (its BindSources).
  void bindSourcesDX10(platform::d3d10::Device& device, platform::d3d10::Effect* effect) override;

 private:
  void giveBack(Stream stream);
  bool uploadSet(Stream stream, size_t set, VertexBuffersManager& manager);

  platform::d3d10::Topology m_topology = platform::d3d10::Topology::TriangleList;
  bool m_destroying = false;
};

}  // namespace crv
