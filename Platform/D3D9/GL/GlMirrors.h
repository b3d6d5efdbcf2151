#pragma once
// The OpenGL copies of the device's resources: textures (2D, cube, and surfaces of their own that
// serve as render targets), depth buffers, vertex and index buffers and framebuffers. Each copy is
// keyed by its resource's serial and refreshed when the resource's revision moves; copies whose
// resource is gone (or, for buffers, that no draw used for a while) are dropped at Sweep.
// Rules: the executor's thread, its context current.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/D3D9/D3D9Resources.h"
#include "platform/D3D9/GL/GlApi.h"

namespace platform::d3d9::gl {

// A texture image to draw into or read from.
struct Attachment {
  GLuint texture = 0;
  GLenum target = GL_TEXTURE_2D;  // or a cube face
  GLint level = 0;
  uint64_t serial = 0;  // the surface's
};

class GlMirrors {
 public:
  explicit GlMirrors(bool s3tc) : m_s3tc(s3tc) {}
  GlMirrors(const GlMirrors&) = delete;
  GlMirrors& operator=(const GlMirrors&) = delete;
  ~GlMirrors();

  // The texture for sampling, uploaded when its bytes changed; 0 for a format OpenGL cannot take.
  // The sampler states (the device's values for `sampler`) are applied to it.
  GLuint Texture(const std::shared_ptr<BaseTexture>& texture, const uint32_t* samplerStates, GLenum& target);
  // The texture image that holds a colour target; marks it drawn by OpenGL.
  Attachment ColorTarget(const Surface& surface, const std::shared_ptr<const Resource>& owner);
  // The depth-stencil renderbuffer of a depth surface.
  GLuint DepthTarget(const Surface& surface, const std::shared_ptr<const Resource>& owner);
  // Whether OpenGL drew into the surface (its bytes are stale), and where it is.
  bool Drawn(const Surface& surface, Attachment& attachment) const;
  // The buffer object, refilled when its bytes changed; it is not bound.
  GLuint Buffer(const platform::d3d9::Buffer& buffer);
  // A framebuffer with these attachments (null colour entries: unused; depth 0: none).
  GLuint Framebuffer(const std::array<Attachment, 4>& colors, GLuint depth, uint64_t depthSerial);

  // Drops copies of resources that are gone; `frame` counts presents.
  void Sweep(uint64_t frame);
  size_t Count() const { return m_textures.size() + m_depths.size() + m_buffers.size(); }
  // Whether the mirrors changed the depth and stencil write masks since the last call (the render
  // states must be sent again).
  bool TakeMasksTouched() { return std::exchange(m_masksTouched, false); }

 private:
  struct TextureMirror {
    GLuint name = 0;
    GLenum target = GL_TEXTURE_2D;
    uint64_t revision = UINT64_MAX;
    std::weak_ptr<const Resource> owner;
    bool renderTarget = false;
    bool drawn = false;
    std::array<uint32_t, 8> sampler{};
    bool samplerSet = false;
  };
  struct DepthMirror {
    GLuint name = 0;
    std::weak_ptr<const Resource> owner;
  };
  struct BufferMirror {
    GLuint name = 0;
    uint64_t revision = UINT64_MAX;
    uint64_t lastFrame = 0;
  };
  struct FramebufferKey {
    std::array<uint64_t, 4> colors{};
    std::array<GLint, 4> levels{};
    std::array<GLenum, 4> targets{};
    uint64_t depth = 0;
    auto operator<=>(const FramebufferKey&) const = default;
  };

  TextureMirror& EnsureTexture(const BaseTexture& texture, const std::shared_ptr<const Resource>& owner);
  void ApplySampler(TextureMirror& mirror, const uint32_t* samplerStates, uint32_t levels);

  bool m_s3tc;
  bool m_masksTouched = false;
  uint64_t m_frame = 0;
  std::map<uint64_t, TextureMirror> m_textures;  // by texture or (own) surface serial
  std::map<uint64_t, std::pair<uint64_t, Attachment>> m_drawnSurfaces;  // surface -> texture serial, image
  std::map<uint64_t, DepthMirror> m_depths;
  std::map<uint64_t, BufferMirror> m_buffers;
  std::map<FramebufferKey, GLuint> m_framebuffers;
};

}  // namespace platform::d3d9::gl
