// Building a vertices resource as a whole: from a format mask, by copying and appending, and the
// dummy cube that stands in for a file that could not be read.
#include <algorithm>
#include <cstdio>
#include <limits>

#include "engine/Core/LogOutput.h"
#include "engine/Renderer/Vertices.h"

namespace crv {

void Vertices::create(int32_t vertices, int32_t triangles, uint32_t mask) {
  warnIfStatic();
  if (vertices >= 0) {
    setVerticesQuantity(vertices, true);
    // The order sets are added in; UV and normal bits add up when several are given.
    const auto times = [](int32_t n, auto add) {
      for (int32_t k = 0; k < n; ++k) add();
    };
    if ((mask & kPosition1) != 0) addPositionsSet();
    if ((mask & kUV1) != 0) addUVsSet();
    if ((mask & kColor1) != 0) addColorsSet();
    if ((mask & kUV5) != 0) times(5, [this] { addUVsSet(); });
    if ((mask & kUV4) != 0) times(4, [this] { addUVsSet(); });
    if ((mask & kUV2) != 0) times(2, [this] { addUVsSet(); });
    if ((mask & kUV3) != 0) times(3, [this] { addUVsSet(); });
    if ((mask & kBoneNumbers1) != 0) addBoneNumbersSet();
    if ((mask & kNormal1) != 0) addNormalsSet();
    if ((mask & kNormal2) != 0) times(2, [this] { addNormalsSet(); });
    if ((mask & kNormal3) != 0) times(3, [this] { addNormalsSet(); });
  }
  if (triangles >= 0) {
    setTrianglesQuantity(triangles, true);
    addTrianglesSet();
  }
}

void Vertices::copyTo(Vertices* other) const {
  if (other == nullptr) return;
  copyStreamsTo(*other);
  other->resetDeviceBuffers();
}

void Vertices::copyLayoutTo(Vertices* other) const {
  if (other == nullptr) return;
  copyStreamLayoutTo(*other);
}

void Vertices::append(const Vertices* other) {
  if (other == nullptr) return;
  const char16_t* name = getName() != nullptr ? getName() : u"";
  const char16_t* otherName = other->getName() != nullptr ? other->getName() : u"";
  if (streamFormat() != other->streamFormat()) {
    crvLogOutputF(u"Vertices <%s> were NOT Appended by cloth<%s> (different vertex format).", name, otherName);
    return;
  }
  // Used counts are read as at most the quantities; the sum must stay within 16-bit corners.
  const int64_t a = std::clamp(getUsedVertices(), 0, GetVerticesQuantity());
  const int64_t b = std::clamp(other->getUsedVertices(), 0, other->GetVerticesQuantity());
  if (a + b > kMaxAppendedVertices) {
    crvLogOutputF(u"Vertices <%s> were NOT Appended by cloth<%s> (%d vertices are more than 65536).", name, otherName,
                  static_cast<int32_t>(a + b));
    return;
  }
  // The joined counts must fit the triangle quantity's bound too.
  const int64_t t = std::clamp(getUsedTriangles(), 0, GetTrianglesQuantity());
  const int64_t u = std::clamp(other->getUsedTriangles(), 0, other->GetTrianglesQuantity());
  if (t + u > kMaxSetElements) {
    crvLogOutputF(u"Vertices <%s> were NOT Appended by cloth<%s> (%d triangles are too many).", name, otherName,
                  static_cast<int32_t>(std::min<int64_t>(t + u, std::numeric_limits<int32_t>::max())));
    return;
  }
  setUsedVertices(static_cast<int32_t>(a));
  setUsedTriangles(static_cast<int32_t>(t));
  appendStreams(*other, static_cast<int32_t>(b), static_cast<int32_t>(u));
}

void Vertices::makeDummyShape() {
  warnIfStatic();
  // The cube's name carries its size and colour in the content tools' form.
  char narrow[129];
  std::snprintf(narrow, sizeof narrow, "dummy_shape%.3f_%.3f_%.3f_%#X", 1.0, 1.0, 1.0, 0xFFFFFFFFu);
  setVerticesQuantity(8, true);
  setTrianglesQuantity(12, true);
  addPositionsSet();
  addColorsSet();
  for (int k = 0; k < 3; ++k) addUVsSet();
  for (int k = 0; k < 3; ++k) addNormalsSet();
  addBoneNumbersSet();
  addTrianglesSet();
  static constexpr crvVec3 kCorners[8] = {{1, -1, -1}, {1, -1, 1}, {-1, -1, 1}, {-1, -1, -1},
                                          {1, 1, -1},  {1, 1, 1},  {-1, 1, 1},  {-1, 1, -1}};
  static constexpr crvTriangle16 kFaces[12] = {{0, 1, 2}, {0, 2, 3}, {1, 0, 4}, {1, 4, 5}, {5, 4, 7}, {5, 7, 6},
                                               {6, 3, 2}, {6, 7, 3}, {6, 2, 1}, {6, 1, 5}, {4, 3, 7}, {4, 0, 3}};
  crvVec3* position = editPosition(0);
  int32_t* bone = editBoneNumbers(0);
  uint32_t* colour = editColor(0);
  crvTriangle16* triangle = editTriangle(0);
  for (int32_t i = 0; i < 8; ++i) {
    position[i] = kCorners[i];
    bone[i] = 0;
    colour[i] = 0xFFFFFFFFu;
  }
  std::copy(std::begin(kFaces), std::end(kFaces), triangle);
  setName(toWideTemp(narrow));
}

bool Vertices::getBounds(int32_t bone, crvVec3& min, crvVec3& max) const {
  if (!m_static) return false;
  // The boxes are computed from the positions (and bone numbers) when asked.
  const crvVec3* position = peekPosition();
  const int32_t* bones = peekBoneNumbers();
  if (position == nullptr || (bone >= 0 && bones == nullptr)) return false;
  bool found = false;
  for (int32_t i = 0; i < GetVerticesQuantity(); ++i) {
    if (bone >= 0 && bones[i] != bone) continue;
    const crvVec3& p = position[i];
    if (!found) {
      min = max = p;
      found = true;
      continue;
    }
    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
  }
  return found;
}

}  // namespace crv
