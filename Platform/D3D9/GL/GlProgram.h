#pragma once
// Linking OpenGL programs from GLSL text, with the compiler's and linker's messages for the log.
#include <functional>
#include <string>

#include "platform/D3D9/GL/GlApi.h"

namespace platform::d3d9::gl {

// A stage's info log (GL_VERTEX_SHADER, GL_FRAGMENT_SHADER; 0 for the linker's) as log lines.
using GlslMessageNamer = std::function<std::string(GLenum stage, const std::string& log)>;

// The linked program, or 0 with the messages in `errors`: as OpenGL wrote them after the stage's
// name, or as `namer` puts them. Attribute locations come from the shaders' own layout qualifiers.
GLuint LinkProgram(const std::string& vertexSource, const std::string& fragmentSource, std::string& errors,
                   const GlslMessageNamer& namer = nullptr);

}  // namespace platform::d3d9::gl
