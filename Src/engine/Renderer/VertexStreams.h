#pragma once
// crv::VertexStreams: the in-memory stream sets of a vertices resource: position, normal, UV,
// colour and triangle-index sets, each a list of sets sized by the resource's vertex or triangle
// quantity, with the used counts the back end draws. Code that builds meshes (the items laid on the
// terrain, wires, sprites) sizes the resource, adds the sets it needs, writes them through the
// edit accessors and reads them back through the get accessors. Uploading to a device is the back
// end's; the headless one keeps the data in memory only.
// Rules: main thread. A set index outside its list gives null from the accessors.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Math/crvVec.h"

namespace crv {

// One triangle's three corners as vertex numbers (16-bit indices).
struct crvTriangle16 {
  uint16_t a = 0;
  uint16_t b = 0;
  uint16_t c = 0;
  friend bool operator==(const crvTriangle16&, const crvTriangle16&) = default;
};

class VertexStreams {
 public:
  // One set of one stream; `dirty` marks a change since the back end last uploaded it.
  template <typename T>
  struct StreamSet {
    std::vector<T> data;
    bool dirty = false;
  };

  // VA_ bits of the sets present (one position set 1; normals 2, 4, 8; UVs 16..256; colours 1024).
  static constexpr uint32_t kPosition1 = 1;
  static constexpr uint32_t kColor1 = 1024;

  int32_t GetVerticesQuantity() const { return m_verticesQuantity; }
  int32_t GetTrianglesQuantity() const { return m_trianglesQuantity; }
  // Sizes every vertex set (index sets: every index set) to n, keeping the first elements when
  // `keep` is set; the used count becomes n. A count that is not positive changes nothing (for
  // triangles it logs "nTriangles > 0").
  void setVerticesQuantity(int32_t n, bool keep);
  void setTrianglesQuantity(int32_t n, bool keep);
  void setUsedVertices(int32_t n) { m_usedVertices = n; }
  int32_t getUsedVertices() const { return m_usedVertices; }
  void setUsedTriangles(int32_t n) { m_usedTriangles = n; }
  int32_t getUsedTriangles() const { return m_usedTriangles; }

  // Each appends a set sized to the current quantity and returns its index.
  int32_t addPositionsSet();
  int32_t addNormalsSet();
  int32_t addUVsSet();
  int32_t addColorsSet();
  int32_t addTrianglesSet();

  // Writable element arrays (they mark the set dirty and the resource changed) and read-only ones;
  // null for a set that does not exist.
  crvVec3* editPosition(int32_t set) { return Edit(m_positionSets, set); }
  crvVec3* editNormal(int32_t set) { return Edit(m_normalSets, set); }
  crvVec2* editUV(int32_t set) { return Edit(m_uvSets, set); }
  uint32_t* editColor(int32_t set) { return Edit(m_colorSets, set); }
  crvTriangle16* editTriangle(int32_t set) { return Edit(m_triangleSets, set); }
  const crvVec3* getPosition(int32_t set) const { return Get(m_positionSets, set); }
  const crvVec3* getNormal(int32_t set) const { return Get(m_normalSets, set); }
  const crvVec2* getUV(int32_t set) const { return Get(m_uvSets, set); }
  const uint32_t* getColor(int32_t set) const { return Get(m_colorSets, set); }
  const crvTriangle16* getTriangle(int32_t set) const { return Get(m_triangleSets, set); }

  size_t positionSets() const { return m_positionSets.size(); }
  size_t normalSets() const { return m_normalSets.size(); }
  size_t uvSets() const { return m_uvSets.size(); }
  size_t colorSets() const { return m_colorSets.size(); }
  size_t triangleSets() const { return m_triangleSets.size(); }
  uint32_t streamFormat() const { return m_format; }
  bool changed() const { return m_changed; }
  void clearChanged() { m_changed = false; }

 private:
  template <typename T>
  T* Edit(std::vector<StreamSet<T>>& sets, int32_t set) {
    if (set < 0 || static_cast<size_t>(set) >= sets.size()) return nullptr;
    sets[static_cast<size_t>(set)].dirty = true;
    m_changed = true;
    return sets[static_cast<size_t>(set)].data.data();
  }
  template <typename T>
  static const T* Get(const std::vector<StreamSet<T>>& sets, int32_t set) {
    if (set < 0 || static_cast<size_t>(set) >= sets.size()) return nullptr;
    return sets[static_cast<size_t>(set)].data.data();
  }
  // Appends a set sized to the quantity (logging the quantity's name when it is 0); defined and
  // used in VertexStreams.cpp only.
  template <typename T>
  int32_t appendSet(std::vector<StreamSet<T>>& sets, int32_t quantity, const char16_t* quantityName);
  void computeFormat();

  int32_t m_verticesQuantity = 0;
  int32_t m_trianglesQuantity = 0;
  int32_t m_usedVertices = 0;
  int32_t m_usedTriangles = 0;
  std::vector<StreamSet<crvVec3>> m_positionSets;
  std::vector<StreamSet<crvVec3>> m_normalSets;
  std::vector<StreamSet<crvVec2>> m_uvSets;
  std::vector<StreamSet<uint32_t>> m_colorSets;
  std::vector<StreamSet<crvTriangle16>> m_triangleSets;
  bool m_changed = true;
  uint32_t m_format = 0;
};

}  // namespace crv
