/*
 * Describes how the bytes of each surface format become an OpenGL texture and uploads levels by
 * that description. TextureFormatOf fills it in, ZeroAbsentChannels can then change its swizzle to
 * the other reading of missing channels, and UploadLevel follows its flags: S3TC blocks as they
 * are, a decode on the CPU, or the surface's own bytes. UploadLevel does not apply the swizzle,
 * which has to be set on the texture separately, and it expects a description whose internal
 * format is not 0.
 */
#include "platform/D3D9/GL/GlTextureFormats.h"

#include <algorithm>
#include <cstddef>

#include "platform/D3D9/D3D9Formats.h"
#include "platform/D3D9/PixelConversion.h"

namespace platform::d3d9::gl {

TextureFormat TextureFormatOf(Format format, bool s3tc) {
  TextureFormat t;
  const auto set = [&t](GLenum internalFormat, GLenum bytesFormat, GLenum type) {
    t.internalFormat = internalFormat;
    t.format = bytesFormat;
    t.type = type;
  };
  switch (format) {
    // Direct3D names channels from the highest bits of a little-endian word down, so A8R8G8B8 lies
    // in memory as B, G, R, A, which is GL_BGRA.
    case Format::A8R8G8B8: set(GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE); break;
    // The X byte is uploaded as alpha but may hold anything, so the swizzle makes alpha read as 1.
    case Format::X8R8G8B8: set(GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE); t.swizzle[3] = GL_ONE; break;
    case Format::A8B8G8R8: set(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE); break;
    case Format::X8B8G8R8: set(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE); t.swizzle[3] = GL_ONE; break;
    case Format::R8G8B8: set(GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE); break;
    case Format::R5G6B5: set(GL_RGB8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5); break;
    // A _REV type puts the first component in the lowest bits: with GL_BGRA, blue takes bits 0 to
    // 4 and alpha bit 15, as Direct3D packs them.
    case Format::A1R5G5B5: set(GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV); break;
    case Format::X1R5G5B5: set(GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV); t.swizzle[3] = GL_ONE; break;
    case Format::A4R4G4B4: set(GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV); break;
    case Format::A8: set(GL_R8, GL_RED, GL_UNSIGNED_BYTE); t.swizzle = {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED}; break;
    case Format::L8: set(GL_R8, GL_RED, GL_UNSIGNED_BYTE); t.swizzle = {GL_RED, GL_RED, GL_RED, GL_ONE}; break;
    // The low byte is the luminance and arrives as red, the high byte is alpha and arrives as
    // green; the swizzle spreads them back.
    case Format::A8L8: set(GL_RG8, GL_RG, GL_UNSIGNED_BYTE); t.swizzle = {GL_RED, GL_RED, GL_RED, GL_GREEN}; break;
    case Format::G16R16: set(GL_RG16, GL_RG, GL_UNSIGNED_SHORT); t.swizzle = {GL_RED, GL_GREEN, GL_ONE, GL_ONE}; break;
    case Format::A16B16G16R16: set(GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT); break;
    case Format::R16F: set(GL_R16F, GL_RED, GL_HALF_FLOAT); t.swizzle = {GL_RED, GL_ONE, GL_ONE, GL_ONE}; break;
    case Format::G16R16F: set(GL_RG16F, GL_RG, GL_HALF_FLOAT); t.swizzle = {GL_RED, GL_GREEN, GL_ONE, GL_ONE}; break;
    case Format::A16B16G16R16F: set(GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT); break;
    case Format::R32F: set(GL_R32F, GL_RED, GL_FLOAT); t.swizzle = {GL_RED, GL_ONE, GL_ONE, GL_ONE}; break;
    case Format::G32R32F: set(GL_RG32F, GL_RG, GL_FLOAT); t.swizzle = {GL_RED, GL_GREEN, GL_ONE, GL_ONE}; break;
    case Format::A32B32G32R32F: set(GL_RGBA32F, GL_RGBA, GL_FLOAT); break;
    case Format::DXT1:
    case Format::DXT2:
    case Format::DXT3:
    case Format::DXT4:
    case Format::DXT5:
      if (s3tc) {
        t.compressed = true;
        // DXT2 and DXT4 are DXT3 and DXT5 with colours premultiplied: the same blocks.
        t.internalFormat = format == Format::DXT1                             ? GL_COMPRESSED_RGBA_S3TC_DXT1_EXT
                           : format == Format::DXT2 || format == Format::DXT3 ? GL_COMPRESSED_RGBA_S3TC_DXT3_EXT
                                                                              : GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
        break;
      }
      // Without S3TC the DXT formats go on to the CPU decode. A format that the converter cannot
      // read either leaves the internal format at 0.
      [[fallthrough]];
    default:
      if (CanConvert(format)) {
        set(GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE);
        t.decode = true;
      }
      break;
  }
  return t;
}

void ZeroAbsentChannels(Format format, TextureFormat& t) {
  // L8 (Direct3D 10's one-byte red) repeats its channel; the float formats fill theirs with 1.
  if (format == Format::L8) t.swizzle = {GL_RED, GL_ZERO, GL_ZERO, GL_ONE};
  // In a colour channel GL_ONE marks one the format lacks: G16R16's {red, green, 1, 1} becomes
  // {red, green, 0, 1}. The loop stops before alpha, which keeps its 1. L8 is set apart above
  // because its repeated red would not be found this way.
  for (size_t i = 0; i < 3; ++i) {
    if (t.swizzle[i] == GL_ONE) t.swizzle[i] = GL_ZERO;
  }
}

void UploadLevel(GLenum target, GLint level, Format format, const TextureFormat& gl, uint32_t width, uint32_t height,
                 uint32_t pitch, std::span<const uint8_t> bytes) {
  const auto w = static_cast<GLsizei>(width);
  const auto h = static_cast<GLsizei>(height);
  if (gl.compressed) {
    const uint64_t size = LevelSize(format, width, height);
    if (bytes.size() < size) {
      glCompressedTexImage2D(target, level, gl.internalFormat, w, h, 0, 0, nullptr);
      return;
    }
    // OpenGL demands exactly the level's size, so that is passed and not the span's, which may be
    // longer. The blocks go over in one piece and `pitch` plays no part.
    glCompressedTexImage2D(target, level, gl.internalFormat, w, h, 0, static_cast<GLsizei>(size), bytes.data());
    return;
  }
  if (bytes.empty()) {
    glTexImage2D(target, level, static_cast<GLint>(gl.internalFormat), w, h, 0, gl.format, gl.type, nullptr);
    return;
  }
  if (gl.decode) {
    // The converter takes tight rows; surfaces keep theirs 4-byte aligned.
    const uint32_t row = RowPitch(format, width);
    const uint32_t rows = RowCount(format, height);
    std::vector<uint8_t> tight(static_cast<size_t>(row) * rows);
    // Copying stops at the first row that is not wholly inside `bytes`, and the rows after it stay
    // zero. The last row needs no padding: with rows of 6 bytes, a pitch of 8 and 3 rows, 2 * 8 +
    // 6 = 22 bytes are enough.
    for (uint32_t y = 0; y < rows && static_cast<size_t>(y) * pitch + row <= bytes.size(); ++y) {
      std::copy_n(bytes.data() + static_cast<size_t>(y) * pitch, row, tight.data() + static_cast<size_t>(y) * row);
    }
    const auto image = DecodePixels(tight, format, width, height);
    // A failed decode gives an empty vector; the size check below then passes null, so the level
    // is allocated with undefined contents instead of being read out of bounds.
    const std::vector<uint8_t> argb = image ? EncodePixels(*image, Format::A8R8G8B8) : std::vector<uint8_t>{};
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(target, level, static_cast<GLint>(gl.internalFormat), w, h, 0, gl.format, gl.type,
                 argb.size() >= static_cast<size_t>(width) * height * 4 ? argb.data() : nullptr);
    return;
  }
  // Surface rows are their size rounded up to 4 bytes: OpenGL's default unpack alignment.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // OpenGL is not told the pitch, so it must equal the padded row that alignment 4 implies: 3
  // pixels of R5G6B5 are 6 bytes and need a pitch of 8. Too few bytes allocate the level without
  // contents.
  const bool enough = bytes.size() >= static_cast<size_t>(pitch) * height;
  glTexImage2D(target, level, static_cast<GLint>(gl.internalFormat), w, h, 0, gl.format, gl.type,
               enough ? bytes.data() : nullptr);
}

}  // namespace platform::d3d9::gl
