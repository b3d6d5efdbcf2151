#pragma once
// What every device back end does alike over its own resource containers: a texture replaced in
// the shaders that hold it (every effect of the pool is told; each swaps its own slots), and the
// two statistics texts of the console's resource report and of a shader reload.
// Rules: main thread.
#include <cstdint>

#include "engine/Renderer/ResourcesContainer.h"
#include "engine/Renderer/Shader.h"
#include "engine/Renderer/Texture.h"
#include "engine/Renderer/Vertices.h"

namespace crv {

// Every pooled effect takes `newTexture` where it held `oldTexture`; the number of effects told.
int32_t ReplaceTextureInPooledShaders(const ResourcesPool<Shader>& effects, Texture* oldTexture, Texture* newTexture);
// "vertices - total : <live>; shared : <registered>", then the same line for the textures.
void LogResourceStats(const ResourcesContainer<Vertices>& vertices, const ResourcesContainer<Texture>& textures);
// "shared textures count : <registered>" and "textures count : <live>".
void LogTextureCounts(const ResourcesContainer<Texture>& textures);

}  // namespace crv
