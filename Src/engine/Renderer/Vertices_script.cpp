// The element setters that scripts, the file readers and code call, and the script's sizing.
#include <algorithm>
#include <cmath>

#include "engine/Core/LogOutput.h"
#include "engine/Renderer/TangentFrames.h"
#include "engine/Renderer/Vertices.h"
#include "zorez/Log/kvLog.h"

namespace crv {
namespace {

// These texts are only what the log shows when an element number is refused. The test itself is
// made in Index, so a changed bound there needs its text changed here too.
constexpr char16_t kVertexCheck[] = u"VertexNumber >= 0 && VertexNumber < GetVerticesQuantity()";
constexpr char16_t kColourCheck[] = u"VertIndex >= 0 && VertIndex < GetVerticesQuantity()";
constexpr char16_t kUVCheck[] = u"UVNumber >= 0 && UVNumber < GetVerticesQuantity()";
constexpr char16_t kTriangleCheck[] = u"TriangleNumber >= 0 && TriangleNumber < GetTrianglesQuantity()";

// A script number as an element number: truncated; -1 for NaN or a value outside 0..limit-1.
int32_t Index(float value, int32_t limit) {
  // Tested before truncating, so -0.5 is refused rather than becoming element 0. NaN fails the
  // first comparison, and a limit of 0 refuses every value.
  if (!(value >= 0.0f) || value >= static_cast<float>(limit)) return -1;
  return static_cast<int32_t>(value);
}

uint32_t Channel(float value) {
  // Written as a negated comparison so that NaN gives 0 along with the negatives; a conversion of
  // NaN to an integer would be undefined. Fractions are dropped: 254.9 gives 254.
  if (!(value > 0.0f)) return 0;
  return value >= 255.0f ? 255u : static_cast<uint32_t>(value);
}

// Writes element i (below the quantity) of a set, when there is one.
template <typename T>
void Store(T* set, int32_t i, const T& value) {
  if (set != nullptr) set[static_cast<size_t>(i)] = value;
}

}  // namespace

void Vertices::warnIfStatic() const {
  // Only logs: the caller goes on and changes the static vertices all the same.
  if (m_static) kv::kvLog::Error(u"attempt to modify static vertices: %s", getName() != nullptr ? getName() : u"");
}

void Vertices::setup(int32_t vertexCount, int32_t indexCount, uint32_t mask) {
  // Refused before anything is touched, so the earlier mask and sets stay as they were.
  if (vertexCount > kMaxVertices || indexCount > kMaxIndices) {
    crvLogOutputF(u"%S: %d vertices and %d indices are more than a set holds", "Vertices::setup", vertexCount,
                  indexCount);
    return;
  }
  m_mask = mask;
  // Indices are rounded up to whole triangles: 7 indices make 3. A negative count is passed on as
  // -1, which makes create leave the triangles alone, while 0 still sizes them to none.
  create(vertexCount, indexCount >= 0 ? (indexCount + 2) / 3 : -1, mask);
}

// Shared by the setters that take a vertex number from a script. The caller picks the text to log,
// and a result of -1 tells it to stop before writing.
int32_t Vertices::vertexNumber(float index, const char16_t* check) const {
  const int32_t vertex = Index(index, GetVerticesQuantity());
  if (vertex < 0) crvLogOutput(check);
  return vertex;
}

void Vertices::SetPosition(float index, float x, float y, float z) {
  warnIfStatic();
  const int32_t vertex = vertexNumber(index, kVertexCheck);
  if (vertex < 0) return;
  Store(editPosition(0), vertex, crvVec3{x, y, z});
}

void Vertices::SetUV(float index, float u, float v, float set) {
  warnIfStatic();
  const int32_t vertex = vertexNumber(index, kUVCheck);
  if (vertex < 0) return;
  // The range test keeps the conversion to an integer defined; NaN, infinities and huge values
  // become set -1. Fractions are cut toward zero, so 1.7 means set 1.
  const int32_t which = std::isfinite(set) && std::fabs(set) < 1e9f ? static_cast<int32_t>(set) : -1;
  crvVec2* data = editUV(which);
  if (data == nullptr) return;
  data[vertex] = {u, v};
}

void Vertices::SetNormal(float index, float x, float y, float z, float set) {
  warnIfStatic();
  const int32_t vertex = vertexNumber(index, kVertexCheck);
  if (vertex < 0) return;
  const int32_t which = std::isfinite(set) && std::fabs(set) < 1e9f ? static_cast<int32_t>(set) : -1;
  crvVec3* data = editNormal(which);
  if (data != nullptr) data[vertex] = {x, y, z};
}

void Vertices::SetBoneNumbers(float index, float bone, float /*weight*/) {
  warnIfStatic();
  const int32_t vertex = vertexNumber(index, kVertexCheck);
  if (vertex < 0) return;
  int32_t* data = editBoneNumbers(0);
  // A bone number that cannot be converted becomes bone 0, and the vertex is still written. The
  // weight is ignored.
  const int32_t number = std::isfinite(bone) && std::fabs(bone) < 2e9f ? static_cast<int32_t>(bone) : 0;
  if (data != nullptr) data[vertex] = number;
}

void Vertices::SetTriangle(float index, int32_t a, int32_t b, float c) {
  warnIfStatic();
  const int32_t triangle = Index(index, GetTrianglesQuantity());
  if (triangle < 0) {
    crvLogOutput(kTriangleCheck);
    return;
  }
  crvTriangle16* data = editTriangle(0);
  if (data == nullptr) return;
  // Corners are kept as their low 16 bits, whatever they were; walks through them check them.
  const int32_t third = std::isfinite(c) && std::fabs(c) < 2e9f ? static_cast<int32_t>(c) : 0;
  // The second and third corners change places, which turns the winding round: corners 1, 2, 3 are
  // stored as 1, 3, 2.
  const crvTriangle16 stored{static_cast<uint16_t>(a), static_cast<uint16_t>(third), static_cast<uint16_t>(b)};
  data[triangle] = stored;
}

void Vertices::SetColorInt(float index, int32_t r, int32_t g, float b, float a) {
  const int32_t vertex = Index(index, GetVerticesQuantity());
  if (vertex < 0) {
    // Warned here only on the refused path, since setColorValue gives the warning otherwise; each
    // call warns once.
    warnIfStatic();
    crvLogOutput(kColourCheck);
    return;
  }
  // Packed as alpha, red, green, blue from the top byte down, each clamped first so that none
  // spills into its neighbour: r 255, g 128, b 0, a 255 give 0xFFFF8000.
  setColorValue(vertex, (Channel(a) << 24) | (Channel(static_cast<float>(r)) << 16) |
                            (Channel(static_cast<float>(g)) << 8) | Channel(b));
}

void Vertices::SetColor(float index, float argb) {
  const int32_t vertex = Index(index, GetVerticesQuantity());
  if (vertex < 0) {
    warnIfStatic();
    crvLogOutput(kColourCheck);
    return;
  }
  // A 32-bit float holds the colour to 24 bits, as scripts have always handed it over.
  setColorValue(vertex, argb >= 0.0f && argb < 4294967296.0f ? static_cast<uint32_t>(static_cast<double>(argb)) : 0u);
}

void Vertices::setColorValue(int32_t index, uint32_t argb) {
  warnIfStatic();
  // Checked again because this can also be called with an integer index that has not passed
  // through Index.
  if (index < 0 || index >= GetVerticesQuantity()) {
    crvLogOutput(kColourCheck);
    return;
  }
  Store(editColor(0), index, argb);
}

void Vertices::ReplaceBoneIndices(float from, float to) {
  warnIfStatic();
  int32_t* data = editBoneNumbers(0);
  if (data == nullptr) return;
  // The used count may exceed the quantity, and the smaller one keeps the walk inside the set.
  // Vertices past the used ones keep their bones.
  const int32_t used = std::min(getUsedVertices(), GetVerticesQuantity());
  for (int32_t i = 0; i < used; ++i) {
    // Compared as floats without truncating `from`, so 2.5 matches no bone. Each vertex is visited
    // once, so a bone just replaced is not replaced again.
    if (static_cast<float>(data[i]) == from) data[i] = static_cast<int32_t>(to);
  }
}

void Vertices::GenerateTangentInfo() { generateTangentFrames(*this); }

}  // namespace crv
