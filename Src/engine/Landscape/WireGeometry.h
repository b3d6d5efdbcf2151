#pragma once
// What the two wire nodes (engine/Landscape/crvWireNode.h, crvPhysWireNode.h) share to be drawn:
// their shader found or loaded, their parameter set, and one geometry node of one body attached
// to the wire node.
// Rules: main thread.
#include "engine/Core/Pointer.h"

namespace crv {

class GeometryNode;
class Node1;
class Shader;
class ShaderParametersSet;
class Vertices;

// The renderer's shader of that name, else loaded; null without a renderer or a shader.
Shader* FindOrLoadWireShader(const char16_t* name);
// A parameter set (class 40) with the normal map "Data/dummy/wire_n.dds" and the colour vector
// (0, 0, 0, 0); null without an engine.
Pointer<ShaderParametersSet> NewWireParameters();
// A geometry node whose one body draws the vertices with the shader and parameters up to 1000
// units, attached rigidly to the node; the node and its geometry take the object flags 10.
GeometryNode* AttachWireGeometry(Node1& node, Vertices* vertices, Shader* shader, ShaderParametersSet* parameters);

}  // namespace crv
