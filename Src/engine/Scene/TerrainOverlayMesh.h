#pragma once
// What the items laid on the terrain (control point ring, map border, strategic arrow, game
// border) share: the overlay mesh limit, the terrain height they drape their vertices on, and
// their vertex and parameter sets made by class id, as every engine mesh is.
// Rules: main thread.
#include <cstdint>

#include "engine/Core/Pointer.h"

namespace crv {

class GeometryNode;
class Item;
class Node1;
class Shader;
class Vertices;
class ShaderParametersSet;

// No overlay mesh holds more vertices or triangles than this: the indices are 16-bit and the
// renderer's overlay buffers are sized for it. A builder whose mesh would pass it builds the mesh
// with fewer, longer steps and logs one record.
inline constexpr int32_t kOverlayMeshLimit = 60000;

// The terrain height at (x, z) the meshes are laid on; by default the scene's extended terrain
// height (crvMain::getPointMapHeight_Ext); 0 without an engine. Tests pass a height field of their own.
using TerrainHeightFn = float (*)(float x, float z);
float SceneTerrainHeight(float x, float z);

// A new vertex set (class 24) or parameter set (class 40) from the engine's class factory; null
// without an engine or when the class makes something else (the stray object is freed).
Vertices* NewOverlayVertices();
ShaderParametersSet* NewOverlayParameters();

// Lays every used vertex of every position set on the terrain for a reference point p (the
// projected sprite's drape): vertex height = terrain height at (vertex x + p.x, vertex z + p.z)
// minus p.y.
void DrapeOnTerrain(Vertices& vertices, float px, float py, float pz, TerrainHeightFn height = &SceneTerrainHeight);

// A geometry node whose only body draws the vertices with the shader and parameters at the
// priority, up to the distance.
Pointer<GeometryNode> MakeOverlayGeometry(Vertices* vertices, Shader* shader, ShaderParametersSet* parameters,
                                          int32_t priority, float lodDistance);
// Hangs the geometry under a new scene node and installs the node as a root node tree of the
// item; returns the node.
Node1* InstallOverlayGeometry(Item& item, GeometryNode* geometry);

// An ARGB word as red, green, blue, alpha in 0..1.
struct OverlayColour {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;
};
OverlayColour ColourFromArgb(uint32_t argb);

}  // namespace crv
