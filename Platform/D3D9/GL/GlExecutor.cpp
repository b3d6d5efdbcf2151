/*
 * Carries out the device's clears, draws, presents and read-backs with OpenGL. Each call makes the
 * context current, then compares the device's state with what State remembers of the last call and
 * sends the differences. Surfaces, textures and buffers reach OpenGL through the mirrors, which
 * also know whether OpenGL has drawn into a surface. Present keeps a copy of the picture shown,
 * which ReadFront serves later. Code that changes an OpenGL binding behind State's back has to
 * reset the matching remembered value, or a later draw skips a bind it needs.
 */
#include "platform/D3D9/GL/GlExecutor.h"

#include <algorithm>
#include <cstring>

#include "platform/D3D9/DeviceCore.h"
#include "platform/D3D9/D3D9Formats.h"
#include "platform/D3D9/D3D9Log.h"
#include "platform/D3D9/D3D9States.h"
#include "platform/D3D9/FvfDeclaration.h"
#include "platform/D3D9/GL/GlApi.h"
#include "platform/D3D9/GL/GlContext.h"
#include "platform/D3D9/GL/GlConventions.h"
#include "platform/D3D9/GL/GlFixedFunction.h"
#include "platform/D3D9/GL/GlMirrors.h"
#include "platform/D3D9/GL/GlRenderStates.h"
#include "platform/D3D9/GL/GlShaderCompiler.h"
#include "platform/D3D9/GL/GlTextureFormats.h"
#include "platform/D3D9/GL/GlVertexLayout.h"
#include "platform/D3D9/PixelConversion.h"
#include "platform/Window/GlWindow.h"

namespace platform::d3d9::gl {

namespace {

// The core profile has no single extension string, so the names are fetched one by one and
// compared whole. Needs a current context.
bool HasGlExtension(const char* name) {
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    const auto* extension = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
    if (extension && std::strcmp(extension, name) == 0) return true;
  }
  return false;
}

// The fixed-function program's uniforms as last sent.
struct FixedFunctionValues {
  Matrix worldViewProjection;
  bool pretransformed = false;
  std::array<float, 4> viewport{};
  std::array<float, 2> pixel{};
  // Stage 0's colour operation and its two arguments, then the same three for alpha. The first
  // four values travel in one uniform, the last two in another.
  std::array<GLint, 6> stage{};
  std::array<float, 4> textureFactor{};
  GLint alphaFunc = 8;
  float alphaRef = 0.0f;
};

// One attribute as bound, to skip re-binding what the last draw bound already.
struct AttributeBinding {
  GLuint buffer = 0;
  uintptr_t offset = 0;
  GLsizei stride = 0;
  GLuint divisor = 0;  // instances per element; 0: one element per vertex
  AttributeFormat format;
  // Compares what glVertexAttribPointer and glVertexAttribDivisor are given; a field added here
  // has to join the comparison, or a change in it would be skipped.
  bool operator==(const AttributeBinding& o) const {
    return buffer == o.buffer && offset == o.offset && stride == o.stride && divisor == o.divisor &&
           format.size == o.format.size &&
           format.type == o.format.type && format.normalized == o.format.normalized;
  }
};

// The device's alpha test as a D3DCMPFUNC: 8 ("always") when the test is off or the device's
// shape has none, so that the program that cannot discard runs.
GLint AlphaFunction(const DeviceCore& device) {
  if (!device.Conventions().alphaTest || device.GetRenderState(RenderState::AlphaTestEnable) == 0) return 8;
  return static_cast<GLint>(device.GetRenderState(RenderState::AlphaFunc));
}

// The shift every vertex takes in clip space (GlConventions.h's fr_pixel): half a pixel right and
// down where the device's pixel centres sit on whole coordinates, none where they sit on halves.
std::array<float, 2> PixelShift(const DeviceCore& device) {
  if (!device.Conventions().halfPixelOffset) return {0.0f, 0.0f};
  const Viewport viewport = device.GetViewport();
  // Clip space is 2 units wide, so one pixel of a 1280-wide viewport is 2/1280 and half a pixel is
  // 1/1280. The max keeps an empty viewport from dividing by zero.
  return {1.0f / static_cast<float>(std::max(viewport.width, 1u)), 1.0f / static_cast<float>(std::max(viewport.height, 1u))};
}

}  // namespace

// The executor's OpenGL objects together with a record of what is bound. The record holds for one
// context and one vertex array, both of which live as long as the State.
struct GlExecutor::State {
  // Declared first and so destroyed last: the members below may still own OpenGL objects when they
  // go.
  std::unique_ptr<GlContext> context;
  std::unique_ptr<GlMirrors> mirrors;
  FixedFunctionPrograms fixedFunction;
  std::unique_ptr<GlShaderCompiler> compiler;
  RenderStateCache renderStates;
  // The core profile draws only with a vertex array bound. Create binds this one, and it holds the
  // attribute set-up and the element buffer binding that `attributes`, `enabled` and
  // `boundElements` mirror.
  GLuint vertexArray = 0;
  GLuint userVertices = 0;
  GLuint userIndices = 0;
  GLuint occlusion = 0;
  bool occlusionRunning = false;
  uint64_t frame = 0;
  std::array<AttributeBinding, kAttributeCount> attributes{};
  std::array<bool, kAttributeCount> enabled{};
  // UINT32_MAX stands for "unknown", so the first BindElements sends its buffer whatever its name.
  GLuint boundElements = UINT32_MAX;
  GLuint program = 0;
  // What the last draw bound, to send only what changed.
  struct BoundTargets {
    std::array<uint64_t, 4> colors{};
    uint64_t depth = 0;
    Viewport viewport;
    bool operator==(const BoundTargets& o) const {
      return colors == o.colors && depth == o.depth && viewport.x == o.viewport.x && viewport.y == o.viewport.y &&
             viewport.width == o.viewport.width && viewport.height == o.viewport.height &&
             viewport.minZ == o.viewport.minZ && viewport.maxZ == o.viewport.maxZ;
    }
  };
  BoundTargets boundTargets;
  // False makes the next BindTargets bind again even when the targets compare equal. Present
  // clears it, because its blits leave framebuffer 0 bound.
  bool targetsValid = false;
  uint32_t layoutFvf = 0;
  // The elements worked out for `layoutFvf`, kept so that a run of draws with one FVF builds the
  // list once.
  std::vector<VertexElement> fvfElements;
  bool defaultColors = false;
  // The texture on unit 0 as the fixed-function path left it: 0 for none, UINT32_MAX when other
  // code has bound something there and the next draw must bind afresh.
  GLuint unit0Texture = UINT32_MAX;
  FixedFunctionValues fixedValues;
  // Cleared when the program changes, which makes the next comparison send each uniform.
  bool fixedValuesValid = false;
  // What the last Present showed: a copy of the back buffer's image made on the graphics side
  // (read back only when asked), or the back buffer's bytes when OpenGL never drew into it.
  struct Front {
    GLuint texture = 0;
    GLuint framebuffer = 0;
    SurfaceDesc textureDesc;  // what the texture was made for
    SurfaceDesc desc;         // the back buffer shown
    uint64_t backBuffer = 0;  // the serial of the back buffer shown; 0: nothing shown yet
    bool drawn = false;       // the texture holds the picture; otherwise `bytes` do
    std::vector<uint8_t> bytes;
  };
  Front front;

  ~State() {
    // Deleting OpenGL names needs their context current; if that fails, the deletions here are
    // skipped.
    if (!context || !context->MakeCurrent()) return;
    // Dropped by hand while the context is known to be current, rather than with the other members
    // after this body.
    mirrors.reset();
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteBuffers(1, &userVertices);
    glDeleteBuffers(1, &userIndices);
    // The query and the front objects are made on first use, so they may still be 0.
    if (occlusion) glDeleteQueries(1, &occlusion);
    if (front.framebuffer) glDeleteFramebuffers(1, &front.framebuffer);
    if (front.texture) glDeleteTextures(1, &front.texture);
  }

  // Binds the device's targets (colour target 0 is `target`) and viewport; false when there is
  // nothing to draw into.
  bool BindTargets(const DeviceCore& device, Surface* target, Surface* depthStencil);
  bool BindVertices(const DeviceCore& device, const DrawCall& call);
  void SetAttribute(GLuint location, const AttributeBinding& binding);
  void BindElements(GLuint buffer);
  void UseFixedFunction(const DeviceCore& device);
  void UseProgram(const DeviceCore& device, GlShaderProgram& shaders);
  // Copies the drawn back buffer into the front texture, made (again) to its size and format.
  void KeepFront(const Surface& backBuffer, const Attachment& drawn);
};

namespace {

// Reads a texture image of `desc`'s size and format into `bytes`, rows `pitch` apart, top first as
// Direct3D keeps them (the layer draws rows top first into its targets).
// The texture format a target's mirror keeps (GlMirrors::ColorTarget).
TextureFormat TargetFormatOf(Format format) {
  // Formats that OpenGL cannot hold directly, or that need decoding on upload, are drawn as
  // A8R8G8B8 instead. ReadImage encodes back to the surface's own format.
  const TextureFormat gl = TextureFormatOf(format, false);
  return gl.internalFormat == 0 || gl.decode ? TextureFormatOf(Format::A8R8G8B8, false) : gl;
}

// A single-sample copy of a multisample image, each pixel its samples' average (the caller's
// scissor test is off and its masks open).
GLuint ResolvedCopy(const Attachment& image, const SurfaceDesc& desc, uint32_t pitch) {
  // The caller owns the returned texture and must delete it.
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  UploadLevel(GL_TEXTURE_2D, 0, desc.format, TargetFormatOf(desc.format), desc.width, desc.height, pitch, {});
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  std::array<GLuint, 2> framebuffers{};
  glGenFramebuffers(2, framebuffers.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffers[0]);
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, image.target, image.texture, image.level);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffers[1]);
  glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  const auto w = static_cast<GLint>(desc.width), h = static_cast<GLint>(desc.height);
  // Resolving samples in a blit asks for equal source and destination sizes, hence the same
  // rectangle twice.
  glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glDeleteFramebuffers(2, framebuffers.data());
  return texture;
}

// Replaces `bytes` with pitch * height bytes in the surface's own format. A multisample image
// cannot be read directly, so it is resolved into a temporary texture, and the function calls
// itself on that.
void ReadImage(const Attachment& image, const SurfaceDesc& desc, uint32_t pitch, std::vector<uint8_t>& bytes) {
  if (image.target == GL_TEXTURE_2D_MULTISAMPLE) {
    Attachment resolved;
    resolved.texture = ResolvedCopy(image, desc, pitch);
    ReadImage(resolved, desc, pitch, bytes);
    glDeleteTextures(1, &resolved.texture);
    return;
  }
  GLuint framebuffer = 0;
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, image.target, image.texture, image.level);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  const auto w = static_cast<GLsizei>(desc.width);
  const auto h = static_cast<GLsizei>(desc.height);
  // Zero-filled first, so padding between the row's end and the pitch has a fixed value.
  bytes.assign(static_cast<size_t>(pitch) * desc.height, 0);
  // These two formats match OpenGL's BGRA byte order and need no conversion, so the pixels go
  // straight into the result.
  if (desc.format == Format::A8R8G8B8 || desc.format == Format::X8R8G8B8) {
    glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, bytes.data());
    if (desc.format == Format::X8R8G8B8) {
      // Byte 3 of each pixel is the unused X. It is set to 0xFF so that the result does not depend
      // on what alpha the draws left in the target.
      for (size_t i = 3; i < bytes.size(); i += 4) bytes[i] = 0xFF;
    }
  } else {
    RgbaImage picture;
    picture.width = desc.width;
    picture.height = desc.height;
    picture.pixels.resize(static_cast<size_t>(desc.width) * desc.height);
    // Other formats pass through floats, which keep values outside 0 to 1 where the target stores
    // them, and are then encoded on the CPU.
    glReadPixels(0, 0, w, h, GL_RGBA, GL_FLOAT, picture.pixels.data());
    const std::vector<uint8_t> tight = EncodePixels(picture, desc.format);
    const uint32_t row = RowPitch(desc.format, desc.width);
    // The encoded rows lie close together while the result's rows are `pitch` apart, so each is
    // copied alone. The size test ends the loop if the encoder gave fewer rows than expected; the
    // remaining rows stay zero.
    for (uint32_t y = 0; y < desc.height && static_cast<size_t>(y + 1) * row <= tight.size(); ++y) {
      std::memcpy(bytes.data() + static_cast<size_t>(y) * pitch, tight.data() + static_cast<size_t>(y) * row, row);
    }
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &framebuffer);
}

}  // namespace

// Present calls this while the back buffer still holds the finished picture. The copy stays on the
// graphics side, so a present costs a blit and no transfer to memory. It is single-sample even
// when the back buffer is not, since the blit resolves the samples.
void GlExecutor::State::KeepFront(const Surface& backBuffer, const Attachment& drawn) {
  const SurfaceDesc desc = backBuffer.GetDesc();
  if (!front.texture || front.textureDesc.width != desc.width || front.textureDesc.height != desc.height ||
      front.textureDesc.format != desc.format) {
    // The names are generated once. After a change of size or format the same texture gets new
    // storage and is attached again.
    if (!front.texture) glGenTextures(1, &front.texture);
    if (!front.framebuffer) glGenFramebuffers(1, &front.framebuffer);
    // The back buffer mirror's own format (GlMirrors::ColorTarget), so the copy is exact.
    glBindTexture(GL_TEXTURE_2D, front.texture);
    UploadLevel(GL_TEXTURE_2D, 0, desc.format, TargetFormatOf(desc.format), desc.width, desc.height,
                backBuffer.Pitch(), {});
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The texture was bound and unbound on the active unit, so the remembered unit 0 texture no
    // longer holds.
    unit0Texture = UINT32_MAX;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, front.framebuffer);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, front.texture, 0);
    front.textureDesc = desc;
  }
  GLuint source = 0;
  glGenFramebuffers(1, &source);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, drawn.target, drawn.texture, drawn.level);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, front.framebuffer);
  const auto w = static_cast<GLint>(desc.width), h = static_cast<GLint>(desc.height);
  // Clears and draws leave the scissor test off (Clear turns it off after use); the write masks
  // open for the copy, and the next draw sends its states again.
  renderStates.PrepareClear();
  glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &source);
  front.desc = desc;
  front.drawn = true;
  // The texture now holds the picture, so bytes from an earlier present that OpenGL had not drawn
  // are dropped.
  front.bytes.clear();
}

// Readies a translated shader pair for a draw: picks the variant with or without alpha discard,
// uploads the convention uniforms and binds a texture for each sampler the program has.
void GlExecutor::State::UseProgram(const DeviceCore& device, GlShaderProgram& shaders) {
  // An alpha test that passes everything (off, or ALWAYS) runs the program that cannot discard.
  const GLint alphaFunc = AlphaFunction(device);
  const GLuint name = shaders.Select(alphaFunc != 8);
  if (program != name) {
    glUseProgram(name);
    program = name;
  }
  const std::array<float, 2> shift = PixelShift(device);
  // Only the low byte of the reference counts: 0x180 reads as 0x80, which is 128/255.
  shaders.Upload(shift[0], shift[1], alphaFunc,
                 static_cast<float>(device.GetRenderState(RenderState::AlphaRef) & 0xFF) / 255.0f);
  // Sampler n reads stage n's texture with stage n's sampler states.
  for (uint32_t unit = 0; unit < shaders.Samplers().size() && unit < 16; ++unit) {
    std::array<uint32_t, kSamplerStateCount> sampler{};
    for (uint32_t type = 0; type < kSamplerStateCount; ++type) sampler[type] = device.GetSamplerState(unit, type);
    glActiveTexture(GL_TEXTURE0 + unit);
    GLenum target = GL_TEXTURE_2D;
    // A stage without a usable texture gets texture 0, so the shader does not sample one left over
    // from an earlier draw.
    if (!mirrors->Texture(device.GetTexture(unit), sampler.data(), target)) glBindTexture(GL_TEXTURE_2D, 0);
  }
  // The fixed-function path and the uploads bind on the active unit, so unit 0 is made active
  // again. What it now holds was not recorded, hence the unknown mark.
  glActiveTexture(GL_TEXTURE0);
  unit0Texture = UINT32_MAX;
}

// Both Clear and Draw come through here first. It builds a key of serials and viewport, returns
// early when the key equals the last one, and otherwise looks up the mirrors and binds a
// framebuffer made of them.
bool GlExecutor::State::BindTargets(const DeviceCore& device, Surface* target, Surface* depthStencil) {
  if (!target) return false;
  // The same targets and viewport as the last call: nothing to send.
  // By serial: a new surface may take a released one's address.
  BoundTargets now;
  now.colors[0] = target->Serial();
  for (uint32_t i = 1; i < now.colors.size(); ++i) {
    const std::shared_ptr<Surface> bound = device.GetRenderTarget(i);
    now.colors[i] = bound ? bound->Serial() : 0;
  }
  now.depth = depthStencil ? depthStencil->Serial() : 0;
  now.viewport = device.GetViewport();
  if (targetsValid && now == boundTargets) return true;
  std::array<Attachment, 4> colors{};
  for (uint32_t i = 0; i < colors.size(); ++i) {
    const std::shared_ptr<Surface> bound = device.GetRenderTarget(i);
    // Slot 0 follows the call's own target, which need not be the one bound on the device; slots 1
    // to 3 come from the device.
    Surface* surface = i == 0 ? target : bound.get();
    // An empty or lost slot keeps its default Attachment, and the others keep their numbers.
    if (!surface || surface->IsLost()) continue;
    // The mirrors take a shared pointer to the surface beside the reference. One can be given when
    // the surface is the bound target or the device's back buffer; otherwise it is null.
    const std::shared_ptr<const Resource> owner =
        bound.get() == surface ? std::shared_ptr<const Resource>(bound)
                               : (surface == device.GetBackBuffer().get() ? device.GetBackBuffer() : nullptr);
    colors[i] = mirrors->ColorTarget(*surface, owner);
  }
  GLuint depth = 0;
  uint64_t depthSerial = 0;
  if (depthStencil && !depthStencil->IsLost()) {
    const std::shared_ptr<Surface> bound = device.GetDepthStencilSurface();
    depth = mirrors->DepthTarget(*depthStencil, bound.get() == depthStencil ? bound : nullptr);
    depthSerial = depthStencil->Serial();
  }
  mirrors->Framebuffer(colors, depth, depthSerial);
  // Making or clearing mirrors may have changed the write masks, so the render-state cache must
  // forget what it sent before the draw applies its states.
  if (mirrors->TakeMasksTouched()) renderStates.Invalidate();
  const Viewport& viewport = now.viewport;
  glViewport(static_cast<GLint>(viewport.x), static_cast<GLint>(viewport.y), static_cast<GLsizei>(viewport.width),
             static_cast<GLsizei>(viewport.height));
  glDepthRange(viewport.minZ, viewport.maxZ);
  boundTargets = now;
  targetsValid = true;
  return true;
}

// Sends one attribute when it was disabled or differs from the last binding. A disabled attribute
// passes on even when its binding is equal, since it has just been enabled.
void GlExecutor::State::SetAttribute(GLuint location, const AttributeBinding& binding) {
  if (!enabled[location]) {
    glEnableVertexAttribArray(location);
    enabled[location] = true;
  } else if (attributes[location] == binding) {
    return;
  }
  // The divisor belongs to the location and outlives disabling. Comparing it with the remembered
  // one resets a location that was per-instance in an earlier draw to 0 when it becomes
  // per-vertex.
  if (attributes[location].divisor != binding.divisor) glVertexAttribDivisor(location, binding.divisor);
  attributes[location] = binding;
  // glVertexAttribPointer takes the buffer bound to GL_ARRAY_BUFFER at the time of the call, so
  // this bind has to come first.
  glBindBuffer(GL_ARRAY_BUFFER, binding.buffer);
  if (binding.format.type == GL_UNSIGNED_BYTE && !binding.format.normalized) {
    // UBYTE4 reads as four whole numbers stored as floats (bone indices), as in Direct3D.
    glVertexAttribPointer(location, binding.format.size, binding.format.type, GL_FALSE, binding.stride,
                          reinterpret_cast<const void*>(binding.offset));
  } else {
    glVertexAttribPointer(location, binding.format.size, binding.format.type, binding.format.normalized,
                          binding.stride, reinterpret_cast<const void*>(binding.offset));
  }
}

void GlExecutor::State::BindElements(GLuint buffer) {
  if (boundElements == buffer) return;
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
  boundElements = buffer;
}

// Sets up the vertex attributes from the declaration, or from the call's FVF when the device has
// none. False means the draw has no layout and must be skipped. Vertices come either from memory
// passed with the call or from the device's streams, not from both.
bool GlExecutor::State::BindVertices(const DeviceCore& device, const DrawCall& call) {
  const std::shared_ptr<VertexDeclaration> declaration = device.GetVertexDeclaration();
  // A declaration takes precedence over the FVF. An FVF that gave no elements is worked out again
  // at each draw, which costs little because it ends at once.
  if (!declaration && (call.fvf != layoutFvf || fvfElements.empty())) {
    fvfElements = ElementsOfFvf(call.fvf);
    layoutFvf = call.fvf;
  }
  const std::vector<VertexElement>& elements = declaration ? declaration->GetElements() : fvfElements;
  if (elements.empty()) {
    LogOnce("GlExecutor::Draw:layout", "GlExecutor::Draw", "a draw without a vertex declaration or FVF is skipped");
    return false;
  }
  std::array<bool, kAttributeCount> used{};
  const bool user = !call.userVertices.empty();
  if (user) {
    glBindBuffer(GL_ARRAY_BUFFER, userVertices);
    // Giving the buffer new storage at each draw lets the driver keep the old contents for draws
    // still under way, instead of waiting for them.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(call.userVertices.size()), call.userVertices.data(),
                 GL_STREAM_DRAW);
    // The stream buffer's contents changed under the same name: bind its attributes again.
    for (auto& binding : attributes) {
      if (binding.buffer == userVertices) binding = {};
    }
  }
  for (const VertexElement& element : elements) {
    const int location = AttributeLocation(element.usage, element.usageIndex);
    const AttributeFormat format = AttributeFormatOf(element.type);
    // Elements without an attribute location, with a type OpenGL has no format for, or on a stream
    // out of range are left out; the draw goes on with the others.
    if (location < 0 || format.size == 0 || element.stream >= kStreamCount) continue;
    AttributeBinding binding;
    binding.format = format;
    binding.offset = element.offset;
    if (user) {
      // Vertices passed with the call are one block and count as stream 0, so elements on other
      // streams have no data here.
      if (element.stream != 0) continue;
      binding.buffer = userVertices;
      binding.stride = static_cast<GLsizei>(call.userStride);
    } else {
      const StreamSource& stream = call.streams[element.stream];
      if (!stream.buffer) continue;
      binding.buffer = mirrors->Buffer(*stream.buffer);
      // The stream's start and the element's place add up: a stream offset of 256 and an element
      // offset of 12 read from byte 268.
      binding.offset += stream.offset;
      binding.stride = static_cast<GLsizei>(stream.stride);
      if (call.instanced && (stream.frequency & StreamFrequency::InstanceData) != 0) {
        // The low bits say how many instances share one element. Streams without the flag keep
        // divisor 0 and advance per vertex; the number of instances comes from the call itself.
        binding.divisor = stream.frequency & StreamFrequency::CountMask;
      }
    }
    SetAttribute(static_cast<GLuint>(location), binding);
    used[static_cast<size_t>(location)] = true;
  }
  for (GLuint location = 0; location < kAttributeCount; ++location) {
    if (used[location] || !enabled[location]) continue;
    // A location left enabled from an earlier draw would go on reading its old buffer, possibly
    // past the end. Disabled, it reads the constant current value.
    glDisableVertexAttribArray(location);
    enabled[location] = false;
  }
  // Missing vertex colours read white, as Direct3D's default diffuse colour (the current values
  // of disabled attributes are context state, set once).
  if (!defaultColors) {
    glVertexAttrib4f(kColorLocation, 1.0f, 1.0f, 1.0f, 1.0f);
    // The second colour, the specular one, reads as zero when missing, so it adds nothing.
    glVertexAttrib4f(kColorLocation + 1, 0.0f, 0.0f, 0.0f, 0.0f);
    defaultColors = true;
  }
  return true;
}

// Readies the built-in program for a device without a usable vertex shader. It binds stage 0's
// texture, picks the program by texture and alpha test, gathers the uniforms into a
// FixedFunctionValues and sends those that differ from the last set.
void GlExecutor::State::UseFixedFunction(const DeviceCore& device) {
  const std::shared_ptr<BaseTexture> texture = device.GetTexture(0);
  // The fixed-function path samples 2D textures; another kind on stage 0 is treated as no texture.
  const bool twoD = texture && texture->GetType() == ResourceType::Texture;
  if (twoD || unit0Texture != 0) glActiveTexture(GL_TEXTURE0);
  GLuint name = 0;
  if (twoD) {
    std::array<uint32_t, kSamplerStateCount> sampler{};
    for (uint32_t type = 0; type < kSamplerStateCount; ++type) sampler[type] = device.GetSamplerState(0, type);
    GLenum target = GL_TEXTURE_2D;
    name = mirrors->Texture(texture, sampler.data(), target);
  }
  // Reached with no texture or one the mirrors could not give. An unbind is needed unless unit 0
  // is known to be empty already.
  if (!name && unit0Texture != 0) glBindTexture(GL_TEXTURE_2D, 0);
  unit0Texture = name;
  // An alpha test that passes everything (off, or ALWAYS) runs the program that cannot discard.
  const GLint alphaFunc = AlphaFunction(device);
  const FixedFunctionProgram* p = fixedFunction.Get(name != 0, alphaFunc != 8);
  if (!p) return;
  if (program != p->program) {
    glUseProgram(p->program);
    program = p->program;
    fixedValuesValid = false;  // each program keeps its own uniforms
  }
  FixedFunctionValues v;
  // Row vectors meet the leftmost matrix first, so the product is world, view, projection in that
  // order.
  v.worldViewProjection = MatrixMultiply(MatrixMultiply(device.GetTransform(TransformState::World),
                                                        device.GetTransform(TransformState::View)),
                                         device.GetTransform(TransformState::Projection));
  const std::shared_ptr<VertexDeclaration> declaration = device.GetVertexDeclaration();
  // Pre-transformed vertices are already in screen space, and the shader needs the viewport rather
  // than the matrix to place them. With a declaration only its first element is looked at; without
  // one the FVF's position type decides.
  v.pretransformed = declaration ? !declaration->GetElements().empty() &&
                                       declaration->GetElements()[0].usage == kDeclUsagePositionT
                                 : (device.GetFVF() & Fvf::PositionMask) == Fvf::XyzRhw;
  const Viewport viewport = device.GetViewport();
  v.viewport = {static_cast<float>(viewport.x), static_cast<float>(viewport.y), static_cast<float>(viewport.width),
                static_cast<float>(viewport.height)};
  v.pixel = PixelShift(device);
  const auto stage = [&device](uint32_t type) { return static_cast<GLint>(device.GetTextureStageState(0, type)); };
  v.stage = {stage(StageState::ColorOp), stage(StageState::ColorArg1), stage(StageState::ColorArg2),
             stage(StageState::AlphaOp), stage(StageState::AlphaArg1), stage(StageState::AlphaArg2)};
  v.textureFactor = ColorToFloats(device.GetRenderState(RenderState::TextureFactor));
  v.alphaFunc = alphaFunc;
  v.alphaRef = static_cast<float>(device.GetRenderState(RenderState::AlphaRef) & 0xFF) / 255.0f;
  // Only what changed since the last draw goes to OpenGL.
  const FixedFunctionValues& o = fixedValues;
  const bool all = !fixedValuesValid;
  // The matrix is compared by its bytes. Two zeros of different sign count as a change, which
  // costs one extra upload and no error.
  if (all || std::memcmp(&v.worldViewProjection, &o.worldViewProjection, sizeof(Matrix)) != 0) {
    glUniformMatrix4fv(p->worldViewProjection, 1, GL_FALSE, &v.worldViewProjection.m[0][0]);
  }
  if (all || v.pretransformed != o.pretransformed) glUniform1i(p->pretransformed, v.pretransformed ? 1 : 0);
  if (all || v.viewport != o.viewport) glUniform4fv(p->viewport, 1, v.viewport.data());
  if (all || v.pixel != o.pixel) glUniform2fv(p->pixel, 1, v.pixel.data());
  if (all || v.stage != o.stage) {
    // The two stage uniforms are compared as one array and sent together.
    glUniform4i(p->stage, v.stage[0], v.stage[1], v.stage[2], v.stage[3]);
    glUniform2i(p->stageAlpha, v.stage[4], v.stage[5]);
  }
  if (all || v.textureFactor != o.textureFactor) glUniform4fv(p->textureFactor, 1, v.textureFactor.data());
  if (all || v.alphaFunc != o.alphaFunc) glUniform1i(p->alphaFunc, v.alphaFunc);
  if (all || v.alphaRef != o.alphaRef) glUniform1f(p->alphaRef, v.alphaRef);
  fixedValues = v;
  fixedValuesValid = true;
}

// Null when there is no context or it does not become current. It has to be current before the
// mirrors are made, because the extension query and the name generation below are OpenGL calls.
std::unique_ptr<GlExecutor> GlExecutor::Create(std::unique_ptr<GlContext> context) {
  if (!context || !context->MakeCurrent()) return nullptr;
  auto state = std::make_unique<State>();
  state->context = std::move(context);
  // The mirrors are told once whether the driver takes S3TC blocks as they are.
  state->mirrors = std::make_unique<GlMirrors>(HasGlExtension("GL_EXT_texture_compression_s3tc"));
  state->compiler = std::make_unique<GlShaderCompiler>(*state->context);
  glGenVertexArrays(1, &state->vertexArray);
  glBindVertexArray(state->vertexArray);
  glGenBuffers(1, &state->userVertices);
  glGenBuffers(1, &state->userIndices);
  return std::unique_ptr<GlExecutor>(new GlExecutor(std::move(state)));
}

GlExecutor::GlExecutor(std::unique_ptr<State> state) : m_state(std::move(state)) {}
GlExecutor::~GlExecutor() = default;

// Blocks until the driver has carried out the commands given so far.
void GlExecutor::Finish() {
  if (m_state->context->MakeCurrent()) glFinish();
}

const std::string& GlExecutor::Description() const { return m_state->context->Description(); }
size_t GlExecutor::MirroredCount() const { return m_state->mirrors->Count(); }
ShaderCompiler* GlExecutor::Compiler() { return m_state->compiler.get(); }

// Clears the chosen planes inside the viewport, or inside the given rectangles cut to it. glClear
// ignores the viewport, so the limits are set with the scissor test.
void GlExecutor::Clear(const DeviceCore& device, const ClearCall& call) {
  State& s = *m_state;
  if (!s.context->MakeCurrent()) return;
  const bool color = (call.flags & ClearFlags::Target) != 0 && call.target;
  if (!s.BindTargets(device, call.target, call.depthStencil)) return;
  // Clears write whole pixels whatever the write masks say; the draw states come back at the next draw.
  s.renderStates.PrepareClear();
  GLbitfield mask = 0;
  if (color) {
    const auto floats = ColorToFloats(call.color);
    glClearColor(floats[0], floats[1], floats[2], floats[3]);
    mask |= GL_COLOR_BUFFER_BIT;
  }
  if ((call.flags & ClearFlags::ZBuffer) != 0 && call.depthStencil) {
    glClearDepth(call.z);
    mask |= GL_DEPTH_BUFFER_BIT;
  }
  if ((call.flags & ClearFlags::Stencil) != 0 && call.depthStencil) {
    glClearStencil(static_cast<GLint>(call.stencil & 0xFF));
    mask |= GL_STENCIL_BUFFER_BIT;
  }
  // Nothing asked for has a surface to act on, so the scissor test is left alone.
  if (mask == 0) return;
  const Viewport viewport = device.GetViewport();
  const Rect whole{static_cast<int32_t>(viewport.x), static_cast<int32_t>(viewport.y),
                   static_cast<int32_t>(viewport.x + viewport.width), static_cast<int32_t>(viewport.y + viewport.height)};
  glEnable(GL_SCISSOR_TEST);
  const auto clearRect = [&](const Rect& rect) {
    // Rectangles are cut to the viewport, as Direct3D clears only inside it.
    const int32_t left = std::max(rect.left, whole.left), top = std::max(rect.top, whole.top);
    // With a viewport from 0 to 640, a rectangle from 600 to 700 is cut to 600 to 640, and one
    // from 700 to 800 ends up with right below left and is skipped. The rows need no flip because
    // targets are stored top row first.
    const int32_t right = std::min(rect.right, whole.right), bottom = std::min(rect.bottom, whole.bottom);
    if (right <= left || bottom <= top) return;
    glScissor(left, top, right - left, bottom - top);
    glClear(mask);
  };
  // An empty list means the whole viewport; the loop after it then has nothing to do.
  if (call.rects.empty()) clearRect(whole);
  for (const Rect& rect : call.rects) clearRect(rect);
  // Draws and the blit in KeepFront expect the test off, and a blit would be cut by it.
  glDisable(GL_SCISSOR_TEST);
}

// Targets come first, since binding them can invalidate the render-state cache that Apply then
// fills. The program and vertices follow, and the index source decides which draw call is made.
void GlExecutor::Draw(const DeviceCore& device, const DrawCall& call) {
  State& s = *m_state;
  if (!s.context->MakeCurrent()) return;
  Surface* depthStencil = device.GetDepthStencilSurface().get();
  if (!s.BindTargets(device, call.target, depthStencil)) return;
  s.renderStates.Apply(device, depthStencil != nullptr);
  const std::shared_ptr<VertexShader> shader = device.GetVertexShader();
  // A shader object whose program is missing falls back to the fixed-function path.
  if (shader && shader->program) {
    s.UseProgram(device, static_cast<GlShaderProgram&>(*shader->program));
  } else {
    s.UseFixedFunction(device);
  }
  if (!s.BindVertices(device, call)) return;
  const GLenum mode = PrimitiveMode(call.type);
  // Turns primitives into vertices: 10 triangles take 30 as a list and 12 as a strip.
  const auto count = static_cast<GLsizei>(VerticesForPrimitives(call.type, call.primitiveCount));
  if (!call.indexed) {
    glDrawArrays(mode, static_cast<GLint>(call.startVertex), count);
    return;
  }
  GLenum indexType = GL_UNSIGNED_SHORT;
  uintptr_t offset = 0;
  if (!call.userIndices.empty()) {
    // The buffer must be bound before glBufferData, which fills whatever is bound as the element
    // buffer. Its indices start at byte 0, so `offset` stays 0.
    s.BindElements(s.userIndices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(call.userIndices.size()), call.userIndices.data(),
                 GL_STREAM_DRAW);
    indexType = call.userIndexFormat == Format::Index32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
  } else {
    // An indexed draw with neither kind of index has nothing to read and is dropped.
    if (!call.indices) return;
    s.BindElements(s.mirrors->Buffer(*call.indices));
    indexType = call.indices->GetFormat() == Format::Index32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    // OpenGL takes the start in bytes: start index 6 with 16-bit indices is byte 12.
    offset = static_cast<uintptr_t>(call.startIndex) * call.indices->IndexSize();
  }
  if (call.instanced) {
    glDrawElementsInstancedBaseVertex(mode, count, indexType, reinterpret_cast<const void*>(offset),
                                      static_cast<GLsizei>(call.instances), call.baseVertex);
    return;
  }
  // The base vertex is added to each index after it is read, so it may be negative as long as the
  // sums are not.
  glDrawElementsBaseVertex(mode, count, indexType, reinterpret_cast<const void*>(offset), call.baseVertex);
}

// Records the back buffer as the front picture, shows it in the window if there is one, and then
// lets the mirrors do their clean-up for the frame. Offscreen, the recorded copy is the whole
// result.
void GlExecutor::Present(const DeviceCore&, const Surface& backBuffer) {
  State& s = *m_state;
  if (!s.context->MakeCurrent()) return;
  Attachment drawn;
  const bool drawnByGl = s.mirrors->Drawn(backBuffer, drawn);
  s.front.backBuffer = backBuffer.Serial();
  if (drawnByGl) {
    s.KeepFront(backBuffer, drawn);
  } else {
    // OpenGL has no picture of this surface, so its bytes in memory are what is shown, and
    // ReadFront returns them unchanged.
    s.front.drawn = false;
    s.front.desc = backBuffer.GetDesc();
    s.front.bytes = backBuffer.Bytes();
  }
  if (GlWindow* window = s.context->Window(); window && drawnByGl) {
    // The back buffer's rows are Direct3D's, top first: turned over into the window.
    const SurfaceDesc desc = backBuffer.GetDesc();
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    // From the kept front copy: the same picture, with a multisample back buffer's samples
    // resolved (a multisample image is copied only unscaled and unflipped).
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s.front.texture, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const auto w = static_cast<GLint>(desc.width), h = static_cast<GLint>(desc.height);
    // The destination runs from the window's height down to 0, which turns the picture the right
    // way up for OpenGL's bottom-first window. It also stretches to the window's size, so
    // GL_LINEAR smooths the result when the sizes differ.
    glBlitFramebuffer(0, 0, w, h, 0, static_cast<GLint>(window->Height()), static_cast<GLint>(window->Width()), 0,
                      GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    window->Swap();
    s.targetsValid = false;
  }
  // Offscreen there is no swap to push the commands out, so they are flushed here.
  glFlush();
  s.mirrors->Sweep(++s.frame);
  s.targetsValid = false;  // the sweep may have dropped framebuffers
}

// Starts counting the samples that pass the depth and stencil tests. OpenGL allows one running
// query of this kind, so a count still open is ended first and its result is lost.
void GlExecutor::BeginOcclusion(const DeviceCore&) {
  State& s = *m_state;
  if (!s.context->MakeCurrent()) return;
  if (!s.occlusion) glGenQueries(1, &s.occlusion);
  if (s.occlusionRunning) glEndQuery(GL_SAMPLES_PASSED);
  glBeginQuery(GL_SAMPLES_PASSED, s.occlusion);
  s.occlusionRunning = true;
}

// Ends the running count and waits for the driver's result, which can stall until the counted
// draws are done. A second call without a new BeginOcclusion returns 0. On a multisample target
// the number counts samples, not pixels.
uint32_t GlExecutor::OcclusionPixels(const DeviceCore&) {
  State& s = *m_state;
  if (!s.occlusionRunning || !s.context->MakeCurrent()) return 0;
  glEndQuery(GL_SAMPLES_PASSED);
  s.occlusionRunning = false;
  GLuint pixels = 0;
  glGetQueryObjectuiv(s.occlusion, GL_QUERY_RESULT, &pixels);
  return pixels;
}

// False when OpenGL has not drawn into the surface, and `bytes` is then left as it was.
bool GlExecutor::ReadBack(const DeviceCore&, const Surface& target, std::vector<uint8_t>& bytes) {
  State& s = *m_state;
  Attachment attachment;
  if (!s.context->MakeCurrent() || !s.mirrors->Drawn(target, attachment)) return false;
  // A resolve copies as Present does: no scissor, masks open; the next draw sends its states again.
  if (attachment.target == GL_TEXTURE_2D_MULTISAMPLE) {
    s.renderStates.PrepareClear();
    // The resolve binds textures on the active unit, so the remembered one is marked unknown.
    s.unit0Texture = UINT32_MAX;
  }
  ReadImage(attachment, target.GetDesc(), target.Pitch(), bytes);
  return true;
}

// Returns the picture of the last Present, not what has been drawn since. It comes from the front
// texture, from the bytes kept for a back buffer OpenGL had not drawn, or as black if that present
// showed another surface.
bool GlExecutor::ReadFront(const DeviceCore&, const Surface& backBuffer, std::vector<uint8_t>& bytes) {
  State& s = *m_state;
  const SurfaceDesc desc = backBuffer.GetDesc();
  const State::Front& front = s.front;
  // Nothing shown of this back buffer yet (a new device, or one reset since): black.
  if (front.backBuffer != backBuffer.Serial() || front.desc.width != desc.width || front.desc.height != desc.height ||
      front.desc.format != desc.format) {
    bytes.assign(static_cast<size_t>(backBuffer.Pitch()) * desc.height, 0);
    return true;
  }
  // The bytes are already in memory, so this path works without making the context current.
  if (!front.drawn) {
    bytes = front.bytes;
    return true;
  }
  if (!s.context->MakeCurrent()) return false;
  Attachment image;
  image.texture = front.texture;
  // The size and format were checked above against the kept copy, so the back buffer's own
  // description and pitch fit the texture.
  ReadImage(image, desc, backBuffer.Pitch(), bytes);
  return true;
}

}  // namespace platform::d3d9::gl
