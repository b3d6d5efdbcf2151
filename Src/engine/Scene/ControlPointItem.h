#pragma once
// crv::ControlPointItem: a control point of the battle in the scene: a flagstaff and a flag (two
// items of their own, made by their entity scripts) and a flat ring draped 0.5 above the terrain
// whose outer edge marks the capture radius. The ring's shader gets two owner colours, the capture
// progress and a highlight level (constants 0, 1 and 2 of its parameter set).
// Rules: main thread. The item does not own the flagstaff and flag: they live in the scene.
#include <cstdint>

#include "engine/Core/Pointer.h"
#include "engine/Math/crvVec.h"
#include "engine/Scene/ControlPointHeights.h"
#include "engine/Scene/ControlPointRing.h"
#include "engine/Scene/Item.h"

namespace crv {

class GeometryBody;

class ControlPointItem : public Item {
 public:
  static constexpr const char* kTypeName = "class crv::ControlPointItem";
  static constexpr const char* kFlagstaffScript =
      "Data/Models/MilitaryEnvironment/mle016_Flagstaff/mle016_FlagstaffEntity.lua";
  static constexpr const char* kFlagScript = "Data/Models/MilitaryEnvironment/mle016_Flag/mle016_FlagEntity.lua";
  static constexpr const char16_t* kRingShader = u"data/shaders/ControlPoint_radius.fx";
  static constexpr const char16_t* kRingTexture = u"Data/GUI/Game/3D/ControlPoint_radius.dds";
  static constexpr int32_t kRingPriority = 10;  // EN_PRIOR_BILLBOARD

  // Builds the ring, then loads the flagstaff and the flag and puts both into the scene (the flag
  // hidden). False when the ring gets no shader or an entity script leaves no global "item"; then
  // neither sub-item is left in the scene.
  bool init(float radius, TerrainHeightFn height = &SceneTerrainHeight);
  // Constants 0 and 1 from the ARGB colours, 2.x = 4 x progress.
  void setRingColors(uint32_t colorA, uint32_t colorB, float progress);
  // Constant 2.y = 0.5, 2.z = level.
  void setRingHighlight(float level);
  // A null or empty texture hides the flag; otherwise it shows it with that texture at the height
  // of the fraction between 8.0 (0) and FLAG_TOP_HEIGHT (1).
  void setFlag(const char16_t* texture, float fraction);
  // Rebuilds the ring for a new radius, keeping its constants.
  void setRadius(float radius);
  // Places the item on the ground at (p.x, p.z) (the given height is ignored), drapes the ring and
  // moves the flagstaff there and the flag to its height above it.
  void setPosition(const crvVec3& p) override;
  // Only the translation counts: the point never turns.
  void setTransform(const crvMat34& transform) override;
  // The flagstaff and the flag carry the same user data.
  void setUserData(void* data) override;
  // The flag and the flagstaff leave the scene with the point.
  void removeFromScene(SceneManager* manager, bool keepGeometry) override;
  // Drapes the ring for a position: every ring vertex 0.5 above the terrain under it.
  void setRingPosition(const crvVec3& p);

  float radius() const { return m_radius; }
  float flagHeight() const { return m_flagHeight; }
  int32_t innerTriangleCount() const { return m_innerTriangleCount; }
  const crvVec3& position() const { return getTransform().translation; }
  Node1* ringNode() const { return m_ringNode.get(); }
  GeometryBody* ringBody() const;
  Item* flagstaff() const { return m_flagstaff.get(); }
  Item* flag() const { return m_flag.get(); }
  bool flagHidden() const;

 private:
  bool buildRing();
  // Runs an entity script and takes the item it leaves in the global "item" (cleared again).
  static Pointer<Item> LoadEntity(const char* script);
  GeometryNode* flagGeometry() const;

  Pointer<Node1> m_ringNode;
  Pointer<Item> m_flagstaff;
  Pointer<Item> m_flag;
  int32_t m_innerTriangleCount = 0;
  float m_flagHeight = 0.0f;
  float m_radius = 0.0f;
  TerrainHeightFn m_height = &SceneTerrainHeight;
};

}  // namespace crv
