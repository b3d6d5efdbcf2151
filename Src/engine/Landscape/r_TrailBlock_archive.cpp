// The saved forms of a trail's blocks. The counts stored beside the buffers are checked against
// the buffers themselves: a block that disagreed would draw past its arrays.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/MathArchive.h"
#include "engine/Landscape/r_TrailBlock.h"

namespace crv {
namespace {

// One per-vertex array as a buffer of `count` elements. False (the archive failed) when a load
// finds another number of elements.
template <class T>
bool vertexArray(kv::Archive& ar, std::vector<T>& elements, uint32_t count) {
  uint32_t stored = static_cast<uint32_t>(elements.size());
  std::unique_ptr<T[]> buffer;
  if (ar.IsSaving()) {
    // At least one element is allocated, so an empty array still hands over a buffer that is not
    // null.
    buffer.reset(new T[stored == 0 ? 1 : stored]);
    for (uint32_t i = 0; i < stored; ++i) buffer[i] = elements[i];
  }
  archive::buffer(ar, buffer, stored);
  // Saving ends here; the comparison with count applies to a load alone, and elements is replaced
  // only once it holds.
  if (!ar.IsLoading() || ar.Failed()) return !ar.Failed();
  if (stored != count) {
    ar.MarkFailed("r_TrailVertices::serialize", "an array's size differs from the vertex count");
    return false;
  }
  elements.assign(buffer.get(), buffer.get() + stored);
  return true;
}

// Runs before the arrays are read, so an oversized count stops the load early. Saving passes any
// count, and an archive that has already failed gets no second mark.
bool loadedCount(kv::Archive& ar, uint32_t count, const char* where, const char* what) {
  if (ar.IsLoading() && !ar.Failed() && count > static_cast<uint32_t>(kMaxTrailVertices)) {
    ar.MarkFailed(where, what);
    return false;
  }
  return !ar.Failed();
}

// The counts agree with the arrays and every triangle names a vertex of the block.
bool consistent(const r_TrailBlock& block) {
  // A block without vertices holds 0, so it passes only with no triangles. With 4 vertices the
  // triangle 2, 3, 1 passes and an index of 4 does not. The check relies on the vertices' own
  // count, which a load sets only after all six arrays match it.
  const int32_t held = block.vertices != nullptr ? block.vertices->count : 0;
  if (block.vertexCount != held || block.triangleCount != static_cast<int32_t>(block.indices.size())) return false;
  const auto inside = [held](uint16_t index) { return static_cast<int32_t>(index) < held; };
  for (const crvTriangle16& t : block.indices) {
    if (!inside(t.a) || !inside(t.b) || !inside(t.c)) return false;
  }
  return true;
}

// The clocks and alive stay as they are, so a block without geometry still times out.
void dropGeometry(r_TrailBlock& block) {
  block.vertices.reset();
  block.indices.clear();
  block.vertexCount = 0;
  block.triangleCount = 0;
}

}  // namespace

void r_TrailVertices::serialize(kv::Archive& ar) {
  uint32_t stored = count > 0 ? static_cast<uint32_t>(count) : 0u;
  archive::value(ar, stored);
  if (!loadedCount(ar, stored, "r_TrailVertices::serialize", "more vertices than a trail mesh holds")) {
    if (ar.IsLoading()) allocate(0);
    return;
  }
  // This order is the stored layout, the same for saving and loading. The && stops at the first
  // array that fails, and a load then empties those already read.
  const bool ok = vertexArray(ar, positions, stored) && vertexArray(ar, basis2, stored) &&
                  vertexArray(ar, basis1, stored) && vertexArray(ar, basis0, stored) && vertexArray(ar, uv0, stored) &&
                  vertexArray(ar, uv1, stored);
  if (!ar.IsLoading()) return;
  if (ok) {
    count = static_cast<int32_t>(stored);
  } else {
    allocate(0);
  }
}

void r_TrailBlock::serialize(kv::Archive& ar) {
  const char* where = "r_TrailBlock::serialize";
  uint32_t storedVertices = vertexCount > 0 ? static_cast<uint32_t>(vertexCount) : 0u;
  archive::value(ar, storedVertices);
  // archive::owned works on a raw pointer and a load may put another in its place, so ownership is
  // given up for the call and taken back after it.
  r_TrailVertices* held = vertices.release();
  archive::owned(ar, held);
  vertices.reset(held);
  uint32_t storedTriangles = triangleCount > 0 ? static_cast<uint32_t>(triangleCount) : 0u;
  archive::value(ar, storedTriangles);
  std::unique_ptr<crvVec3US[]> triangles;
  uint32_t bufferCount = static_cast<uint32_t>(indices.size());
  if (ar.IsSaving() && bufferCount > 0) {
    triangles.reset(new crvVec3US[bufferCount]);
    for (uint32_t i = 0; i < bufferCount; ++i) triangles[i] = crvVec3US{indices[i].a, indices[i].b, indices[i].c};
  }
  archive::buffer(ar, triangles, bufferCount);
  // A null buffer counts as no triangles, so the copy below never reads through it.
  if (ar.IsLoading() && triangles == nullptr) bufferCount = 0;
  archive::value(ar, timer1);
  archive::value(ar, timer2);
  archive::value(ar, fadeTime);
  archive::value(ar, alive);
  if (!ar.IsLoading()) return;
  // The two counts and the indices still hold their values from before the load here, while the
  // vertices may be new; consistent() tells whether they fit together.
  if (ar.Failed()) {
    // What was read before the fault stays only while it still draws inside its arrays.
    if (!consistent(*this)) dropGeometry(*this);
    return;
  }
  const uint32_t heldCount = vertices != nullptr ? static_cast<uint32_t>(vertices->count) : 0u;
  const char* fault = nullptr;
  // The counts and indices become members only after these comparisons pass.
  if (storedVertices > static_cast<uint32_t>(kMaxTrailVertices) ||
      storedTriangles > static_cast<uint32_t>(kMaxTrailVertices)) {
    fault = "more vertices or triangles than a trail mesh holds";
  } else if (storedVertices != heldCount) {
    fault = "the vertex count differs from the vertices stored";
  } else if (storedTriangles != bufferCount) {
    fault = "the triangle count differs from the triangles stored";
  }
  if (fault == nullptr) {
    vertexCount = static_cast<int32_t>(storedVertices);
    triangleCount = static_cast<int32_t>(storedTriangles);
    indices.resize(bufferCount);
    for (uint32_t i = 0; i < bufferCount; ++i) indices[i] = crvTriangle16{triangles[i].x, triangles[i].y, triangles[i].z};
    // This check reads the members just set, so it comes last; when it fails, dropGeometry()
    // clears them again.
    if (!consistent(*this)) fault = "a triangle names a vertex past the vertices";
  }
  if (fault != nullptr) {
    ar.MarkFailed(where, fault);
    dropGeometry(*this);
  }
}

}  // namespace crv
