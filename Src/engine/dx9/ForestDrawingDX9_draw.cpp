// crv::ForestDrawingDX9's passes and draws: the pass's render states, a technique's pass 0 begun
// and ended, the levels drawn instanced through stream frequencies or one record at a time, the
// billboards and the overlay's lines.
#include <algorithm>

#include "engine/Vegetation/CSpeedTreeForest.h"
#include "engine/dx9/ForestDrawingDX9.h"
#include "engine/dx9/SpeedTreeDxCall.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3D9States.h"
#include "platform/D3D9/FvfDeclaration.h"

namespace crv {
namespace {

namespace d3d = platform::d3d9;

// Render state values of the platform.
constexpr uint32_t kZTrue = 1, kLessEqual = 4, kSolid = 3;
// The cull modes of the cull codes 0 (none), 1 (back faces: counter-clockwise) and 2 (front faces).
constexpr uint32_t kCullModes[3] = {1, 3, 2};
// The tree library's vertex without a declaration: position, normal, one texture coordinate.
constexpr uint32_t kTreeVertexFormat = d3d::Fvf::Xyz | d3d::Fvf::Normal | (1u << d3d::Fvf::TexCountShift);

}  // namespace

// Gives the baseline state a pass starts from; beginPass then replaces only the cull mode with the
// one its technique asks for. Without a device nothing is set.
void ForestDrawingDX9::setPassStates(bool shadowPass) {
  if (m_context.device == nullptr) return;
  d3d::EffectStateManager& s = states();
  namespace rs = d3d::RenderState;
  s.SetRenderState(rs::ZEnable, kZTrue);
  s.SetRenderState(rs::ZFunc, kLessEqual);
  s.SetRenderState(rs::ZWriteEnable, 1);
  s.SetRenderState(rs::FogEnable, 0);
  s.SetRenderState(rs::AlphaBlendEnable, 0);
  // The shadow pass leaves the fill mode as it finds it.
  if (!shadowPass) s.SetRenderState(rs::FillMode, kSolid);
  s.SetRenderState(rs::AlphaTestEnable, 0);
  s.SetRenderState(rs::CullMode, kCullModes[0]);
}

// Closes a pass still open before anything can fail, so on a false answer no pass is begun and the
// draw methods refuse to draw. Cull codes above 2 count as 2: a code of 7 picks kCullModes[2].
bool ForestDrawingDX9::beginPass(const std::string& name, uint32_t cullCode) {
  endPass();
  d3d::Effect* effect = m_effect.Get();
  if (effect == nullptr || m_context.device == nullptr) return false;
  const uintptr_t handle = technique(name);
  if (handle == 0) return false;
  // The states go first: the pass's own assignments override them, and its end restores them.
  states().SetRenderState(d3d::RenderState::CullMode, kCullModes[std::min(cullCode, 2u)]);
  effect->SetTechnique(handle);
  uint32_t passes = 0;
  effect->Begin(&passes, 0);
  // Only pass 0 of the technique is drawn; the number that Begin reports in passes is not read.
  effect->BeginPass(0);
  m_begun = true;
  // Other code may have used stream 0 since the last pass, so the first drawLevel has to bind its
  // geometry again.
  m_boundKind = -1;
  return true;
}

// Does nothing without a begun pass, which lets beginPass call it unconditionally.
void ForestDrawingDX9::endPass() {
  if (!m_begun) return;
  d3d::Device& device = *m_context.device;
  // Stream frequencies are device state that outlasts the effect. Left set, they would make later
  // draws outside the forest repeat their vertices, so both streams go back to 1.
  if (m_frequencies) {
    SPEEDTREE_DX_CALL(device.SetStreamSourceFreq(0, 1));
    SPEEDTREE_DX_CALL(device.SetStreamSourceFreq(1, 1));
    m_frequencies = false;
  }
  if (m_streamBound) {
    device.SetStreamSource(0, nullptr, 0, 0);
    m_streamBound = false;
  }
  d3d::Effect* effect = m_effect.Get();
  effect->EndPass();
  effect->End();
  m_begun = false;
  m_boundKind = -1;
  // The technique's draws are made: their record buffers serve the next ones.
  m_instances.releaseUsed();
}

// Skips the device calls when the kind is still on stream 0, so consecutive levels of one kind
// share a binding. Whatever else puts vertices on stream 0 must reset m_boundKind, as drawVertices
// does.
void ForestDrawingDX9::bindGeometry(Kind kind) {
  if (m_boundKind == static_cast<int32_t>(kind)) return;
  d3d::Device& device = *m_context.device;
  const Geometry& geometry = m_geometry[static_cast<size_t>(kind)];
  if (geometry.instancing) {
    SPEEDTREE_DX_CALL(device.SetVertexDeclaration(geometry.declaration));
    m_effect.Get()->CommitChanges();
  } else {
    device.SetFVF(kTreeVertexFormat);
  }
  device.SetStreamSource(0, geometry.vertices, 0, geometry.stride);
  // Leaf cards have no indices: one at a time they are plain lists, instanced the pool's.
  if (kind != Kind::LeafCards) {
    device.SetIndices(geometry.indices);
  } else if (!geometry.instancing) {
    device.SetIndices(nullptr);
  }
  m_boundKind = static_cast<int32_t>(kind);
  // The billboards' buffer has been replaced on stream 0, so endPass has nothing of theirs to
  // unbind.
  m_streamBound = false;
}

// Expects records to hold exactly count whole records, which drawLevel ensures by trimming the
// span. With 3 records, stream 0 is repeated 3 times while stream 1 moves on by one record per
// instance.
void ForestDrawingDX9::bindRecords(std::span<const uint8_t> records, uint32_t count) {
  d3d::Device& device = *m_context.device;
  SPEEDTREE_DX_CALL(device.SetStreamSource(1, m_instances.fill(device, records), 0,
                                           CSpeedTreeForest::kInstanceRecordBytes));
  SPEEDTREE_DX_CALL(device.SetStreamSourceFreq(0, d3d::StreamFrequency::IndexedData | count));
  SPEEDTREE_DX_CALL(device.SetStreamSourceFreq(1, d3d::StreamFrequency::InstanceData | 1u));
  // Tells endPass that the frequencies need resetting.
  m_frequencies = true;
}

void ForestDrawingDX9::drawRange(Kind kind, const Level& level, bool instanced) {
  d3d::Device& device = *m_context.device;
  const uint32_t all = m_geometry[static_cast<size_t>(kind)].vertexCount;
  switch (kind) {
    case Kind::Branches:
    case Kind::Fronds:
      // A strip of n indices makes n - 2 triangles, so 10 indices give 8. The subtraction is
      // unsigned; drawLevel's minimum count of 3 keeps it from wrapping.
      device.DrawIndexedPrimitive(d3d::PrimitiveType::TriangleStrip, 0, 0, all, level.start, level.count - 2);
      break;
    case Kind::LeafMeshes:
      device.DrawIndexedPrimitive(d3d::PrimitiveType::TriangleList, 0, 0, all, level.start, level.count / 3);
      break;
    case Kind::LeafCards:
      if (instanced) {
        // The shared indices start at 0, so the level's start goes in as the base vertex and one
        // index buffer serves every level. With start 600 and count 12, index 7 reads vertex 607
        // and 4 triangles are drawn.
        device.DrawIndexedPrimitive(d3d::PrimitiveType::TriangleList, static_cast<int32_t>(level.start), 0,
                                    level.count, 0, level.count / 3);
      } else {
        device.DrawPrimitive(d3d::PrimitiveType::TriangleList, level.start, level.count / 3);
      }
      break;
  }
  // An instanced draw counts once, however many records it carries.
  ++m_drawCalls;
}

// Spreads one record over effect variables: floats 0 to 8 are the matrix rows, 9 to 11 the
// translation, 12 the tree scale, 13 the wind matrix offset, 14 the clip alpha and 15 the
// brightness. The order has to match what fills the records.
void ForestDrawingDX9::setRecordValues(const float record[16]) {
  using F = CSpeedTreeForest;
  const float* r = record;
  // The world matrix's three rows and translation, as rows for row vectors.
  const float world[16] = {r[0], r[1], r[2],  0.0f, r[3], r[4],  r[5],  0.0f,
                           r[6], r[7], r[8],  0.0f, r[9], r[10], r[11], 1.0f};
  setValue(F::kParameterNames[F::kClipAlphaSlot], {r + 14, 1});
  setValue(F::kParameterNames[F::kTreeBrightnessSlot], {r + 15, 1});
  setValue(F::kParameterNames[F::kWorldSlot], world);
  setValue(F::kParameterNames[F::kTreeScaleSlot], {r + 12, 1});
  setValue(F::kParameterNames[F::kWindMatrixOffsetSlot], {r + 13, 1});
}

bool ForestDrawingDX9::drawLevel(Kind kind, const Level& level, std::span<const uint8_t> records) {
  const Geometry& geometry = m_geometry[static_cast<size_t>(kind)];
  const uint32_t recordBytes = CSpeedTreeForest::kInstanceRecordBytes;
  // A level below 3 vertices or indices has no triangle, and less than one whole record places no
  // tree.
  if (!m_begun || geometry.vertices == nullptr || records.size() < recordBytes || level.count < 3) return false;
  if (kind != Kind::LeafCards && geometry.indices == nullptr) return false;
  bindGeometry(kind);
  d3d::Device& device = *m_context.device;
  d3d::Effect& effect = *m_effect.Get();
  // The division drops an incomplete record at the end.
  const auto count = static_cast<uint32_t>(records.size() / recordBytes);
  if (geometry.instancing) {
    if (kind == Kind::LeafCards) {
      // Asked for at each level, even when bindGeometry had nothing to do, because a larger level
      // can make the pool replace its index buffer.
      if (std::shared_ptr<d3d::IndexBuffer> indices = m_instances.leafCardIndices(device, level.count)) {
        SPEEDTREE_DX_CALL(device.SetIndices(indices));
      }
    }
    effect.CommitChanges();
    bindRecords(records.first(static_cast<size_t>(count) * recordBytes), count);
    drawRange(kind, level, true);
    return true;
  }
  for (uint32_t i = 0; i < count; ++i) {
    float record[16];
    // The byte span promises no float alignment, so the record is copied into a real float array
    // before it is read.
    std::copy_n(records.data() + static_cast<size_t>(i) * recordBytes, sizeof record,
                reinterpret_cast<uint8_t*>(record));
    setRecordValues(record);
    // Values set inside a begun pass reach the device only through CommitChanges, so it has to
    // follow each record's values and precede its draw.
    effect.CommitChanges();
    drawRange(kind, level, false);
  }
  return true;
}

// Uploads all the vertices handed over but draws only count of them from first on.
bool ForestDrawingDX9::drawVertices(std::span<const uint8_t> vertices, uint32_t stride, uint32_t first,
                                    uint32_t count) {
  if (!m_begun || stride == 0 || count < 3) return false;
  const size_t held = vertices.size() / stride;
  // With 100 vertices held, first 90 and count 12 reach 102 and are refused before anything is
  // uploaded.
  if (static_cast<size_t>(first) + count > held) return false;
  d3d::Device& device = *m_context.device;
  const auto bytes = static_cast<uint32_t>(held * stride);
  // The buffer only grows; a smaller upload reuses the larger one.
  if (m_vertices == nullptr || m_vertices->GetLength() < bytes) {
    m_vertices.reset();
    if (!SPEEDTREE_DX_CALL(device.CreateVertexBuffer(bytes, d3d::Usage::Dynamic | d3d::Usage::WriteOnly, 0,
                                                     d3d::Pool::Default, m_vertices))) {
      m_vertices.reset();
      return false;
    }
  }
  void* data = nullptr;
  // Discard lets the driver hand out fresh memory while earlier draws still read the old contents,
  // so several uploads in one pass do not disturb each other.
  if (!SPEEDTREE_DX_CALL(m_vertices->Lock(0, bytes, &data, d3d::LockFlags::Discard)) || data == nullptr) return false;
  std::copy_n(vertices.data(), bytes, static_cast<uint8_t*>(data));
  m_vertices->Unlock();
  device.SetFVF(kTreeVertexFormat);
  device.SetStreamSource(0, m_vertices, 0, stride);
  m_streamBound = true;
  // Stream 0 no longer holds a kind's geometry, so the next drawLevel must bind again.
  m_boundKind = -1;
  m_effect.Get()->CommitChanges();
  device.DrawPrimitive(d3d::PrimitiveType::TriangleList, first, count / 3);
  ++m_drawCalls;
  return true;
}

bool ForestDrawingDX9::drawLines(std::span<const uint8_t> vertices, uint32_t stride, uint32_t count) {
  // count is in lines of two vertices each: 5 lines need 10 vertices.
  if (!m_begun || stride == 0 || count == 0 || vertices.size() / stride < 2u * count) return false;
  d3d::Device& device = *m_context.device;
  device.SetFVF(kTreeVertexFormat);
  m_effect.Get()->CommitChanges();
  device.DrawPrimitiveUP(d3d::PrimitiveType::LineList, count, vertices.data(), stride);
  return true;
}

}  // namespace crv
