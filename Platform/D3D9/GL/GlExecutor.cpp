#include "platform/D3D9/GL/GlExecutor.h"

#include <algorithm>
#include <cstring>

#include "platform/D3D9/D3D9Device.h"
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
#include "platform/D3D9/GL/GlVertexLayout.h"
#include "platform/D3D9/PixelConversion.h"

namespace platform::d3d9::gl {

namespace {

bool HasGlExtension(const char* name) {
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    const auto* extension = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
    if (extension && std::strcmp(extension, name) == 0) return true;
  }
  return false;
}

// One attribute as bound, to skip re-binding what the last draw bound already.
struct AttributeBinding {
  GLuint buffer = 0;
  uintptr_t offset = 0;
  GLsizei stride = 0;
  AttributeFormat format;
  bool operator==(const AttributeBinding& o) const {
    return buffer == o.buffer && offset == o.offset && stride == o.stride && format.size == o.format.size &&
           format.type == o.format.type && format.normalized == o.format.normalized;
  }
};

}  // namespace

struct GlExecutor::State {
  std::unique_ptr<GlContext> context;
  std::unique_ptr<GlMirrors> mirrors;
  FixedFunctionPrograms fixedFunction;
  std::unique_ptr<GlShaderCompiler> compiler;
  RenderStateCache renderStates;
  GLuint vertexArray = 0;
  GLuint userVertices = 0;
  GLuint userIndices = 0;
  GLuint occlusion = 0;
  bool occlusionRunning = false;
  uint64_t frame = 0;
  std::array<AttributeBinding, kAttributeCount> attributes{};
  std::array<bool, kAttributeCount> enabled{};
  GLuint boundElements = UINT32_MAX;
  GLuint program = 0;

  ~State() {
    if (!context || !context->MakeCurrent()) return;
    mirrors.reset();
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteBuffers(1, &userVertices);
    glDeleteBuffers(1, &userIndices);
    if (occlusion) glDeleteQueries(1, &occlusion);
  }

  // Binds the device's targets (colour target 0 is `target`) and viewport; false when there is
  // nothing to draw into.
  bool BindTargets(const Device& device, Surface* target, Surface* depthStencil);
  bool BindVertices(const Device& device, const DrawCall& call);
  void SetAttribute(GLuint location, const AttributeBinding& binding);
  void BindElements(GLuint buffer);
  void UseFixedFunction(const Device& device);
  void UseProgram(const Device& device, GlShaderProgram& shaders);
};

void GlExecutor::State::UseProgram(const Device& device, GlShaderProgram& shaders) {
  if (program != shaders.Name()) {
    glUseProgram(shaders.Name());
    program = shaders.Name();
  }
  const Viewport viewport = device.GetViewport();
  const bool alphaTest = device.GetRenderState(RenderState::AlphaTestEnable) != 0;
  shaders.Upload(1.0f / static_cast<float>(std::max(viewport.width, 1u)), 1.0f / static_cast<float>(std::max(viewport.height, 1u)),
                 alphaTest ? static_cast<int>(device.GetRenderState(RenderState::AlphaFunc)) : 8,
                 static_cast<float>(device.GetRenderState(RenderState::AlphaRef) & 0xFF) / 255.0f);
  // Sampler n reads stage n's texture with stage n's sampler states.
  for (uint32_t unit = 0; unit < shaders.Samplers().size() && unit < 16; ++unit) {
    std::array<uint32_t, kSamplerStateCount> sampler{};
    for (uint32_t type = 0; type < kSamplerStateCount; ++type) sampler[type] = device.GetSamplerState(unit, type);
    glActiveTexture(GL_TEXTURE0 + unit);
    GLenum target = GL_TEXTURE_2D;
    if (!mirrors->Texture(device.GetTexture(unit), sampler.data(), target)) glBindTexture(GL_TEXTURE_2D, 0);
  }
  glActiveTexture(GL_TEXTURE0);
}

bool GlExecutor::State::BindTargets(const Device& device, Surface* target, Surface* depthStencil) {
  if (!target) return false;
  std::array<Attachment, 4> colors{};
  for (uint32_t i = 0; i < colors.size(); ++i) {
    const std::shared_ptr<Surface> bound = device.GetRenderTarget(i);
    Surface* surface = i == 0 ? target : bound.get();
    if (!surface || surface->IsLost()) continue;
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
  if (mirrors->TakeMasksTouched()) renderStates.Invalidate();
  const Viewport viewport = device.GetViewport();
  glViewport(static_cast<GLint>(viewport.x), static_cast<GLint>(viewport.y), static_cast<GLsizei>(viewport.width),
             static_cast<GLsizei>(viewport.height));
  glDepthRange(viewport.minZ, viewport.maxZ);
  return true;
}

void GlExecutor::State::SetAttribute(GLuint location, const AttributeBinding& binding) {
  if (!enabled[location]) {
    glEnableVertexAttribArray(location);
    enabled[location] = true;
  } else if (attributes[location] == binding) {
    return;
  }
  attributes[location] = binding;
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

bool GlExecutor::State::BindVertices(const Device& device, const DrawCall& call) {
  const std::shared_ptr<VertexDeclaration> declaration = device.GetVertexDeclaration();
  const std::vector<VertexElement> fvfElements = declaration ? std::vector<VertexElement>{} : ElementsOfFvf(call.fvf);
  const std::vector<VertexElement>& elements = declaration ? declaration->GetElements() : fvfElements;
  if (elements.empty()) {
    LogOnce("GlExecutor::Draw:layout", "GlExecutor::Draw", "a draw without a vertex declaration or FVF is skipped");
    return false;
  }
  std::array<bool, kAttributeCount> used{};
  const bool user = !call.userVertices.empty();
  if (user) {
    glBindBuffer(GL_ARRAY_BUFFER, userVertices);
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
    if (location < 0 || format.size == 0 || element.stream >= kStreamCount) continue;
    AttributeBinding binding;
    binding.format = format;
    binding.offset = element.offset;
    if (user) {
      if (element.stream != 0) continue;
      binding.buffer = userVertices;
      binding.stride = static_cast<GLsizei>(call.userStride);
    } else {
      const StreamSource& stream = call.streams[element.stream];
      if (!stream.buffer) continue;
      binding.buffer = mirrors->Buffer(*stream.buffer, GL_ARRAY_BUFFER);
      binding.offset += stream.offset;
      binding.stride = static_cast<GLsizei>(stream.stride);
    }
    SetAttribute(static_cast<GLuint>(location), binding);
    used[static_cast<size_t>(location)] = true;
  }
  for (GLuint location = 0; location < kAttributeCount; ++location) {
    if (used[location] || !enabled[location]) continue;
    glDisableVertexAttribArray(location);
    enabled[location] = false;
  }
  // Missing vertex colours read white, as Direct3D's default diffuse colour.
  if (!used[kColorLocation]) glVertexAttrib4f(kColorLocation, 1.0f, 1.0f, 1.0f, 1.0f);
  if (!used[kColorLocation + 1]) glVertexAttrib4f(kColorLocation + 1, 0.0f, 0.0f, 0.0f, 0.0f);
  return true;
}

void GlExecutor::State::UseFixedFunction(const Device& device) {
  const FixedFunctionProgram* p = fixedFunction.Get();
  if (!p) return;
  if (program != p->program) {
    glUseProgram(p->program);
    program = p->program;
  }
  const Matrix wvp = MatrixMultiply(MatrixMultiply(device.GetTransform(TransformState::World),
                                                   device.GetTransform(TransformState::View)),
                                    device.GetTransform(TransformState::Projection));
  glUniformMatrix4fv(p->worldViewProjection, 1, GL_FALSE, &wvp.m[0][0]);
  const bool pretransformed = (device.GetVertexDeclaration() == nullptr &&
                               (device.GetFVF() & Fvf::PositionMask) == Fvf::XyzRhw) ||
                              (device.GetVertexDeclaration() != nullptr &&
                               !device.GetVertexDeclaration()->GetElements().empty() &&
                               device.GetVertexDeclaration()->GetElements()[0].usage == kDeclUsagePositionT);
  glUniform1i(p->pretransformed, pretransformed ? 1 : 0);
  const Viewport viewport = device.GetViewport();
  glUniform4f(p->viewport, static_cast<float>(viewport.x), static_cast<float>(viewport.y),
              static_cast<float>(viewport.width), static_cast<float>(viewport.height));
  glUniform2f(p->pixel, 1.0f / static_cast<float>(std::max(viewport.width, 1u)),
              1.0f / static_cast<float>(std::max(viewport.height, 1u)));
  const auto stage = [&device](uint32_t type) { return static_cast<GLint>(device.GetTextureStageState(0, type)); };
  glUniform4i(p->stage, stage(StageState::ColorOp), stage(StageState::ColorArg1), stage(StageState::ColorArg2),
              stage(StageState::AlphaOp));
  glUniform2i(p->stageAlpha, stage(StageState::AlphaArg1), stage(StageState::AlphaArg2));
  const auto factor = ColorToFloats(device.GetRenderState(RenderState::TextureFactor));
  glUniform4fv(p->textureFactor, 1, factor.data());
  const bool alphaTest = device.GetRenderState(RenderState::AlphaTestEnable) != 0;
  glUniform1i(p->alphaFunc, alphaTest ? static_cast<GLint>(device.GetRenderState(RenderState::AlphaFunc)) : 8);
  glUniform1f(p->alphaRef, static_cast<float>(device.GetRenderState(RenderState::AlphaRef) & 0xFF) / 255.0f);
  std::array<uint32_t, kSamplerStateCount> sampler{};
  for (uint32_t type = 0; type < kSamplerStateCount; ++type) sampler[type] = device.GetSamplerState(0, type);
  glActiveTexture(GL_TEXTURE0);
  GLenum target = GL_TEXTURE_2D;
  const std::shared_ptr<BaseTexture> texture = device.GetTexture(0);
  const bool twoD = texture && texture->GetType() == ResourceType::Texture;
  const GLuint name = twoD ? mirrors->Texture(texture, sampler.data(), target) : 0;
  glUniform1i(p->hasTexture, name != 0 ? 1 : 0);
  if (!name) glBindTexture(GL_TEXTURE_2D, 0);
}

std::unique_ptr<GlExecutor> GlExecutor::Create(std::unique_ptr<GlContext> context) {
  if (!context || !context->MakeCurrent()) return nullptr;
  auto state = std::make_unique<State>();
  state->context = std::move(context);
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

const std::string& GlExecutor::Description() const { return m_state->context->Description(); }
size_t GlExecutor::MirroredCount() const { return m_state->mirrors->Count(); }
ShaderCompiler* GlExecutor::Compiler() { return m_state->compiler.get(); }

void GlExecutor::Clear(const Device& device, const ClearCall& call) {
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
  if (mask == 0) return;
  const Viewport viewport = device.GetViewport();
  const Rect whole{static_cast<int32_t>(viewport.x), static_cast<int32_t>(viewport.y),
                   static_cast<int32_t>(viewport.x + viewport.width), static_cast<int32_t>(viewport.y + viewport.height)};
  glEnable(GL_SCISSOR_TEST);
  const auto clearRect = [&](const Rect& rect) {
    // Rectangles are cut to the viewport, as Direct3D clears only inside it.
    const int32_t left = std::max(rect.left, whole.left), top = std::max(rect.top, whole.top);
    const int32_t right = std::min(rect.right, whole.right), bottom = std::min(rect.bottom, whole.bottom);
    if (right <= left || bottom <= top) return;
    glScissor(left, top, right - left, bottom - top);
    glClear(mask);
  };
  if (call.rects.empty()) clearRect(whole);
  for (const Rect& rect : call.rects) clearRect(rect);
  glDisable(GL_SCISSOR_TEST);
}

void GlExecutor::Draw(const Device& device, const DrawCall& call) {
  State& s = *m_state;
  if (!s.context->MakeCurrent()) return;
  if (!s.BindTargets(device, call.target, device.GetDepthStencilSurface().get())) return;
  s.renderStates.Apply(device, device.GetDepthStencilSurface() != nullptr);
  const std::shared_ptr<VertexShader> shader = device.GetVertexShader();
  if (shader && shader->program) {
    s.UseProgram(device, static_cast<GlShaderProgram&>(*shader->program));
  } else {
    s.UseFixedFunction(device);
  }
  if (!s.BindVertices(device, call)) return;
  const GLenum mode = PrimitiveMode(call.type);
  const auto count = static_cast<GLsizei>(VerticesForPrimitives(call.type, call.primitiveCount));
  if (!call.indexed) {
    glDrawArrays(mode, static_cast<GLint>(call.startVertex), count);
    return;
  }
  GLenum indexType = GL_UNSIGNED_SHORT;
  uintptr_t offset = 0;
  if (!call.userIndices.empty()) {
    s.BindElements(s.userIndices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(call.userIndices.size()), call.userIndices.data(),
                 GL_STREAM_DRAW);
    indexType = call.userIndexFormat == Format::Index32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
  } else {
    if (!call.indices) return;
    s.boundElements = UINT32_MAX;  // the mirror binds its buffer itself
    s.BindElements(s.mirrors->Buffer(*call.indices, GL_ELEMENT_ARRAY_BUFFER));
    indexType = call.indices->GetFormat() == Format::Index32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    offset = static_cast<uintptr_t>(call.startIndex) * call.indices->IndexSize();
  }
  glDrawElementsBaseVertex(mode, count, indexType, reinterpret_cast<const void*>(offset), call.baseVertex);
}

void GlExecutor::Present(const Device&, const Surface&) {
  State& s = *m_state;
  if (!s.context->MakeCurrent()) return;
  glFlush();
  s.mirrors->Sweep(++s.frame);
}

void GlExecutor::BeginOcclusion(const Device&) {
  State& s = *m_state;
  if (!s.context->MakeCurrent()) return;
  if (!s.occlusion) glGenQueries(1, &s.occlusion);
  if (s.occlusionRunning) glEndQuery(GL_SAMPLES_PASSED);
  glBeginQuery(GL_SAMPLES_PASSED, s.occlusion);
  s.occlusionRunning = true;
}

uint32_t GlExecutor::OcclusionPixels(const Device&) {
  State& s = *m_state;
  if (!s.occlusionRunning || !s.context->MakeCurrent()) return 0;
  glEndQuery(GL_SAMPLES_PASSED);
  s.occlusionRunning = false;
  GLuint pixels = 0;
  glGetQueryObjectuiv(s.occlusion, GL_QUERY_RESULT, &pixels);
  return pixels;
}

bool GlExecutor::ReadBack(const Device&, const Surface& target, std::vector<uint8_t>& bytes) {
  State& s = *m_state;
  Attachment attachment;
  if (!s.context->MakeCurrent() || !s.mirrors->Drawn(target, attachment)) return false;
  const SurfaceDesc desc = target.GetDesc();
  GLuint framebuffer = 0;
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, attachment.target, attachment.texture,
                         attachment.level);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  const auto w = static_cast<GLsizei>(desc.width);
  const auto h = static_cast<GLsizei>(desc.height);
  bytes.assign(static_cast<size_t>(target.Pitch()) * desc.height, 0);
  if (desc.format == Format::A8R8G8B8 || desc.format == Format::X8R8G8B8) {
    glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, bytes.data());
    if (desc.format == Format::X8R8G8B8) {
      for (size_t i = 3; i < bytes.size(); i += 4) bytes[i] = 0xFF;
    }
  } else {
    RgbaImage image;
    image.width = desc.width;
    image.height = desc.height;
    image.pixels.resize(static_cast<size_t>(desc.width) * desc.height);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_FLOAT, image.pixels.data());
    const std::vector<uint8_t> tight = EncodePixels(image, desc.format);
    const uint32_t row = RowPitch(desc.format, desc.width);
    for (uint32_t y = 0; y < desc.height && static_cast<size_t>(y + 1) * row <= tight.size(); ++y) {
      std::memcpy(bytes.data() + static_cast<size_t>(y) * target.Pitch(), tight.data() + static_cast<size_t>(y) * row, row);
    }
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &framebuffer);
  return true;
}

}  // namespace platform::d3d9::gl
