#pragma once
// crv::VerticesDX9: the Direct3D 9 vertex sets (class 25): one device buffer per stream set,
// filled from the in-memory sets that are dirty when UpdateDirty runs, given up when the device
// is lost and filled again at the reset. Every buffer comes from, and goes back to, the
// renderer's VertexBuffersManager; a buffer holds the set's whole quantity, an upload copies the
// used part (never more than the set holds). Position set 0 is uploaded on every call.
// Static resources (restored so by an archive) give up their buffers on a loss as well: no
// default-pool buffer may survive a reset.
// Every operation that needs the renderer first checks that the engine's renderer is the
// Direct3D 9 one (DeviceOwnerDX9::current()); otherwise it reports and changes nothing.
// Rules: main thread only, the thread that owns the device.
#include <memory>

#include "engine/dx9/DeviceVertexSets.h"

namespace platform::d3d9 {
class Buffer;
}  // namespace platform::d3d9

namespace crv {

class VertexBuffersManager;

class VerticesDX9 : public DeviceVertexSets<platform::d3d9::Buffer> {
 public:
  static constexpr const char* kTypeName = "class crv::VerticesDX9";

  // Joins the Direct3D 9 renderer's vertices pool.
  VerticesDX9();
  // Gives every buffer back and leaves the pool.
  ~VerticesDX9() override;

  // Archived: the vertices part, then the device's primitive type (4, 5 or 6; a load of another
  // value keeps the one the vertices part set).
  void serialize(kv::Archive& ar) override;

  // Sets the name, then registers the resource under it in the renderer's vertices container.
  void setName(const char16_t* name) override;

  // ---- The base's operations, with the device buffers kept in step.
  // Resizing gives the buffers of the resized stream back (vertex streams, or triangles); every
  // set of it is dirty afterwards.
  void setVerticesQuantity(int32_t n, bool keep) override;
  void setTrianglesQuantity(int32_t n, bool keep) override;
  void setUsedVertices(int32_t n) override;
  // Each buffer list takes its stream's number of sets (surplus buffers go back).
  void resetDeviceBuffers() override;
  // Uploads every dirty set (position set 0 always); nothing while uploads are suspended. A set
  // that gets no buffer stays dirty (reported once until one is had again).
  void UpdateDirty() override;
  // Gives every buffer back, marking its set dirty; a static resource releases them outright and
  // stops being static.
  void unload() override;
  // The bytes of every buffer held.
  int32_t getDeviceMemorySize() const override;
  // 4, 5 and 6 also become the device's primitive type; any other code only the stored one.
  void setPrimitiveType(int32_t code) override;

  int32_t getUploadVertices() const { return getUsedVertices(); }
  int32_t getUploadTriangles() const { return getUsedTriangles(); }
  int32_t d3dPrimitiveType() const { return m_d3dPrimitiveType; }
  // Set `set` of a stream's buffer (borrowed); null when it has none.
  platform::d3d9::Buffer* deviceBuffer(Stream stream, size_t set) const;

  // ---- The renderer's device cycle over its vertices pool.
  // Lost: uploads stop and every buffer goes back (sets dirty).
  void onLostDevice();
  // Reset: uploads start again and every dirty set is uploaded.
  void onResetDevice();
  // Created: a static resource reads its file again; every resource then uploads anew.
  void onCreateDevice();

  bool uploadsSuspended() const { return m_uploadsSuspended; }

 protected:
  bool m_uploadsSuspended = false;

 private:
  // Gives the buffers of one stream back to the manager (null: released outright) and marks
  // their sets dirty.
  void giveBack(Stream stream, VertexBuffersManager* manager);
  // Uploads every dirty set; the renderer was checked.
  void uploadDirty(VertexBuffersManager& manager);
  // One set: false when it stays dirty for want of a buffer.
  bool uploadSet(Stream stream, size_t set, VertexBuffersManager& manager);

  int32_t m_d3dPrimitiveType = kTriangleList;
  bool m_reportedNoBuffer = false;
};

}  // namespace crv
