#pragma once
// The map border: a textured band laid on the terrain along the four edges of the map rectangle,
// 8 pieces per edge, each a terrain strip (engine/Scene/TerrainStrip.h) with its own geometry
// node under a scene node of the item. A piece's vertices lie in its own space; its geometry
// node's offset transform carries them to the piece's centre, lifted by the border's height. Every border of one texture shares the named parameter set
// "LINE_SPS_<texture>", whose colour vector keeps the visibility distance of the border that made
// it; the material is "border.msd".
// Rules: main thread.
#include "engine/Core/Pointer.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Scene/TerrainOverlayMesh.h"

namespace crv {

// The controller name the item-controller manager gives the border's controller.
inline constexpr const char16_t* kMapBorderControllerName = u"map_border_controller";
inline constexpr int32_t kMapBorderPiecesPerEdge = 8;

// Builds the border's item (flags 0x2 and 0x8 set, not yet in the scene). Null, with the
// assertion records "shps && \"NO ShaderParametersSet for BORDER\"" and/or
// "sh && \"NO Shader for BORDER\"", when the parameter set or the material cannot be had. A piece
// whose geometry cannot be made is left out.
Pointer<Item> BuildMapBorderItem(const MapBorderRecord& border, TerrainHeightFn height = &SceneTerrainHeight);

// The shared parameter set's name for a texture (any length).
std::u16string MapBorderParametersName(const std::u16string& texture);

}  // namespace crv
