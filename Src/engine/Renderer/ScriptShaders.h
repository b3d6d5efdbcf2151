#pragma once
// The script API's shader look-up, for engine code that builds its own meshes as scripts do.
// Rules: main thread.
#include <string>

namespace crv {

class Shader;

// The shader of that name, loaded or loadable; null without an engine or such a shader.
Shader* FindOrLoadShader(const std::u16string& name);
// The shader of that name, found or loaded; when there is none, the two records the script
// function "GetShader" logs and the flat shader instead; null without an engine or either shader.
Shader* GetShader(const std::u16string& name);

}  // namespace crv
