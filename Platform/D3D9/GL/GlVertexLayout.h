#pragma once
// Vertex declarations as OpenGL attributes. Each usage and index has one fixed attribute location,
// shared by the fixed-function programs and the translated effect shaders:
// POSITION(T) 0, BLENDWEIGHT 1, BLENDINDICES 2, NORMAL 3, COLOR0-1 4-5, TEXCOORD0-7 6-13,
// TANGENT 14, BINORMAL 15. Point sizes and further indices have none and are skipped.
#include <cstdint>
#include <string_view>

#include "platform/D3D9/D3D9Resources.h"
#include "platform/D3D9/GL/GlApi.h"

namespace platform::d3d9::gl {

constexpr GLuint kPositionLocation = 0;
constexpr GLuint kColorLocation = 4;
constexpr GLuint kTexCoordLocation = 6;
constexpr GLuint kAttributeCount = 16;

// The location of an element, or -1 for none.
int AttributeLocation(uint8_t usage, uint8_t usageIndex);
// The location of an HLSL input semantic ("POSITION", "TEXCOORD3", "COLOR"), or -1.
int AttributeLocationOfSemantic(std::string_view semantic);

struct AttributeFormat {
  GLint size = 0;  // GL_BGRA for D3DCOLOR
  GLenum type = GL_FLOAT;
  GLboolean normalized = GL_FALSE;
};
// The OpenGL form of a D3DDECLTYPE; size 0 for a type OpenGL cannot read.
AttributeFormat AttributeFormatOf(uint8_t declType);

}  // namespace platform::d3d9::gl
