#pragma once
// How the layer's surface formats reach OpenGL textures: the internal format, the bytes' format and
// type, the swizzle that gives Direct3D's answer for channels a format lacks (X8: alpha 1; L8:
// grey; A8: black), S3TC for the DXT formats, and a CPU decode to A8R8G8B8 for whatever else the
// pixel converter reads.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/D3D9/D3D9Types.h"
#include "platform/D3D9/GL/GlApi.h"

namespace platform::d3d9::gl {

struct TextureFormat {
  GLenum internalFormat = 0;  // 0: the format cannot be uploaded
  GLenum format = 0;
  GLenum type = 0;
  bool compressed = false;
  bool decode = false;  // converted to A8R8G8B8 on the CPU first
  std::array<GLint, 4> swizzle{GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
};

// `s3tc`: whether the context takes S3TC blocks (otherwise DXT levels are decoded).
TextureFormat TextureFormatOf(Format format, bool s3tc);

// The colour channels `format` lacks sample as 0 (alpha stays 1), as Direct3D 10 reads them.
void ZeroAbsentChannels(Format format, TextureFormat& t);

// Uploads one level (or cube face level) of `width` x `height` from the surface bytes of `format`
// with rows `pitch` apart; empty bytes allocate the level without contents.
void UploadLevel(GLenum target, GLint level, Format format, const TextureFormat& gl, uint32_t width, uint32_t height,
                 uint32_t pitch, std::span<const uint8_t> bytes);

}  // namespace platform::d3d9::gl
