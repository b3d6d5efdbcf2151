#pragma once
// crv::VertexStreams: the in-memory stream sets of a vertices resource: position, normal, UV,
// colour and triangle-index sets, each a list of sets sized by the resource's vertex or triangle
// quantity, with the used counts the back end draws. Code that builds meshes (the items laid on the
// terrain, wires, sprites) sizes the resource, adds the sets it needs, writes them through the
// edit accessors and reads them back through the get accessors. Uploading to a device is the back
// end's; the headless one keeps the data in memory only.
// Rules: main thread. A set index outside its list gives null from the accessors and reports the
// failed check ("positions_set >= 0", "positions_set < (int)positions.size()") to the engine log.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Math/crvVec.h"

namespace kv {
class Archive;
}  // namespace kv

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

  // VA_ bits of the sets present (one position set 1; normals 2, 4, 8; UVs 16..256; one bone-number
  // set 512; one colour set 1024). At most one normal and one UV bit; a count outside the table
  // gives no bit.
  static constexpr uint32_t kPosition1 = 1;
  static constexpr uint32_t kNormal1 = 2;
  static constexpr uint32_t kNormal2 = 4;
  static constexpr uint32_t kNormal3 = 8;
  static constexpr uint32_t kUV1 = 16;
  static constexpr uint32_t kUV2 = 32;
  static constexpr uint32_t kUV3 = 64;
  static constexpr uint32_t kUV4 = 128;
  static constexpr uint32_t kUV5 = 256;
  static constexpr uint32_t kBoneNumbers1 = 512;
  static constexpr uint32_t kColor1 = 1024;
  // Elements one set may hold: a larger quantity reports "data" and changes nothing (16-bit
  // indices never reach past 65,536 vertices; the bound keeps a hostile count from sizing memory).
  // Every set holds its quantity's elements.
  static constexpr int32_t kMaxSetElements = 1 << 24;

  VertexStreams() = default;
  virtual ~VertexStreams() = default;
  VertexStreams(const VertexStreams&) = delete;
  VertexStreams& operator=(const VertexStreams&) = delete;

  int32_t GetVerticesQuantity() const { return m_verticesQuantity; }
  int32_t GetTrianglesQuantity() const { return m_trianglesQuantity; }
  // Sizes every vertex set (index sets: every index set) to n, keeping the first elements when
  // `keep` is set; the used count becomes n. A count that is not positive changes nothing (for
  // triangles it logs "nTriangles > 0").
  // Virtual, as the adders below: a back end gives up the device buffers of the sets first.
  virtual void setVerticesQuantity(int32_t n, bool keep);
  virtual void setTrianglesQuantity(int32_t n, bool keep);
  virtual void setUsedVertices(int32_t n) { m_usedVertices = n; }
  int32_t getUsedVertices() const { return m_usedVertices; }
  void setUsedTriangles(int32_t n) {
    warnIfStatic();
    m_usedTriangles = n;
  }
  int32_t getUsedTriangles() const { return m_usedTriangles; }

  // Each appends a set sized to the current quantity and returns its index.
  virtual int32_t addPositionsSet();
  virtual int32_t addNormalsSet();
  virtual int32_t addUVsSet();
  virtual int32_t addColorsSet();
  virtual int32_t addBoneNumbersSet();
  virtual int32_t addTrianglesSet();

  // Writable element arrays (they mark the set dirty and the resource changed) and read-only ones;
  // null for a set that does not exist.
  crvVec3* editPosition(int32_t set) { return Edit(m_positionSets, set, kPositionChecks); }
  crvVec3* editNormal(int32_t set) { return Edit(m_normalSets, set, kNormalChecks); }
  crvVec2* editUV(int32_t set) { return Edit(m_uvSets, set, kUVChecks); }
  uint32_t* editColor(int32_t set) { return Edit(m_colorSets, set, kColorChecks); }
  int32_t* editBoneNumbers(int32_t set) { return Edit(m_boneNumberSets, set, kBoneNumberChecks); }
  crvTriangle16* editTriangle(int32_t set) { return Edit(m_triangleSets, set, kTriangleChecks); }
  const crvVec3* getPosition(int32_t set) const { return Get(m_positionSets, set, kPositionChecks); }
  const crvVec3* getNormal(int32_t set) const { return Get(m_normalSets, set, kNormalChecks); }
  const crvVec2* getUV(int32_t set) const { return Get(m_uvSets, set, kUVChecks); }
  const uint32_t* getColor(int32_t set) const { return Get(m_colorSets, set, kColorChecks); }
  const int32_t* getBoneNumbers(int32_t set) const { return Get(m_boneNumberSets, set, kBoneNumberChecks); }
  const crvTriangle16* getTriangle(int32_t set) const { return Get(m_triangleSets, set, kTriangleChecks); }

  // Set 0 of a stream read without the static warning, for readers that change nothing (bounds,
  // stamping, clipping); null without one. Each holds the stream's quantity of elements.
  const crvVec3* peekPosition() const { return m_positionSets.empty() ? nullptr : m_positionSets[0].data.data(); }
  const int32_t* peekBoneNumbers() const {
    return m_boneNumberSets.empty() ? nullptr : m_boneNumberSets[0].data.data();
  }
  const crvTriangle16* peekTriangles() const {
    return m_triangleSets.empty() ? nullptr : m_triangleSets[0].data.data();
  }

  size_t positionSets() const { return m_positionSets.size(); }
  size_t normalSets() const { return m_normalSets.size(); }
  size_t uvSets() const { return m_uvSets.size(); }
  size_t colorSets() const { return m_colorSets.size(); }
  size_t boneNumberSets() const { return m_boneNumberSets.size(); }
  size_t triangleSets() const { return m_triangleSets.size(); }
  uint32_t streamFormat() const { return m_format; }
  // Recomputes the VA_ mask from the numbers of sets.
  void computeFormat();
  bool changed() const { return m_changed; }
  void clearChanged() { m_changed = false; }
  // Whether set `set` of a stream has been written since the back end last uploaded it; false for
  // a set that does not exist.
  bool positionSetDirty(int32_t set) const { return Dirty(m_positionSets, set); }
  bool triangleSetDirty(int32_t set) const { return Dirty(m_triangleSets, set); }

  // ---- The device view: each stream's sets as the bytes a back end uploads.
  enum class Stream : uint8_t { Positions, Normals, UVs, BoneNumbers, Colors, Triangles };
  static constexpr size_t kStreamCount = 6;
  // Bytes one element takes on the device: 12 for positions and normals, 8 for UVs, 4 for bone
  // numbers and colours, 6 for a triangle (three 16-bit corners).
  static constexpr uint32_t elementBytes(Stream stream) {
    constexpr uint32_t kBytes[kStreamCount] = {12, 12, 8, 4, 4, 6};
    return kBytes[static_cast<size_t>(stream)];
  }
  size_t setsOf(Stream stream) const;
  // Whether a set of the stream is marked dirty; false for a set that does not exist.
  bool isSetDirty(Stream stream, size_t set) const;

 protected:
  // Called first by every operation that changes the counts or the sets or hands out set data;
  // a resource that must not change says so there.
  virtual void warnIfStatic() const {}
  // The other's counts and sets become deep copies of these (every copied set dirty); the used
  // counts follow, `changed` is set and the format recomputed.
  void copyStreamsTo(VertexStreams& other) const;
  // The other gets these quantities and as many (empty) sets per stream; used counts 0.
  void copyStreamLayoutTo(VertexStreams& other) const;
  // Drops every set and zeroes the counts (a resource read again starts empty).
  void releaseStreams();
  // Appends the other's first `vertices` and `triangles` behind these used ones (corners offset by
  // the used vertices, in 16-bit arithmetic); the caller has checked the formats and the sizes.
  void appendStreams(const VertexStreams& other, int32_t vertices, int32_t triangles);
  // The back end's upload: one set's elements as bytes (null and 0 for a set that does not exist
  // or holds nothing), read without the static warning; and its dirty mark. A set that does not
  // exist is ignored.
  const uint8_t* setBytes(Stream stream, size_t set, size_t& elements) const;
  void setSetDirty(Stream stream, size_t set, bool dirty);
  void markChanged() { m_changed = true; }
  // The saved form of the quantities, used counts and sets (VertexStreams_archive.cpp). A load
  // that fails leaves no sets; one that succeeds marks every set dirty.
  void serializeStreams(kv::Archive& ar);

 private:
  // The two texts of a stream's set-index check: negative, not below the list size.
  struct SetChecks {
    const char16_t* negative;
    const char16_t* beyond;
  };
  static constexpr SetChecks kPositionChecks{u"positions_set >= 0", u"positions_set < (int)positions.size()"};
  static constexpr SetChecks kNormalChecks{u"normals_set >= 0", u"normals_set < (int)normals.size()"};
  static constexpr SetChecks kUVChecks{u"UV_set >= 0", u"UV_set < (int)UVs.size()"};
  static constexpr SetChecks kColorChecks{u"colors_set >= 0", u"colors_set < (int)colors.size()"};
  static constexpr SetChecks kBoneNumberChecks{u"bone_number_set >= 0",
                                               u"bone_number_set < (int)bonenumbers.size()"};
  static constexpr SetChecks kTriangleChecks{u"triangles_set >= 0", u"triangles_set < (int)indices.size()"};
  // Reports the failed check of a set index; true when the index is inside the list.
  static bool CheckSet(int32_t set, size_t sets, const SetChecks& checks);

  template <typename T>
  T* Edit(std::vector<StreamSet<T>>& sets, int32_t set, const SetChecks& checks) {
    warnIfStatic();
    if (!CheckSet(set, sets.size(), checks)) return nullptr;
    sets[static_cast<size_t>(set)].dirty = true;
    m_changed = true;
    return sets[static_cast<size_t>(set)].data.data();
  }
  template <typename T>
  const T* Get(const std::vector<StreamSet<T>>& sets, int32_t set, const SetChecks& checks) const {
    warnIfStatic();
    if (!CheckSet(set, sets.size(), checks)) return nullptr;
    return sets[static_cast<size_t>(set)].data.data();
  }
  template <typename T>
  static bool Dirty(const std::vector<StreamSet<T>>& sets, int32_t set) {
    return set >= 0 && static_cast<size_t>(set) < sets.size() && sets[static_cast<size_t>(set)].dirty;
  }
  // Appends a set sized to the quantity (logging the quantity's name when it is 0); defined and
  // used in VertexStreams.cpp only.
  template <typename T>
  int32_t appendSet(std::vector<StreamSet<T>>& sets, int32_t quantity, const char16_t* quantityName);

  int32_t m_verticesQuantity = 0;
  int32_t m_trianglesQuantity = 0;
  int32_t m_usedVertices = 0;
  int32_t m_usedTriangles = 0;
  std::vector<StreamSet<crvVec3>> m_positionSets;
  std::vector<StreamSet<crvVec3>> m_normalSets;
  std::vector<StreamSet<crvVec2>> m_uvSets;
  std::vector<StreamSet<uint32_t>> m_colorSets;
  std::vector<StreamSet<int32_t>> m_boneNumberSets;
  std::vector<StreamSet<crvTriangle16>> m_triangleSets;
  bool m_changed = true;
  uint32_t m_format = 0;
};

}  // namespace crv
