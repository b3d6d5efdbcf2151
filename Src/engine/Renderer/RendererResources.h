#pragma once
// The renderer's resources that the engine core builds or looks up by name: vertex sets, shaders,
// textures and shader parameter sets, one header each.
#include "engine/Renderer/Shader.h"
#include "engine/Renderer/ShaderParametersSet.h"
#include "engine/Renderer/Texture.h"
#include "engine/Renderer/Vertices.h"
