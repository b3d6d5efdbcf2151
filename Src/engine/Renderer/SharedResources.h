#pragma once
// The look-ups every procedural mesh makes before it builds: a shared vertex set, a shader and a
// shader parameter set by name, each found in the live renderer first and made only when missing.
// Rules: main thread. Null without a renderer or when the class-id factory makes no object of the
// asked kind (the factory logs its own text); names are copied, never kept.
#include "engine/Renderer/RendererResources.h"

namespace crv {

// A new vertex set (class id 24, the back end's class), not registered by any name.
Vertices* NewVertices();
// A new shader parameter set (class id 40), not registered by any name.
ShaderParametersSet* NewParametersSet();
// The renderer's vertex set of that name; otherwise a new one the renderer keeps under the name
// (isNew tells which). A null name always makes a new, unnamed set.
Vertices* FindOrNewVertices(const char16_t* name, bool& isNew);
// The renderer's shader of that name, else the one it loads from the file of that name.
Shader* FindOrLoadShader(const char16_t* name);
// The renderer's parameter set of that name, else a new one registered under the name.
ShaderParametersSet* FindOrNewParametersSet(const char16_t* name, bool& isNew);

}  // namespace crv
