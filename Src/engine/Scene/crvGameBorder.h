#pragma once
// crv::crvGameBorder: a textured band of constant width laid on the terrain along a curve of cubic
// ground segments, clipped to the map rectangle; the boundary of the playable zone. The band is cut
// into pieces of about 200 units of curve, each its own mesh, scene node and visibility distance;
// its shader gets the fade distances "GameBorderDistance1" and "GameBorderDistance2" as they are
// when the piece is built.
// Rules: main thread. No per-frame work; archived as its item part only.
#include <string>
#include <vector>

#include "engine/Core/Pointer.h"
#include "engine/Math/crvCubicSpline.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/TerrainOverlayMesh.h"

namespace crv {

class crvGameBorder : public Item {
 public:
  static constexpr const char* kTypeName = "class crv::crvGameBorder";
  // The engine object factory's name of the class.
  static constexpr const char* kFactoryName = "crvGameBorder";
  static constexpr const char16_t* kShader = u"data/shaders/GameBorder.fx";
  static constexpr float kPieceLength = 200.0f;
  static constexpr int32_t kRenderPriority = 13;  // EN_PRIOR_SELECTION_BASE

  // A new border built from the segments, or null (nothing made) when it cannot be built: an
  // empty segment list has no curve to follow.
  static Pointer<crvGameBorder> Create(const std::vector<crvCubicSpline2>& segments, const std::u16string& texture,
                                       float width, float textureLength, TerrainHeightFn height = &SceneTerrainHeight);
  // Builds every piece (a piece whose shader cannot be had is left out) and sets the item flags
  // 0x2 and 0x8. False, with one log record, for an empty segment list.
  bool build(const std::vector<crvCubicSpline2>& segments, const std::u16string& texture, float width,
             float textureLength, TerrainHeightFn height = &SceneTerrainHeight);
  // One piece from (first, a) to (last, b); v runs on from piece to piece. True when it made its
  // geometry or had no rows; false without a shader or a vertex set.
  bool buildPiece(const std::vector<crvCubicSpline2>& segments, size_t first, size_t last, float a, float b,
                  const std::u16string& texture, float halfWidth, float textureLength, float& v,
                  TerrainHeightFn height);
  // Keeps a curve point inside the map (read by build) and bends the direction along the map edge;
  // without a map extent (no height map installed) the point and direction stay as they are.
  static void clampToMap(crvVec2& point, crvVec2& direction);
  // The map size the clamping uses (x extent, z extent), shared by every border.
  static void setMapSize(float x, float z);
};

}  // namespace crv
