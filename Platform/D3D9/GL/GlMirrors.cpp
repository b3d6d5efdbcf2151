/*
 * Finds or creates an OpenGL object by its resource's serial and refills it when the stored
 * revision differs from the resource's. EnsureTexture is the shared path: Texture uses it for
 * sampling and then applies the sampler states, while ColorTarget uses it for surfaces inside a
 * texture. ColorTarget also records each surface in m_drawnSurfaces, which Drawn reads and Sweep
 * prunes. Framebuffer takes what ColorTarget and DepthTarget returned, so those two come first.
 * Mirrors of textures and depth surfaces hold their owners weakly, so they never keep a resource
 * alive.
 */
#include "platform/D3D9/GL/GlMirrors.h"

#include <algorithm>

#include "platform/D3D9/D3D9Log.h"
#include "platform/D3D9/D3D9States.h"
#include "platform/D3D9/GL/GlConventions.h"
#include "platform/D3D9/GL/GlTextureFormats.h"

namespace platform::d3d9::gl {
namespace {

// Buffers no draw used for this many presents are dropped (they come back from their bytes).
constexpr uint64_t kBufferIdleFrames = 600;

// The sampler states a texture object keeps, in this order.
constexpr std::array<uint32_t, 8> kSamplerStates = {
    SamplerState::AddressU,  SamplerState::AddressV,  SamplerState::AddressW,      SamplerState::MagFilter,
    SamplerState::MinFilter, SamplerState::MipFilter, SamplerState::MaxMipLevel, SamplerState::BorderColor};

// Any type other than CubeTexture is taken as a 2D texture, and `face` is then ignored. The
// pointer is borrowed: it carries no ownership, and callers check it for null before using the
// surface.
const Surface* LevelOf(const BaseTexture& texture, uint32_t face, uint32_t level) {
  if (texture.GetType() == ResourceType::CubeTexture) {
    return static_cast<const CubeTexture&>(texture).GetCubeMapSurface(static_cast<CubeFace>(face), level).get();
  }
  return static_cast<const platform::d3d9::Texture&>(texture).GetSurfaceLevel(level).get();
}

// One number for the whole texture: its own revision plus that of each level of each face, so a
// write to a single level is noticed. With the texture at 3 and two levels at 5 and 7 the sum is
// 15; when the second level moves to 8 it is 16. This works as a change test as long as revisions
// only grow, since a fall in one could hide a rise in another.
uint64_t RevisionOf(const BaseTexture& texture) {
  const uint32_t faces = texture.GetType() == ResourceType::CubeTexture ? 6 : 1;
  uint64_t revision = texture.Revision();
  for (uint32_t face = 0; face < faces; ++face) {
    for (uint32_t level = 0; level < texture.GetLevelCount(); ++level) {
      if (const Surface* surface = LevelOf(texture, face, level)) revision += surface->Revision();
    }
  }
  return revision;
}

// Returns 1 for a surface without multisampling, otherwise the wanted count held to OpenGL's
// limit: 16 wanted with a limit of 8 gives 8. The limit is asked for once, at the first surface
// that wants two or more samples, so a context must be current by then. Colour and depth targets
// both go through here, which keeps their counts equal.
GLsizei SamplesOf(const SurfaceDesc& desc) {
  const auto wanted = static_cast<GLint>(desc.multisampleType);
  if (wanted < 2) return 1;
  static const GLint most = [] {
    GLint samples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &samples);
    return samples;
  }();
  return std::max<GLint>(1, std::min(wanted, most));
}

// A new multisample image starts cleared (zeros, as the surface's bytes), not with whatever the
// memory held.
void ClearColor(GLuint texture) {
  GLuint framebuffer = 0;
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D_MULTISAMPLE, texture, 0);
  // glClear obeys the colour mask and the scissor test, so both are opened first, or parts of the
  // image would keep old memory. They stay changed afterwards, which is why the caller sets
  // m_masksTouched.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &framebuffer);
}

}  // namespace

// The names belong to the context, which must still be current here. m_drawnSurfaces only repeats
// names held by m_textures, so it has nothing to delete.
GlMirrors::~GlMirrors() {
  for (auto& [serial, mirror] : m_textures) glDeleteTextures(1, &mirror.name);
  for (auto& [serial, mirror] : m_depths) glDeleteRenderbuffers(1, &mirror.name);
  for (auto& [serial, mirror] : m_buffers) glDeleteBuffers(1, &mirror.name);
  for (auto& [key, name] : m_framebuffers) glDeleteFramebuffers(1, &name);
}

GlMirrors::TextureMirror& GlMirrors::EnsureTexture(const BaseTexture& texture,
                                                   const std::shared_ptr<const Resource>& owner) {
  // The reference returned from here stays valid while other mirrors are added, because std::map
  // does not move its entries; it ends when Sweep erases the entry.
  auto [it, made] = m_textures.try_emplace(texture.Serial());
  TextureMirror& mirror = it->second;
  if (made) {
    glGenTextures(1, &mirror.name);
    mirror.target = texture.GetType() == ResourceType::CubeTexture ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    mirror.owner = owner;
    mirror.renderTarget = (texture.GetUsage() & Usage::RenderTarget) != 0;
  }
  const uint64_t revision = RevisionOf(texture);
  // Render targets keep what OpenGL drew: their levels are made once, never refilled from bytes.
  if (mirror.revision == revision || (mirror.renderTarget && !made)) return mirror;
  // Stored before the format is checked, so a format that cannot be taken is not tried again at
  // every draw, only once the revision moves.
  mirror.revision = revision;
  TextureFormat format = TextureFormatOf(texture.GetFormat(), m_s3tc);
  if (texture.AbsentChannelsZero()) ZeroAbsentChannels(texture.GetFormat(), format);
  if (format.internalFormat == 0) {
    LogOnce("GlMirrors::EnsureTexture", "GlMirrors::EnsureTexture", "a texture format OpenGL cannot take is drawn black");
    return mirror;
  }
  glBindTexture(mirror.target, mirror.name);
  const uint32_t faces = mirror.target == GL_TEXTURE_CUBE_MAP ? 6 : 1;
  for (uint32_t face = 0; face < faces; ++face) {
    const GLenum target = faces == 6 ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : GL_TEXTURE_2D;
    for (uint32_t level = 0; level < texture.GetLevelCount(); ++level) {
      const Surface* surface = LevelOf(texture, face, level);
      if (!surface) continue;
      const SurfaceDesc desc = surface->GetDesc();
      // A render target's levels are passed without bytes: they only need storage, since their
      // content comes from drawing.
      const std::span<const uint8_t> bytes = mirror.renderTarget ? std::span<const uint8_t>{} : surface->Bytes();
      UploadLevel(target, static_cast<GLint>(level), texture.GetFormat(), format, desc.width, desc.height,
                  surface->Pitch(), bytes);
    }
  }
  // The LOD is held to the last level: LOD 6 on a texture of 4 levels makes level 3 the base. The
  // maximum level is set too, because a chain that stops before 1x1 would otherwise be incomplete
  // under a mipmap filter and could not be sampled.
  glTexParameteri(mirror.target, GL_TEXTURE_BASE_LEVEL, static_cast<GLint>(std::min(texture.GetLOD(), texture.GetLevelCount() - 1)));
  glTexParameteri(mirror.target, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(texture.GetLevelCount() - 1));
  glTexParameteriv(mirror.target, GL_TEXTURE_SWIZZLE_RGBA, format.swizzle.data());
  // Comes after the base and maximum levels are set, because glGenerateMipmap reads the base level
  // and fills the levels above it up to the maximum.
  if ((texture.GetUsage() & Usage::AutoGenMipmap) != 0 && !mirror.renderTarget) glGenerateMipmap(mirror.target);
  // Makes the next ApplySampler send its states again, even if the values are the same.
  mirror.samplerSet = false;
  return mirror;
}

// glTexParameter acts on the texture bound to the active unit, so the caller must have bound this
// mirror's texture first, as Texture does. The last values are kept with the mirror, and a
// repeated call with equal values sends nothing.
void GlMirrors::ApplySampler(TextureMirror& mirror, const uint32_t* samplerStates, uint32_t levels) {
  std::array<uint32_t, 8> values{};
  for (size_t i = 0; i < kSamplerStates.size(); ++i) values[i] = samplerStates[kSamplerStates[i]];
  if (mirror.samplerSet && values == mirror.sampler) return;
  mirror.sampler = values;
  mirror.samplerSet = true;
  const GLenum target = mirror.target;
  glTexParameteri(target, GL_TEXTURE_WRAP_S, static_cast<GLint>(AddressMode(values[0])));
  glTexParameteri(target, GL_TEXTURE_WRAP_T, static_cast<GLint>(AddressMode(values[1])));
  glTexParameteri(target, GL_TEXTURE_WRAP_R, static_cast<GLint>(AddressMode(values[2])));
  glTexParameteri(target, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(MagFilter(values[3])));
  glTexParameteri(target, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(MinFilter(values[4], values[5], levels > 1)));
  const auto border = ColorToFloats(values[7]);
  glTexParameterfv(target, GL_TEXTURE_BORDER_COLOR, border.data());
}

// For a null or lost texture this returns 0 and leaves `target` as it was. Otherwise the texture
// stays bound on the unit that was active at the call, so the caller selects the unit beforehand.
GLuint GlMirrors::Texture(const std::shared_ptr<BaseTexture>& texture, const uint32_t* samplerStates, GLenum& target) {
  if (!texture || texture->IsLost()) return 0;
  TextureMirror& mirror = EnsureTexture(*texture, texture);
  target = mirror.target;
  // Needed even after EnsureTexture, which returns without binding when the texture is up to date.
  glBindTexture(mirror.target, mirror.name);
  ApplySampler(mirror, samplerStates, texture->GetLevelCount());
  return mirror.name;
}

Attachment GlMirrors::ColorTarget(const Surface& surface, const std::shared_ptr<const Resource>& owner) {
  Attachment attachment;
  attachment.serial = surface.Serial();
  uint64_t textureSerial = 0;
  if (const BaseTexture* container = surface.Container()) {
    // A surface inside a texture shares the mirror used for sampling, so what is drawn here is
    // what Texture samples later, without a copy.
    TextureMirror& mirror = EnsureTexture(*container, owner);
    textureSerial = container->Serial();
    attachment.texture = mirror.name;
    const uint32_t faces = mirror.target == GL_TEXTURE_CUBE_MAP ? 6 : 1;
    for (uint32_t face = 0; face < faces; ++face) {
      for (uint32_t level = 0; level < container->GetLevelCount(); ++level) {
        // The surface's place is found by comparing pointers over the faces and levels. The
        // surface at face 2, level 1 of a cube gives the target GL_TEXTURE_CUBE_MAP_POSITIVE_X + 2
        // and level 1.
        if (LevelOf(*container, face, level) != &surface) continue;
        attachment.target = faces == 6 ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : GL_TEXTURE_2D;
        attachment.level = static_cast<GLint>(level);
      }
    }
    mirror.drawn = true;
  } else {
    // A surface of its own is kept in the same map as the textures, under its own serial, so the
    // serials of surfaces and textures must not overlap.
    auto [it, made] = m_textures.try_emplace(surface.Serial());
    TextureMirror& mirror = it->second;
    if (made) {
      const SurfaceDesc desc = surface.GetDesc();
      TextureFormat format = TextureFormatOf(desc.format, false);
      // A format that OpenGL cannot take, or that is marked for decoding, gets the storage of
      // A8R8G8B8 instead.
      if (format.internalFormat == 0 || format.decode) format = TextureFormatOf(Format::A8R8G8B8, false);
      glGenTextures(1, &mirror.name);
      if (const GLsizei samples = SamplesOf(desc); samples > 1) {
        // A multisample target keeps its samples; reads and presents resolve them.
        mirror.target = GL_TEXTURE_2D_MULTISAMPLE;
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, mirror.name);
        // The last argument asks for fixed sample locations, which OpenGL requires of a
        // multisample texture attached together with a renderbuffer, as the depth target is.
        glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, samples, static_cast<GLenum>(format.internalFormat),
                                static_cast<GLsizei>(desc.width), static_cast<GLsizei>(desc.height), GL_TRUE);
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
        ClearColor(mirror.name);
        m_masksTouched = true;
      } else {
        glBindTexture(GL_TEXTURE_2D, mirror.name);
        UploadLevel(GL_TEXTURE_2D, 0, desc.format, format, desc.width, desc.height, surface.Pitch(), {});
        // Only level 0 exists, so the range ends there; with the default maximum the texture would
        // be incomplete under a mipmap filter.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
      }
      mirror.owner = owner;
      mirror.renderTarget = true;
    }
    mirror.drawn = true;
    textureSerial = surface.Serial();
    attachment.texture = mirror.name;
    attachment.target = mirror.target;
  }
  // The first value is the key in m_textures, the container's serial or the surface's own; Drawn
  // and Sweep use it to tell whether the image still exists.
  m_drawnSurfaces[surface.Serial()] = {textureSerial, attachment};
  return attachment;
}

GLuint GlMirrors::DepthTarget(const Surface& surface, const std::shared_ptr<const Resource>& owner) {
  // An existing renderbuffer is returned with its contents untouched; storage and the first clear
  // happen only when the entry is new.
  auto [it, made] = m_depths.try_emplace(surface.Serial());
  if (made) {
    const SurfaceDesc desc = surface.GetDesc();
    glGenRenderbuffers(1, &it->second.name);
    glBindRenderbuffer(GL_RENDERBUFFER, it->second.name);
    // Every depth format the layer offers fits 24 bits of depth and 8 of stencil.
    // As many samples as the colour targets of its multisample type, so that they attach together.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, SamplesOf(desc) > 1 ? SamplesOf(desc) : 0, GL_DEPTH24_STENCIL8,
                                     static_cast<GLsizei>(desc.width), static_cast<GLsizei>(desc.height));
    it->second.owner = owner;
    // A new depth buffer starts cleared (far, stencil 0), not with whatever the memory held.
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, it->second.name);
    // The clear below would skip depth or stencil bits that a previous draw had masked off, or
    // pixels outside its scissor rectangle.
    glDepthMask(GL_TRUE);
    glStencilMask(0xFFFFFFFFu);
    glDisable(GL_SCISSOR_TEST);
    glClearDepth(1.0);
    glClearStencil(0);
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // The caller's framebuffer binding is lost here, as it is when ColorTarget clears a new
    // multisample image. Framebuffer must therefore be called after the targets are fetched.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    m_masksTouched = true;
  }
  return it->second.name;
}

bool GlMirrors::Drawn(const Surface& surface, Attachment& attachment) const {
  const auto it = m_drawnSurfaces.find(surface.Serial());
  // A record can only be used while its texture mirror exists. `attachment` is written only when
  // the result is true.
  if (it == m_drawnSurfaces.end() || !m_textures.contains(it->second.first)) return false;
  attachment = it->second.second;
  return true;
}

GLuint GlMirrors::Buffer(const platform::d3d9::Buffer& buffer) {
  auto [it, made] = m_buffers.try_emplace(buffer.Serial());
  BufferMirror& mirror = it->second;
  if (made) glGenBuffers(1, &mirror.name);
  // Renewed at each lookup, refilled or not, since Sweep drops buffers by this number. A name
  // should not be kept across a Sweep: the buffer may come back under another one.
  mirror.lastFrame = m_frame;
  if (mirror.revision != buffer.Revision()) {
    mirror.revision = buffer.Revision();
    const auto& bytes = buffer.Bytes();
    const GLenum usage = (buffer.GetUsage() & Usage::Dynamic) != 0 ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    // Through the copy target, which no draw binding depends on.
    glBindBuffer(GL_COPY_WRITE_BUFFER, mirror.name);
    glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(bytes.size()), bytes.empty() ? nullptr : bytes.data(), usage);
  }
  return mirror.name;
}

// Framebuffers are cached by surface serials, levels and targets, not by OpenGL names, so
// `depthSerial` must identify the same surface as `depth`, and be 0 when there is none. The
// framebuffer is left bound in either case.
GLuint GlMirrors::Framebuffer(const std::array<Attachment, 4>& colors, GLuint depth, uint64_t depthSerial) {
  FramebufferKey key;
  for (size_t i = 0; i < colors.size(); ++i) {
    key.colors[i] = colors[i].serial;
    key.levels[i] = colors[i].level;
    key.targets[i] = colors[i].target;
  }
  key.depth = depthSerial;
  auto [it, made] = m_framebuffers.try_emplace(key);
  if (!made) {
    glBindFramebuffer(GL_FRAMEBUFFER, it->second);
    return it->second;
  }
  glGenFramebuffers(1, &it->second);
  glBindFramebuffer(GL_FRAMEBUFFER, it->second);
  // Unused slots stay GL_NONE, so the others keep their numbers: with colours 0 and 2 set, the
  // list is attachment 0, none, attachment 2, none.
  std::array<GLenum, 4> buffers{GL_NONE, GL_NONE, GL_NONE, GL_NONE};
  for (size_t i = 0; i < colors.size(); ++i) {
    if (!colors[i].texture) continue;
    glFramebufferTexture2D(GL_FRAMEBUFFER, static_cast<GLenum>(GL_COLOR_ATTACHMENT0 + i), colors[i].target,
                           colors[i].texture, colors[i].level);
    buffers[i] = static_cast<GLenum>(GL_COLOR_ATTACHMENT0 + i);
  }
  if (depth) glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
  glDrawBuffers(4, buffers.data());
  // Checked only when the framebuffer is made. A refused combination is logged once, then stays
  // cached and is returned like any other.
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    LogError("GlMirrors::Framebuffer", "OpenGL refuses the targets' combination");
  }
  return it->second;
}

void GlMirrors::Sweep(uint64_t frame) {
  m_frame = frame;
  std::vector<uint64_t> gone;
  for (auto it = m_textures.begin(); it != m_textures.end();) {
    // A mirror made with a null owner counts as expired as well and goes at the next Sweep.
    if (it->second.owner.expired()) {
      glDeleteTextures(1, &it->second.name);
      gone.push_back(it->first);
      it = m_textures.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = m_depths.begin(); it != m_depths.end();) {
    if (it->second.owner.expired()) {
      glDeleteRenderbuffers(1, &it->second.name);
      gone.push_back(it->first);
      it = m_depths.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = m_buffers.begin(); it != m_buffers.end();) {
    // A buffer last used at frame 100 is kept through frame 700 and dropped at 701.
    if (it->second.lastFrame + kBufferIdleFrames < frame) {
      glDeleteBuffers(1, &it->second.name);
      it = m_buffers.erase(it);
    } else {
      ++it;
    }
  }
  // Must come after the textures are dropped and before the framebuffers are checked, because that
  // check relies on this map.
  std::erase_if(m_drawnSurfaces, [this](const auto& entry) { return !m_textures.contains(entry.second.first); });
  if (gone.empty()) return;
  // Framebuffers of a dropped target go with it (their serials never come back).
  for (auto it = m_framebuffers.begin(); it != m_framebuffers.end();) {
    bool stale = std::find(gone.begin(), gone.end(), it->first.depth) != gone.end();
    for (const uint64_t color : it->first.colors) {
      // Colours are looked up here and not in `gone`, which holds the texture's serial when the
      // surface lies inside a texture. A serial of 0 marks an unused slot.
      if (color && !m_drawnSurfaces.contains(color)) stale = true;
    }
    if (stale) {
      glDeleteFramebuffers(1, &it->second);
      it = m_framebuffers.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace platform::d3d9::gl
