#pragma once
// tOkopItem: the trench item, an engine item for dug-in positions. What makes a model a trench is
// the naming of its vertices: a name with "_okop" marks the trench body, "_parapet" the parapet and
// "h_map" the geometry stamped into the height map. Each such body gets a private copy of its
// vertices when the item receives its node tree, and every placement bends the copies so that each
// vertex keeps its height relative to the terrain under it ("NoVertAdjust" stops that). A trench
// never tilts: its rotation is reduced to a turn about the vertical.
// Levelled damaging items hold trench items as levels (crv::TrenchLevel) and may lend them their
// collector.
// Rules: main thread; reference counted. Display-only: nothing here feeds the battle.
#include <cstdint>
#include <vector>

#include "engine/Core/Pointer.h"
#include "engine/Math/crvMatrix.h"
#include "engine/Math/crvVec.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/TrenchLevel.h"

namespace crv {
class Node1;
class Vertices;
}  // namespace crv

// The terrain conformation of a trench part: each source vertex (x, y, z) of the item's local
// frame becomes (x, h - p.y + y, z) in the target, h being the terrain height under the vertex
// placed by the transform; min and max restart at (12000, ...) / (-12000, ...) and then hold the
// box of the written vertices. Nothing without a source or a target.
void ConformVerticesToGround(const crvVec3* source, crvVec3* target, const crvMat34& transform, const crvVec3& p,
                             int32_t count, crvVec3& min, crvVec3& max);

class tOkopItem : public crv::Item, public crv::TrenchLevel {
 public:
  static constexpr const char* kTypeName = "class tOkopItem";

  // m_flags.
  static constexpr uint32_t OKOP_FLAG_TRENCH_PRIORITY = 1;
  static constexpr uint32_t OKOP_FLAG_NO_VERT_ADJUST = 2;
  // Part kinds.
  static constexpr int32_t OKOP_PART_HMAP = 1;
  static constexpr int32_t OKOP_PART_OKOP = 2;
  static constexpr int32_t OKOP_PART_PARAPET = 4;
  // The render priority a trench body takes with OKOP_FLAG_TRENCH_PRIORITY (EN_PRIOR_TRANSH).
  static constexpr int32_t kTrenchPriority = 1;

  // One conformed body: its kind, the shared source vertices and the item's own copy, which the
  // body holds.
  struct Part {
    int32_t kind = 0;
    crv::Pointer<crv::Vertices> source;
    crv::Pointer<crv::Vertices> copy;
  };

  // Made by class name (a saved scene) with the trench priority.
  tOkopItem() : tOkopItem(true) {}
  // CreateOkopItem asks for the trench priority, CreateAsOkopItem does not.
  explicit tOkopItem(bool trenchPriority);
  ~tOkopItem() override;

  // The item as a trench item, or null (also for null).
  static tOkopItem* from(crv::Item* item) { return dynamic_cast<tOkopItem*>(item); }

  // ---- Slots ----
  // The base installs the tree; then every marked body gets its copy, and the distance fade goes.
  void insertNodesTree(crv::Node1* root) override;
  // The base, then the parts conformed at the position, then the trench node placed.
  void setPosition(const crvVec3& position) override;
  // The rotation reduced to a turn about the vertical, the base, then the parts conformed at the
  // transform's translation.
  void setTransform(const crvMat34& transform) override;
  // The rotation reduced to a turn about the vertical, the base, then the trench node placed.
  void setRotation(const crvMat33& rotation) override;
  // "NoVertAdjust" (exact) sets or clears OKOP_FLAG_NO_VERT_ADJUST; other names go to the base.
  void SetBoolProperty(const char* name, bool value) override;
  // The item part as "BaseClass", then m_flags, both bounds and the trench node (a typed object
  // reference, null allowed).
  void serialize(kv::Archive& ar) override;

  // crv::TrenchLevel.
  void setTransformBorrowing(const crvMat34& transform, crv::GeomNodeCollector* borrowed) override {
    withCollector(borrowed, [&] { setTransform(transform); });
  }
  void setRotationBorrowing(const crvMat33& rotation, crv::GeomNodeCollector* borrowed) override {
    withCollector(borrowed, [&] { setRotation(rotation); });
  }

  uint32_t flags() const { return m_flags; }
  const std::vector<Part>& parts() const { return m_parts; }
  const crvVec3& boundsMin() const { return m_boundsMin; }
  const crvVec3& boundsMax() const { return m_boundsMax; }
  crv::Node1* trenchNode() const { return m_trenchNode.get(); }

 private:
  // Every level-0 body of the function lists' geometry with a marked vertices name gets its copy.
  void collectParts();
  // A copy of the source made and listed unless the source already is this kind's copy; null
  // when nothing was made.
  crv::Vertices* makePartCopy(crv::Vertices* source, int32_t kind);
  // Conforms every part's copy to the terrain at the item's position p.
  void adjustVertices(const crvVec3& p);
  // The item's world transform on the trench node, when there is one.
  void placeTrenchNode();

  template <class Call>
  void withCollector(crv::GeomNodeCollector* borrowed, Call&& call) {
    if (collector() != nullptr) {
      call();
      return;
    }
    if (borrowed == nullptr) return;
    // The lender keeps its reference throughout: the collector outlives the call.
    setCollector(borrowed);
    call();
    setCollector(nullptr);
  }

  uint32_t m_flags = 0;
  std::vector<Part> m_parts;
  // Saved; the box of the last part conformed (nothing else reads it).
  crvVec3 m_boundsMin{-10.0f, -10.0f, -10.0f};
  crvVec3 m_boundsMax{10.0f, 10.0f, 10.0f};
  // Set only by a load; held so that it cannot dangle.
  crv::Pointer<crv::Node1> m_trenchNode;
};
