/*
 * Keeps a mesh's streams as lists of in-memory sets, resizes them as groups and hands them out as
 * bytes for upload. One quantity sizes the five vertex streams and another the triangle sets;
 * every sizing goes through Resize. A successful sizing call also overwrites the used count, so
 * code that needs another used count reads it before the call or writes it afterwards. Adding or
 * dropping sets recomputes the format mask from the list lengths. Changes are tracked twice: by a
 * dirty mark on each set and by one changed flag for the whole resource.
 */
#include "engine/Renderer/VertexStreams.h"

#include <algorithm>

#include "engine/Core/LogOutput.h"

namespace crv {
namespace {

// The device view hands the sets out as bytes: each element must be exactly its device size.
static_assert(sizeof(crvVec3) == 12 && sizeof(crvVec2) == 8 && sizeof(crvTriangle16) == 6,
              "stream elements are stored as the device reads them");

template <typename T>
const uint8_t* BytesOf(const std::vector<VertexStreams::StreamSet<T>>& sets, size_t set, size_t& elements) {
  // Zeroed before the test, so a missing or empty set gives 0 along with the null. The count is in
  // elements, not bytes: 100 positions report 100, which take 1200 bytes at 12 each.
  elements = 0;
  if (set >= sets.size() || sets[set].data.empty()) return nullptr;
  elements = sets[set].data.size();
  return reinterpret_cast<const uint8_t*>(sets[set].data.data());
}

template <typename T>
void MarkDirty(std::vector<VertexStreams::StreamSet<T>>& sets, size_t set, bool dirty) {
  if (set < sets.size()) sets[set].dirty = dirty;
}

template <typename T>
bool IsDirty(const std::vector<VertexStreams::StreamSet<T>>& sets, size_t set) {
  return set < sets.size() && sets[set].dirty;
}

// A set that held data takes the new size with its dirty mark cleared (the back end uploads the
// whole set again); a set that had none keeps its mark. A size no set may hold, or memory that
// cannot be had, reports "data" and leaves the set empty.
template <typename T>
void Resize(VertexStreams::StreamSet<T>& set, int32_t n, bool keep) {
  // Must be read before the clear below, which would make a filled set look as if it had held
  // nothing.
  const bool hadData = !set.data.empty();
  if (n > VertexStreams::kMaxSetElements) {
    crvLogOutput(u"data");
    set.data = {};
    return;
  }
  try {
    // Clearing first makes resize value-initialise every element. With keep, growing from 4 to 6
    // retains the first 4 and value-initialises only the last 2.
    if (!keep) set.data.clear();
    set.data.resize(static_cast<size_t>(std::max(n, 0)));
  } catch (const std::bad_alloc&) {
    crvLogOutput(u"data");
    set.data = {};
    return;
  }
  // Both failure paths return before this, so a set emptied there keeps its mark. A set just
  // appended held nothing and therefore stays unmarked until something writes it.
  if (hadData) set.dirty = false;
}

// Deep copies of every set, each marked dirty.
template <typename T>
std::vector<VertexStreams::StreamSet<T>> DirtyCopy(const std::vector<VertexStreams::StreamSet<T>>& sets) {
  std::vector<VertexStreams::StreamSet<T>> copy = sets;
  for (auto& set : copy) set.dirty = true;
  return copy;
}

// The first `count` elements of each of the other's sets behind element `at` of the same set here;
// sets the other lacks (or shorter ones) give what they have.
template <typename T>
void AppendElements(std::vector<VertexStreams::StreamSet<T>>& sets,
                    const std::vector<VertexStreams::StreamSet<T>>& from, int32_t at, int32_t count) {
  for (size_t k = 0; k < sets.size() && k < from.size(); ++k) {
    auto& to = sets[k].data;
    const auto& source = from[k].data;
    // The copy is bounded by the request, the source and the room behind `at`: with at 100, 130
    // elements here, a count of 30 and a source of 20, 20 are copied. The comparison keeps the
    // unsigned subtraction from wrapping when the set is shorter than `at`.
    const size_t n = std::min({static_cast<size_t>(count), source.size(),
                               to.size() > static_cast<size_t>(at) ? to.size() - static_cast<size_t>(at) : 0u});
    std::copy_n(source.begin(), n, to.begin() + at);
    sets[k].dirty = true;
  }
}

}  // namespace

bool VertexStreams::CheckSet(int32_t set, size_t sets, const SetChecks& checks) {
  // Tested before the cast to size_t, where -1 would become a huge number and report the wrong
  // text.
  if (set < 0) {
    crvLogOutput(checks.negative);
    return false;
  }
  if (static_cast<size_t>(set) >= sets) {
    crvLogOutput(checks.beyond);
    return false;
  }
  return true;
}

// Even with a quantity of 0 the set is added, empty, after the log line; a later sizing call fills
// it. The format is recomputed here because it depends on the number of sets.
template <typename T>
int32_t VertexStreams::appendSet(std::vector<StreamSet<T>>& sets, int32_t quantity, const char16_t* quantityName) {
  warnIfStatic();
  if (quantity == 0) crvLogOutput(quantityName);
  sets.emplace_back();
  Resize(sets.back(), quantity, false);
  computeFormat();
  return static_cast<int32_t>(sets.size() - 1);
}

void VertexStreams::setVerticesQuantity(int32_t n, bool keep) {
  warnIfStatic();
  if (n <= 0) return;
  // Refused before any member is written, so the quantity and the sets still agree after a
  // refusal.
  if (n > kMaxSetElements) {
    crvLogOutput(u"data");
    return;
  }
  m_verticesQuantity = n;
  // The whole new size counts as used; a caller that has filled less must lower it afterwards.
  m_usedVertices = n;
  for (auto& set : m_positionSets) Resize(set, n, keep);
  for (auto& set : m_normalSets) Resize(set, n, keep);
  for (auto& set : m_uvSets) Resize(set, n, keep);
  for (auto& set : m_boneNumberSets) Resize(set, n, keep);
  for (auto& set : m_colorSets) Resize(set, n, keep);
  m_changed = true;
}

void VertexStreams::setTrianglesQuantity(int32_t n, bool keep) {
  warnIfStatic();
  if (n <= 0) {
    crvLogOutput(u"nTriangles > 0");
    return;
  }
  if (n > kMaxSetElements) {
    crvLogOutput(u"data");
    return;
  }
  m_trianglesQuantity = n;
  m_usedTriangles = n;
  for (auto& set : m_triangleSets) Resize(set, n, keep);
  m_changed = true;
}

int32_t VertexStreams::addPositionsSet() { return appendSet(m_positionSets, m_verticesQuantity, u"VerticesQuantity"); }
int32_t VertexStreams::addNormalsSet() { return appendSet(m_normalSets, m_verticesQuantity, u"VerticesQuantity"); }
int32_t VertexStreams::addUVsSet() { return appendSet(m_uvSets, m_verticesQuantity, u"VerticesQuantity"); }
int32_t VertexStreams::addColorsSet() { return appendSet(m_colorSets, m_verticesQuantity, u"VerticesQuantity"); }
int32_t VertexStreams::addBoneNumbersSet() {
  return appendSet(m_boneNumberSets, m_verticesQuantity, u"VerticesQuantity");
}
int32_t VertexStreams::addTrianglesSet() {
  return appendSet(m_triangleSets, m_trianglesQuantity, u"TrianglesQuantity");
}

size_t VertexStreams::setsOf(Stream stream) const {
  switch (stream) {
    case Stream::Positions: return m_positionSets.size();
    case Stream::Normals: return m_normalSets.size();
    case Stream::UVs: return m_uvSets.size();
    case Stream::BoneNumbers: return m_boneNumberSets.size();
    case Stream::Colors: return m_colorSets.size();
    case Stream::Triangles: return m_triangleSets.size();
  }
  return 0;
}

// Unlike the edit and get accessors, a set index out of range is answered quietly, with no log
// line and no static warning.
bool VertexStreams::isSetDirty(Stream stream, size_t set) const {
  switch (stream) {
    case Stream::Positions: return IsDirty(m_positionSets, set);
    case Stream::Normals: return IsDirty(m_normalSets, set);
    case Stream::UVs: return IsDirty(m_uvSets, set);
    case Stream::BoneNumbers: return IsDirty(m_boneNumberSets, set);
    case Stream::Colors: return IsDirty(m_colorSets, set);
    case Stream::Triangles: return IsDirty(m_triangleSets, set);
  }
  return false;
}

const uint8_t* VertexStreams::setBytes(Stream stream, size_t set, size_t& elements) const {
  switch (stream) {
    case Stream::Positions: return BytesOf(m_positionSets, set, elements);
    case Stream::Normals: return BytesOf(m_normalSets, set, elements);
    case Stream::UVs: return BytesOf(m_uvSets, set, elements);
    case Stream::BoneNumbers: return BytesOf(m_boneNumberSets, set, elements);
    case Stream::Colors: return BytesOf(m_colorSets, set, elements);
    case Stream::Triangles: return BytesOf(m_triangleSets, set, elements);
  }
  elements = 0;
  return nullptr;
}

// Touches the set's mark only; the resource's changed flag is separate and is reset by
// clearChanged.
void VertexStreams::setSetDirty(Stream stream, size_t set, bool dirty) {
  switch (stream) {
    case Stream::Positions: MarkDirty(m_positionSets, set, dirty); break;
    case Stream::Normals: MarkDirty(m_normalSets, set, dirty); break;
    case Stream::UVs: MarkDirty(m_uvSets, set, dirty); break;
    case Stream::BoneNumbers: MarkDirty(m_boneNumberSets, set, dirty); break;
    case Stream::Colors: MarkDirty(m_colorSets, set, dirty); break;
    case Stream::Triangles: MarkDirty(m_triangleSets, set, dirty); break;
  }
}

void VertexStreams::computeFormat() {
  m_format = 0;
  if (m_positionSets.size() == 1) m_format |= kPosition1;
  static constexpr uint32_t kNormalBits[] = {kNormal1, kNormal2, kNormal3};
  static constexpr uint32_t kUvBits[] = {kUV1, kUV2, kUV3, kUV4, kUV5};
  // The set count picks the table entry: three normal sets take index 2, which is bit 8, and a
  // fourth leaves no normal bit. One position, three normal and one UV set give 1 + 8 + 16 = 25.
  // Triangle sets have no bit.
  if (!m_normalSets.empty() && m_normalSets.size() <= 3) m_format |= kNormalBits[m_normalSets.size() - 1];
  if (!m_uvSets.empty() && m_uvSets.size() <= 5) m_format |= kUvBits[m_uvSets.size() - 1];
  if (m_boneNumberSets.size() == 1) m_format |= kBoneNumbers1;
  if (m_colorSets.size() == 1) m_format |= kColor1;
}

void VertexStreams::copyStreamsTo(VertexStreams& other) const {
  // Called through the virtual setters, so the target's own override runs before its sets are
  // replaced below.
  other.setVerticesQuantity(m_verticesQuantity, true);
  other.setTrianglesQuantity(m_trianglesQuantity, true);
  other.m_positionSets = DirtyCopy(m_positionSets);
  other.m_normalSets = DirtyCopy(m_normalSets);
  other.m_uvSets = DirtyCopy(m_uvSets);
  other.m_boneNumberSets = DirtyCopy(m_boneNumberSets);
  other.m_colorSets = DirtyCopy(m_colorSets);
  other.m_triangleSets = DirtyCopy(m_triangleSets);
  // The copied sets are sized by these quantities, also when they are 0 (which the setters skip).
  other.m_verticesQuantity = m_verticesQuantity;
  other.m_trianglesQuantity = m_trianglesQuantity;
  // Written after the setters, which would have left the used counts equal to the full quantities.
  other.m_usedVertices = m_usedVertices;
  other.m_usedTriangles = m_usedTriangles;
  other.m_changed = true;
  other.computeFormat();
}

void VertexStreams::releaseStreams() {
  warnIfStatic();
  m_positionSets.clear();
  m_normalSets.clear();
  m_uvSets.clear();
  m_colorSets.clear();
  m_boneNumberSets.clear();
  m_triangleSets.clear();
  // Zeroed directly, because the setters ignore a count of 0.
  m_verticesQuantity = m_trianglesQuantity = 0;
  m_usedVertices = m_usedTriangles = 0;
  m_changed = true;
  computeFormat();
}

void VertexStreams::copyStreamLayoutTo(VertexStreams& other) const {
  other.setVerticesQuantity(m_verticesQuantity, true);
  other.setTrianglesQuantity(m_trianglesQuantity, true);
  // The adders append, so sets the target already has remain in front of the new ones. Each new
  // set takes the target's current quantity, which is why the sizing comes first.
  for (size_t k = 0; k < m_positionSets.size(); ++k) other.addPositionsSet();
  for (size_t k = 0; k < m_normalSets.size(); ++k) other.addNormalsSet();
  for (size_t k = 0; k < m_uvSets.size(); ++k) other.addUVsSet();
  for (size_t k = 0; k < m_boneNumberSets.size(); ++k) other.addBoneNumbersSet();
  for (size_t k = 0; k < m_colorSets.size(); ++k) other.addColorsSet();
  for (size_t k = 0; k < m_triangleSets.size(); ++k) other.addTrianglesSet();
  // Nothing is filled yet, and appendStreams starts writing at the used counts, so zero makes the
  // first append begin at element 0.
  other.m_usedVertices = 0;
  other.m_usedTriangles = 0;
  other.m_changed = true;
}

void VertexStreams::appendStreams(const VertexStreams& other, int32_t vertices, int32_t triangles) {
  // Both used counts are saved first, since the sizing calls below overwrite them.
  const int32_t a = m_usedVertices;
  const int32_t t = m_usedTriangles;
  const int32_t b = vertices;
  const int32_t u = triangles;
  // Sized from the used count, not the old quantity: with 200 vertices of which 50 are used,
  // appending 30 gives 80, and the unused tail is overwritten or dropped. keep must be true or the
  // existing vertices would be lost.
  setVerticesQuantity(a + b, true);
  setTrianglesQuantity(t + u, true);
  AppendElements(m_positionSets, other.m_positionSets, a, b);
  AppendElements(m_normalSets, other.m_normalSets, a, b);
  AppendElements(m_uvSets, other.m_uvSets, a, b);
  AppendElements(m_boneNumberSets, other.m_boneNumberSets, a, b);
  AppendElements(m_colorSets, other.m_colorSets, a, b);
  // The appended corners number the other's vertices from 0, which now start at `a`: with 100
  // used, corner (0, 1, 2) becomes (100, 101, 102). The sum is cut to 16 bits, so 65530 + 10 gives
  // 4.
  const auto offset = static_cast<uint16_t>(a);
  for (size_t k = 0; k < m_triangleSets.size() && k < other.m_triangleSets.size(); ++k) {
    auto& to = m_triangleSets[k].data;
    const auto& from = other.m_triangleSets[k].data;
    for (int32_t i = 0; i < u && static_cast<size_t>(i) < from.size() && static_cast<size_t>(t + i) < to.size(); ++i) {
      const crvTriangle16& corner = from[static_cast<size_t>(i)];
      to[static_cast<size_t>(t + i)] = {static_cast<uint16_t>(corner.a + offset),
                                        static_cast<uint16_t>(corner.b + offset),
                                        static_cast<uint16_t>(corner.c + offset)};
    }
    // Marked after the sizing, because Resize clears the mark of a set that held data.
    m_triangleSets[k].dirty = true;
  }
  m_usedVertices = a + b;
  m_usedTriangles = t + u;
  m_changed = true;
}

}  // namespace crv
