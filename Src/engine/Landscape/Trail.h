#pragma once
// crv::Trail: a ground decal an effect leaves on the terrain (type code 11). On its first update
// the trail lays one textured rectangle (a crv::r_TrailBlock, L long and L wide, along its
// direction) where its node stands, bent over the terrain; the decal shows for the visible time,
// fades out over the fade time and then the trail takes itself out of the scene. All trails of one
// parameter set are drawn together by the shared mono geometry node "trails_mono_mesh" + that
// name, which the first of them makes; each trail appends its decal there every frame (fillMesh).
// An item's trail that shows for more than a second is frozen (its decal stays) until the item
// lets it go (hasPendingChildren), when it moves to the scene root and fades there.
// Rules: main thread; reference counted. The random direction is a cosmetic draw
// (engine/Core/CosmeticRandom.h), never the battle's.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Core/ClassIds.h"
#include "engine/Core/Pointer.h"
#include "engine/Landscape/r_TrailBlock.h"
#include "engine/Math/crvVec.h"
#include "engine/Scene/Nodes.h"
#include "engine/Landscape/MonoGeomNode.h"

namespace crv {

// The effect entry's description of a trail: its parameter set and shader names, the decal's
// length (width), its visible time (lifeTime) and fade time (dieTime).
struct r_TrailDesc {
  static constexpr const char* kTypeName = "struct crv::r_TrailDesc";
  void serialize(kv::Archive& ar);

  std::u16string shaderParams;
  std::u16string shaderName;
  float width = 0.0f;
  float lifeTime = 0.0f;
  float dieTime = 0.0f;
};

class Trail : public Node1, public MonoGeomMember {
 public:
  static constexpr const char* kTypeName = "class crv::Trail";
  // The name prefix of the shared mono geometry nodes.
  static constexpr const char16_t* kMonoNodePrefix = u"trails_mono_mesh";
  // What a trail starts with, and goes back to when a load fails.
  static constexpr float kStartFadeReference = 2500.0f;
  static constexpr crvVec3 kStartDirection{0.0f, 0.0f, 1.0f};

  Trail();
  ~Trail() override;

  // False at once when not enabled or without a description. Otherwise keeps the description and
  // the direction (the given one, else a random horizontal one), finds or makes the mono node of
  // its parameter set and joins it; the result tells whether there is one.
  bool init(const r_TrailDesc* params, bool enabled, const crvVec3* direction);
  // The decal's length.
  float size() const { return m_params.width; }
  bool initialised() const { return m_monoNode != nullptr; }
  const r_TrailDesc& params() const { return m_params; }
  const crvVec3& direction() const { return m_direction; }
  MonoGeomNode* monoNode() const { return m_monoNode.get(); }
  const std::vector<std::unique_ptr<r_TrailBlock>>& blocks() const { return m_blocks; }
  bool frozen() const { return m_frozen; }
  bool laid() const { return m_laid; }
  int32_t totalVertices() const { return m_totalVertices; }
  int32_t totalTriangles() const { return m_totalTriangles; }
  const crvVec3& lastPosition() const { return m_lastPosition; }
  float fadeReference() const { return m_fadeReference; }
  bool layOnce() const { return m_layOnce; }

  // The node's update, then (unless frozen or without a mono node) advance; a trail whose last
  // decal died leaves its mono node and asks the scene to remove it.
  void update(float time, float elapsed, SceneManager* manager) override;
  // Lays the decal on the first call, runs every block's fade by `elapsed` and drops dead ones;
  // an item's trail with a visible time above 1 becomes frozen.
  void advance(float elapsed);
  // Appends the live blocks behind the buffer's used vertices and triangles.
  void fillMesh(Vertices& vertices) override;
  // Unfreezes; a trail with a decal left keeps living at the scene root (true when it took itself
  // out of its parent).
  bool hasPendingChildren() override;
  void dispose() override;
  void disposeChildren() override;

  // The description, the blocks, the mono node (by reference), the counts, the last block's end,
  // the direction and whether a block is still to be laid. A load joins the mono node (when it is
  // read already; one read later takes the trail from its own member list) and counts the blocks'
  // vertices and indices again. A null block is dropped (logged); a load that fails keeps nothing
  // it read (logged): no description, no blocks, nothing to lay, no mono node.
  void serialize(kv::Archive& ar) override;

 protected:
  void joinedMonoNode(MonoGeomNode& node) override { m_monoNode = &node; }

 private:
  void leaveMonoNode();
  void dropBlocks();

  r_TrailDesc m_params;
  std::vector<std::unique_ptr<r_TrailBlock>> m_blocks;
  Pointer<MonoGeomNode> m_monoNode;
  float m_fadeReference = kStartFadeReference;
  int32_t m_totalVertices = 0;
  int32_t m_totalTriangles = 0;
  crvVec3 m_lastPosition;
  crvVec3 m_direction = kStartDirection;
  bool m_layOnce = false;
  bool m_frozen = false;
  // Whether the decal was laid: the trail lays exactly one.
  bool m_laid = false;
};

}  // namespace crv
