#pragma once
// Linking OpenGL programs from GLSL text, with the compiler's and linker's messages for the log.
#include <string>

#include "platform/D3D9/GL/GlApi.h"

namespace platform::d3d9::gl {

// The linked program, or 0 with the messages in `errors`. Attribute locations come from the
// shaders' own layout qualifiers.
GLuint LinkProgram(const std::string& vertexSource, const std::string& fragmentSource, std::string& errors);

}  // namespace platform::d3d9::gl
