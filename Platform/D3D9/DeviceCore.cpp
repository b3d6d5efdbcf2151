/*
 * Holds the state of a Direct3D 9 style device in plain members, checks calls against it and
 * passes clears, draws and presents to a DrawExecutor. Setters only store values; a draw checks
 * the scene, the vertex layout and the buffers, then packs the bound state into a DrawCall. The
 * state sits behind one mutex, which Lock takes only for a device created as multithreaded. Draws
 * belong between BeginScene and EndScene, Present outside them. While the device is not
 * operational, valid clears and draws succeed without effect, and Present and the read-back calls
 * report DeviceLost.
 */
#include "platform/D3D9/DeviceCore.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "platform/D3D9/D3D9Formats.h"
#include "platform/D3D9/D3D9Log.h"
#include "platform/D3D9/D3D9States.h"

namespace platform::d3d9 {
namespace {

// The end marker is not counted: 64 elements and a marker at index 64 still pass.
constexpr uint32_t kMaxDeclarationElements = 64;
// Counted in registers of four floats, so each shader stage stores 1024 values.
constexpr uint32_t kFloatConstants = 256;
constexpr uint32_t kIntConstants = 16;
constexpr uint32_t kBoolConstants = 16;
// 256 MiB, or 268435456 bytes, for vertex and index buffers alike.
constexpr uint32_t kMaxBufferLength = 256u << 20;

// Right and bottom lie one past the last pixel: 640x480 gives 0, 0, 640, 480.
Rect WholeRect(uint32_t width, uint32_t height) {
  return Rect{0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)};
}

// Shared by the six constant setters. start, count and limit are in registers, perRegister is the
// number of values in each, and nothing is written unless the whole range fits.
template <typename T>
Result SetConstants(std::vector<T>& registers, uint32_t perRegister, uint32_t limit, uint32_t start, const T* data,
                    uint32_t count) {
  // Comparing count with limit - start keeps the sum from wrapping: with limit 256 and start 250,
  // a count of 6 fits and 10 is refused. The test of start must come first, or the subtraction
  // itself could wrap.
  if (!data || start > limit || count > limit - start) return Result::InvalidCall;
  std::copy(data, data + static_cast<size_t>(count) * perRegister, registers.begin() + static_cast<ptrdiff_t>(start) * perRegister);
  return Result::Ok;
}

}  // namespace

// Ten triangles need 30 vertices as a list but 12 as a strip or fan, where each one after the
// first adds a single vertex. Zero primitives are handled apart, because the strip formulas would
// still ask for one or two vertices. A type outside the enum gives 0.
uint32_t VerticesForPrimitives(PrimitiveType type, uint32_t primitiveCount) {
  if (primitiveCount == 0) return 0;
  switch (type) {
    case PrimitiveType::PointList: return primitiveCount;
    case PrimitiveType::LineList: return primitiveCount * 2;
    case PrimitiveType::LineStrip: return primitiveCount + 1;
    case PrimitiveType::TriangleList: return primitiveCount * 3;
    case PrimitiveType::TriangleStrip:
    case PrimitiveType::TriangleFan: return primitiveCount + 2;
  }
  return 0;
}

// Takes ownership of the executor and gives the constant registers their full size once,
// zero-filled; the setters and getters then index them without ever resizing.
DeviceCore::DeviceCore(const AdapterConfiguration& configuration, const PresentParameters& parameters,
                       uint32_t createFlags, std::unique_ptr<DrawExecutor> executor,
                       const DeviceConventions& conventions)
    : m_parameters(parameters),
      m_configuration(configuration),
      m_conventions(conventions),
      m_createFlags(createFlags),
      m_executor(std::move(executor)),
      m_vertexConstantsF(kFloatConstants * 4),
      m_pixelConstantsF(kFloatConstants * 4),
      m_vertexConstantsI(kIntConstants * 4),
      m_pixelConstantsI(kIntConstants * 4),
      m_vertexConstantsB(kBoolConstants),
      m_pixelConstantsB(kBoolConstants) {
  // The swap chain comes first: ResetStates binds the surfaces made here and takes the viewport
  // from the back buffer size settled here.
  MakeSwapChain();
  ResetStates();
}

DeviceCore::~DeviceCore() = default;

// Lets go of the surfaces bound as targets. Slot 0 stays empty until ResetStates or
// SetRenderTarget fills it, and SetViewport and SetScissorRect read that slot without testing it.
void DeviceCore::DropBindings() {
  m_targets = {};
  m_depthStencil.reset();
}

// The caller must keep the result in a named local, since the mutex is released when the guard is
// destroyed. Without the multithreaded flag the guard is empty and holds nothing.
DeviceCore::Guard DeviceCore::Lock() const {
  if ((m_createFlags & CreateFlags::Multithreaded) != 0) return Guard(m_mutex);
  return Guard();
}

// Builds the back buffer, the optional depth surface and the front copy. Sizes and format left
// open are settled from the desktop mode and written back to m_parameters, so ResetStates and
// GetFrontBufferData work with the real values.
void DeviceCore::MakeSwapChain() {
  // One missing dimension replaces both: 800x0 on a 1920x1080 desktop becomes 1920x1080, not
  // 800x1080.
  if (m_parameters.backBufferWidth == 0 || m_parameters.backBufferHeight == 0) {
    m_parameters.backBufferWidth = m_configuration.desktopMode.width;
    m_parameters.backBufferHeight = m_configuration.desktopMode.height;
  }
  if (m_parameters.backBufferFormat == Format::Unknown) m_parameters.backBufferFormat = m_configuration.desktopMode.format;
  SurfaceDesc desc;
  desc.format = m_parameters.backBufferFormat;
  desc.usage = Usage::RenderTarget;
  desc.multisampleType = m_parameters.multisampleType;
  desc.width = m_parameters.backBufferWidth;
  desc.height = m_parameters.backBufferHeight;
  m_backBuffer = std::make_shared<Surface>(desc, false);
  // Cleared before the test, so that a rebuild without automatic depth does not keep the earlier
  // surface.
  m_autoDepth.reset();
  if (m_parameters.enableAutoDepthStencil) {
    // Reuses the back buffer's description, which gives the depth surface the same size and
    // multisample type.
    desc.format = m_parameters.autoDepthStencilFormat;
    desc.usage = Usage::DepthStencil;
    m_autoDepth = std::make_shared<Surface>(desc, false);
  }
  // Zero bytes, so a read of the front buffer before the first Present finds an empty picture of
  // the right size.
  m_frontBuffer.assign(static_cast<size_t>(m_backBuffer->Pitch()) * desc.height, 0);
}

// Puts the bindings and states back to their defaults. The shader constant registers are not
// touched here. It needs m_backBuffer and m_autoDepth to be in place already.
void DeviceCore::ResetStates() {
  m_renderStates = DefaultRenderStates(m_parameters.enableAutoDepthStencil);
  const auto sampler = DefaultSamplerStates();
  // All slots share one flat array in which a state sits at slot * kSamplerStateCount + type; the
  // setter and getter use the same formula. Every slot starts from the same set of defaults.
  for (uint32_t slot = 0; slot < kSamplerSlotCount; ++slot) {
    std::copy(sampler.begin(), sampler.end(), m_samplerStates.begin() + slot * kSamplerStateCount);
  }
  for (uint32_t stage = 0; stage < kStageCount; ++stage) {
    // Fetched inside the loop because these defaults depend on the stage number.
    const auto states = DefaultStageStates(stage);
    std::copy(states.begin(), states.end(), m_stageStates.begin() + stage * kStageStateCount);
  }
  // An empty map stands for identity everywhere, since GetTransform answers identity for a state
  // it does not find.
  m_transforms.clear();
  m_textures = {};
  m_fvf = 0;
  m_declaration.reset();
  // Drops the frequency settings too, so no stream stays set up for instancing.
  m_streams = {};
  m_indices.reset();
  m_vertexShader.reset();
  m_pixelShader.reset();
  m_targets = {};
  // Slot 0 must not stay empty: the viewport and scissor checks read the size of the surface bound
  // there.
  m_targets[0] = m_backBuffer;
  m_depthStencil = m_autoDepth;
  m_viewport = Viewport{0, 0, m_parameters.backBufferWidth, m_parameters.backBufferHeight, 0.0f, 1.0f};
  m_scissor = WholeRect(m_parameters.backBufferWidth, m_parameters.backBufferHeight);
  m_inScene = false;
}

// Fields not assigned here keep the defaults of DeviceCaps. No lock is taken, as only the
// configuration is read.
DeviceCaps DeviceCore::GetDeviceCaps() const {
  DeviceCaps caps;
  caps.pixelShaderVersion = m_configuration.adapter.pixelShaderVersion;
  caps.vertexShaderVersion = m_configuration.vertexShaderVersion;
  caps.maxTextureWidth = caps.maxTextureHeight = m_configuration.maxTextureSize;
  caps.maxAnisotropy = m_configuration.maxAnisotropy;
  caps.textureCaps = m_configuration.textureCaps;
  return caps;
}

// The adapter's limit holds for each side separately, and zero is refused. The check only logs;
// its callers turn false into InvalidCall.
bool DeviceCore::CheckSurfaceSize(const char* where, uint32_t width, uint32_t height) const {
  if (width == 0 || height == 0 || width > m_configuration.maxTextureSize || height > m_configuration.maxTextureSize) {
    LogError(where, "size " + std::to_string(width) + "x" + std::to_string(height) + " outside 1.." +
                        std::to_string(m_configuration.maxTextureSize));
    return false;
  }
  return true;
}

// A format must be one that DescribeFormat knows and also appear in the list for the intended use,
// so the same format can pass as a texture and fail as a render target.
bool DeviceCore::CheckFormat(const char* where, Format format, const std::vector<Format>& supported) const {
  if (!DescribeFormat(format) || !ListsFormat(supported, format)) {
    LogError(where, std::string("format ") + std::string(FormatName(format)) + " (" +
                        std::to_string(static_cast<uint32_t>(format)) + ") is not supported");
    return false;
  }
  return true;
}

// Compares as numbers, because a caller can cast any integer to the enum. A device that is not
// operational still accepts resources in the other pools.
bool DeviceCore::CheckPool(const char* where, Pool pool) const {
  if (static_cast<uint32_t>(pool) > static_cast<uint32_t>(Pool::Scratch)) {
    LogError(where, "unknown pool");
    return false;
  }
  if (pool == Pool::Default && !Operational()) {
    LogError(where, "the device is lost: no default-pool resources until the reset");
    return false;
  }
  return true;
}

// The output pointer is emptied first, so after a failure the caller holds no earlier texture by
// mistake. The usage picks the list of allowed formats; if both target flags are set, the render
// target list is used.
Result DeviceCore::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format, Pool pool,
                             std::shared_ptr<Texture>& texture) {
  auto guard = Lock();
  texture.reset();
  const char* where = "Device::CreateTexture";
  const auto& formats = (usage & Usage::RenderTarget) != 0 ? m_configuration.renderTargetFormats
                        : (usage & Usage::DepthStencil) != 0 ? m_configuration.depthStencilFormats
                                                             : m_configuration.textureFormats;
  if (!CheckSurfaceSize(where, width, height) || !CheckFormat(where, format, formats) || !CheckPool(where, pool)) {
    return Result::InvalidCall;
  }
  if ((usage & (Usage::RenderTarget | Usage::DepthStencil)) != 0 && pool != Pool::Default) {
    LogError(where, "targets live in the default pool");
    return Result::InvalidCall;
  }
  const uint32_t full = FullMipCount(width, height);
  // Zero asks for the full chain, and a request beyond it is cut down, not refused: 20 levels for
  // a 256x256 texture give the full chain as well.
  if (levels == 0 || levels > full) levels = full;
  texture = std::make_shared<Texture>(width, height, levels, usage, format, pool);
  Adopt(texture);
  return Result::Ok;
}

// Follows CreateTexture with one edge length for both sides, which keeps the faces square.
Result DeviceCore::CreateCubeTexture(uint32_t edge, uint32_t levels, uint32_t usage, Format format, Pool pool,
                                 std::shared_ptr<CubeTexture>& texture) {
  auto guard = Lock();
  texture.reset();
  const char* where = "Device::CreateCubeTexture";
  const auto& formats = (usage & Usage::RenderTarget) != 0 ? m_configuration.renderTargetFormats : m_configuration.textureFormats;
  if (!CheckSurfaceSize(where, edge, edge) || !CheckFormat(where, format, formats) || !CheckPool(where, pool)) {
    return Result::InvalidCall;
  }
  const uint32_t full = FullMipCount(edge, edge);
  if (levels == 0 || levels > full) levels = full;
  texture = std::make_shared<CubeTexture>(edge, levels, usage, format, pool);
  Adopt(texture);
  return Result::Ok;
}

// The common path of render targets and depth surfaces, and the place where the lock is taken for
// both. The pool test uses Default because both callers put their surfaces there, so neither kind
// can be created while the device is lost.
Result DeviceCore::CreateTargetSurface(const char* where, const SurfaceDesc& desc, const std::vector<Format>& formats,
                                   bool lockable, std::shared_ptr<Surface>& surface) {
  auto guard = Lock();
  surface.reset();
  if (!CheckSurfaceSize(where, desc.width, desc.height) || !CheckFormat(where, desc.format, formats) ||
      !CheckPool(where, Pool::Default)) {
    return Result::InvalidCall;
  }
  surface = std::make_shared<Surface>(desc, lockable);
  Adopt(surface);
  return Result::Ok;
}

Result DeviceCore::CreateRenderTarget(uint32_t width, uint32_t height, Format format, MultisampleType multisample,
                                  bool lockable, std::shared_ptr<Surface>& surface) {
  const SurfaceDesc desc{format, ResourceType::Surface, Usage::RenderTarget, Pool::Default, multisample, width, height};
  return CreateTargetSurface("Device::CreateRenderTarget", desc, m_configuration.renderTargetFormats, lockable, surface);
}

// Depth surfaces made this way are never lockable, unlike render targets, where the caller
// chooses.
Result DeviceCore::CreateDepthStencilSurface(uint32_t width, uint32_t height, Format format, MultisampleType multisample,
                                         std::shared_ptr<Surface>& surface) {
  const SurfaceDesc desc{format, ResourceType::Surface, Usage::DepthStencil, Pool::Default, multisample, width, height};
  return CreateTargetSurface("Device::CreateDepthStencilSurface", desc, m_configuration.depthStencilFormats, false, surface);
}

// Plain surfaces are checked against the texture formats, carry no usage flags and can always be
// locked.
Result DeviceCore::CreateOffscreenPlainSurface(uint32_t width, uint32_t height, Format format, Pool pool,
                                          std::shared_ptr<Surface>& surface) {
  auto guard = Lock();
  surface.reset();
  const char* where = "Device::CreateOffscreenPlainSurface";
  if (!CheckSurfaceSize(where, width, height) || !CheckFormat(where, format, m_configuration.textureFormats) ||
      !CheckPool(where, pool)) {
    return Result::InvalidCall;
  }
  if (pool == Pool::Managed) {
    LogError(where, "plain surfaces do not live in the managed pool");
    return Result::InvalidCall;
  }
  SurfaceDesc desc{format, ResourceType::Surface, 0, pool, MultisampleType::None, width, height};
  surface = std::make_shared<Surface>(desc, true);
  Adopt(surface);
  return Result::Ok;
}

// The length is in bytes, from 1 to kMaxBufferLength. The fvf value is handed to the buffer
// without a check; draws take their layout from the device's own FVF or declaration.
Result DeviceCore::CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool,
                                  std::shared_ptr<VertexBuffer>& buffer) {
  auto guard = Lock();
  buffer.reset();
  if (length == 0 || length > kMaxBufferLength || !CheckPool("Device::CreateVertexBuffer", pool)) {
    LogError("Device::CreateVertexBuffer", "length " + std::to_string(length) + " outside 1.." + std::to_string(kMaxBufferLength));
    return Result::InvalidCall;
  }
  buffer = std::make_shared<VertexBuffer>(length, usage, fvf, pool);
  Adopt(buffer);
  return Result::Ok;
}

// Only the two index formats are accepted, 16 and 32 bits wide, which the draw calls later rely on
// when they count indices.
Result DeviceCore::CreateIndexBuffer(uint32_t length, uint32_t usage, Format format, Pool pool,
                                 std::shared_ptr<IndexBuffer>& buffer) {
  auto guard = Lock();
  buffer.reset();
  const char* where = "Device::CreateIndexBuffer";
  if (length == 0 || length > kMaxBufferLength || (format != Format::Index16 && format != Format::Index32) ||
      !CheckPool(where, pool)) {
    LogError(where, "length " + std::to_string(length) + " or format " + std::string(FormatName(format)) + " refused");
    return Result::InvalidCall;
  }
  buffer = std::make_shared<IndexBuffer>(length, usage, format, pool);
  Adopt(buffer);
  return Result::Ok;
}

// Copies the caller's array up to its end marker, an element with stream 0xFF; the marker itself
// is not stored.
Result DeviceCore::CreateVertexDeclaration(const VertexElement* elements, std::shared_ptr<VertexDeclaration>& declaration) {
  auto guard = Lock();
  declaration.reset();
  const char* where = "Device::CreateVertexDeclaration";
  if (!elements) return Result::InvalidCall;
  std::vector<VertexElement> list;
  for (uint32_t i = 0;; ++i) {
    // Tested before the element is read, so a list without a marker is followed no further than
    // index 64.
    if (i > kMaxDeclarationElements) {
      LogError(where, "no end marker within 64 elements");
      return Result::InvalidCall;
    }
    if (elements[i].stream == 0xFF) break;
    // StreamsHold uses the stream number as an array index without testing it again, so a number
    // outside the range has to be stopped here.
    if (elements[i].stream >= kStreamCount || DeclTypeSize(elements[i].type) == 0) {
      LogError(where, "element " + std::to_string(i) + " has a bad stream or type");
      return Result::InvalidCall;
    }
    list.push_back(elements[i]);
  }
  declaration = std::make_shared<VertexDeclaration>(std::move(list));
  return Result::Ok;
}

// Touches no device state and therefore takes no lock; the shader has no effect until
// SetVertexShader binds it.
Result DeviceCore::CreateVertexShader(std::shared_ptr<VertexShader>& shader) {
  shader = std::make_shared<VertexShader>();
  return Result::Ok;
}

Result DeviceCore::CreatePixelShader(std::shared_ptr<PixelShader>& shader) {
  shader = std::make_shared<PixelShader>();
  return Result::Ok;
}

// Slot 0 must always hold a surface, while null in a higher slot unbinds it. A refused call leaves
// the earlier target in place.
Result DeviceCore::SetRenderTarget(uint32_t index, std::shared_ptr<Surface> target) {
  auto guard = Lock();
  if (index >= m_targets.size() || (index == 0 && !target)) return Result::InvalidCall;
  if (target && (target->GetDesc().usage & Usage::RenderTarget) == 0) {
    LogError("Device::SetRenderTarget", "the surface is not a render target");
    return Result::InvalidCall;
  }
  // A new main target resets the viewport and scissor to its full size, so a caller who wants
  // smaller ones must set them after this call. Higher slots leave both alone. The size is read
  // before the pointer is moved away below.
  if (index == 0) {
    const SurfaceDesc desc = target->GetDesc();
    m_viewport = Viewport{0, 0, desc.width, desc.height, 0.0f, 1.0f};
    m_scissor = WholeRect(desc.width, desc.height);
  }
  m_targets[index] = std::move(target);
  return Result::Ok;
}

Result DeviceCore::SetScissorRect(const Rect& rect) {
  auto guard = Lock();
  const SurfaceDesc desc = m_targets[0]->GetDesc();
  // The edges are signed and the surface size is unsigned, so the comparison is made in 64 bits. A
  // rectangle may touch the border: right 640 fits a target 640 wide.
  if (rect.left < 0 || rect.top < 0 || rect.right <= rect.left || rect.bottom <= rect.top ||
      rect.right > static_cast<int64_t>(desc.width) || rect.bottom > static_cast<int64_t>(desc.height)) {
    LogError("Device::SetScissorRect", "the rectangle is empty or leaves the render target");
    return Result::InvalidCall;
  }
  m_scissor = rect;
  return Result::Ok;
}

std::shared_ptr<Surface> DeviceCore::GetRenderTarget(uint32_t index) const {
  auto guard = Lock();
  return index < m_targets.size() ? m_targets[index] : nullptr;
}

// Null unbinds the depth surface; after that, Clear refuses the depth and stencil flags.
Result DeviceCore::SetDepthStencilSurface(std::shared_ptr<Surface> surface) {
  auto guard = Lock();
  if (surface && (surface->GetDesc().usage & Usage::DepthStencil) == 0) return Result::InvalidCall;
  m_depthStencil = std::move(surface);
  return Result::Ok;
}

Result DeviceCore::SetViewport(const Viewport& viewport) {
  auto guard = Lock();
  const SurfaceDesc desc = m_targets[0]->GetDesc();
  // x and y are tested first so that the subtractions cannot wrap. On a target 640 wide, x 600
  // leaves 40 pixels: a width of 40 passes and 100 is refused.
  if (viewport.width == 0 || viewport.height == 0 || viewport.x > desc.width || viewport.y > desc.height ||
      viewport.width > desc.width - viewport.x || viewport.height > desc.height - viewport.y) {
    LogError("Device::SetViewport", "the viewport leaves the render target");
    return Result::InvalidCall;
  }
  m_viewport = viewport;
  return Result::Ok;
}

Result DeviceCore::SetRenderState(uint32_t state, uint32_t value) {
  auto guard = Lock();
  if (state >= kRenderStateCount) return Result::InvalidCall;
  m_renderStates[state] = value;
  return Result::Ok;
}

// A state number outside the table reads as 0, which a caller cannot tell from a stored 0.
uint32_t DeviceCore::GetRenderState(uint32_t state) const {
  auto guard = Lock();
  return state < kRenderStateCount ? m_renderStates[state] : 0;
}

Result DeviceCore::SetSamplerState(uint32_t sampler, uint32_t type, uint32_t value) {
  auto guard = Lock();
  // SamplerSlot turns the caller's sampler number into a table position, so the range test has to
  // look at the slot and not at the number passed in.
  const uint32_t slot = SamplerSlot(sampler);
  if (slot >= kSamplerSlotCount || type >= kSamplerStateCount) return Result::InvalidCall;
  m_samplerStates[slot * kSamplerStateCount + type] = value;
  return Result::Ok;
}

uint32_t DeviceCore::GetSamplerState(uint32_t sampler, uint32_t type) const {
  auto guard = Lock();
  const uint32_t slot = SamplerSlot(sampler);
  if (slot >= kSamplerSlotCount || type >= kSamplerStateCount) return 0;
  return m_samplerStates[slot * kSamplerStateCount + type];
}

Result DeviceCore::SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) {
  auto guard = Lock();
  // Both numbers need a test: in the flat array, a type that is too large would land in the next
  // stage's states.
  if (stage >= kStageCount || type >= kStageStateCount) return Result::InvalidCall;
  m_stageStates[stage * kStageStateCount + type] = value;
  return Result::Ok;
}

uint32_t DeviceCore::GetTextureStageState(uint32_t stage, uint32_t type) const {
  auto guard = Lock();
  if (stage >= kStageCount || type >= kStageStateCount) return 0;
  return m_stageStates[stage * kStageStateCount + type];
}

Result DeviceCore::SetTransform(uint32_t state, const Matrix& matrix) {
  auto guard = Lock();
  // Only states that were set take up an entry in the map; the limit bounds how far it can grow.
  if (state > TransformState::Last) return Result::InvalidCall;
  m_transforms[state] = matrix;
  return Result::Ok;
}

Matrix DeviceCore::GetTransform(uint32_t state) const {
  auto guard = Lock();
  const auto it = m_transforms.find(state);
  return it == m_transforms.end() ? MatrixIdentity() : it->second;
}

// The device shares ownership, so a bound texture lives until it is replaced, unbound with null or
// cleared by ResetStates.
Result DeviceCore::SetTexture(uint32_t sampler, std::shared_ptr<BaseTexture> texture) {
  auto guard = Lock();
  const uint32_t slot = SamplerSlot(sampler);
  if (slot >= kSamplerSlotCount) return Result::InvalidCall;
  m_textures[slot] = std::move(texture);
  return Result::Ok;
}

std::shared_ptr<BaseTexture> DeviceCore::GetTexture(uint32_t sampler) const {
  auto guard = Lock();
  const uint32_t slot = SamplerSlot(sampler);
  return slot < kSamplerSlotCount ? m_textures[slot] : nullptr;
}

Result DeviceCore::SetFVF(uint32_t fvf) {
  auto guard = Lock();
  m_fvf = fvf;
  // An FVF replaces the declaration, as on the real device.
  m_declaration.reset();
  return Result::Ok;
}

// FVF and declaration exclude each other: setting a declaration clears the FVF. Null clears only
// the declaration, so if the FVF is 0 as well, draws are refused by CheckDraw until one of them is
// set.
Result DeviceCore::SetVertexDeclaration(std::shared_ptr<VertexDeclaration> declaration) {
  auto guard = Lock();
  m_declaration = std::move(declaration);
  if (m_declaration) m_fvf = 0;
  return Result::Ok;
}

// An offset equal to the length is still accepted here. Whether enough vertices follow depends on
// the draw, so StreamsHold decides that later.
Result DeviceCore::SetStreamSource(uint32_t stream, std::shared_ptr<VertexBuffer> buffer, uint32_t offset, uint32_t stride) {
  auto guard = Lock();
  if (stream >= kStreamCount || (buffer && offset > buffer->GetLength())) return Result::InvalidCall;
  // The frequency is carried over because it is set by its own call; binding another buffer must
  // not end an instanced setup.
  m_streams[stream] = BoundStream{std::move(buffer), offset, stride, m_streams[stream].frequency};
  return Result::Ok;
}

// The setting packs a count into the low bits and the kind of data into the flag bits above.
// Accepted are a plain 1, IndexedData with a number of instances, and InstanceData with a step on
// any stream but 0.
Result DeviceCore::SetStreamSourceFreq(uint32_t stream, uint32_t setting) {
  auto guard = Lock();
  const char* where = "Device::SetStreamSourceFreq";
  const uint32_t flags = setting & ~StreamFrequency::CountMask;
  const uint32_t count = setting & StreamFrequency::CountMask;
  const bool instancing = flags != 0;
  // A count of at least 1 matters beyond this call: StreamsHold divides by the count of
  // instance-data streams.
  bool valid = stream < kStreamCount && count >= 1;
  if (flags == (StreamFrequency::IndexedData | StreamFrequency::InstanceData)) valid = false;
  // Without a flag the count has no meaning, so only the neutral value 1 passes.
  if (!instancing && count != 1) valid = false;
  if (stream == 0 && flags == StreamFrequency::InstanceData) valid = false;
  if (!valid) {
    LogError(where, "stream " + std::to_string(stream) + " cannot take the setting " + std::to_string(setting));
    return Result::InvalidCall;
  }
  // Placed after the general checks and limited to flagged settings, so the plain value 1 still
  // works on a device that refuses instancing.
  if (instancing && m_configuration.refuseInstancing) {
    LogError(where, "this device draws no instances");
    return Result::InvalidCall;
  }
  m_streams[stream].frequency = setting;
  return Result::Ok;
}

uint32_t DeviceCore::GetStreamSourceFreq(uint32_t stream) const {
  auto guard = Lock();
  // 1 is the plain setting, the same answer as for a stream that is not instanced.
  return stream < kStreamCount ? m_streams[stream].frequency : 1;
}

StreamSource DeviceCore::GetStreamSource(uint32_t stream) const {
  auto guard = Lock();
  if (stream >= kStreamCount) return {};
  const BoundStream& s = m_streams[stream];
  // The buffer pointer is borrowed and does not keep the buffer alive once it is unbound and its
  // other owners let go.
  return StreamSource{s.buffer.get(), s.offset, s.stride, s.frequency};
}

Result DeviceCore::SetIndices(std::shared_ptr<IndexBuffer> indices) {
  auto guard = Lock();
  m_indices = std::move(indices);
  return Result::Ok;
}

Result DeviceCore::SetVertexShader(std::shared_ptr<VertexShader> shader) {
  auto guard = Lock();
  m_vertexShader = std::move(shader);
  return Result::Ok;
}

Result DeviceCore::SetPixelShader(std::shared_ptr<PixelShader> shader) {
  auto guard = Lock();
  m_pixelShader = std::move(shader);
  return Result::Ok;
}

// start and count4 are in registers of four values: start 2 with count4 3 fills the floats 8 to
// 19.
Result DeviceCore::SetVertexShaderConstantF(uint32_t start, const float* data, uint32_t count4) {
  auto guard = Lock();
  return SetConstants(m_vertexConstantsF, 4, kFloatConstants, start, data, count4);
}
Result DeviceCore::SetVertexShaderConstantI(uint32_t start, const int32_t* data, uint32_t count4) {
  auto guard = Lock();
  return SetConstants(m_vertexConstantsI, 4, kIntConstants, start, data, count4);
}
// Boolean registers hold one integer each, hence 1 per register where the float and integer
// setters pass 4.
Result DeviceCore::SetVertexShaderConstantB(uint32_t start, const int32_t* data, uint32_t count) {
  auto guard = Lock();
  return SetConstants(m_vertexConstantsB, 1, kBoolConstants, start, data, count);
}
Result DeviceCore::SetPixelShaderConstantF(uint32_t start, const float* data, uint32_t count4) {
  auto guard = Lock();
  return SetConstants(m_pixelConstantsF, 4, kFloatConstants, start, data, count4);
}
Result DeviceCore::SetPixelShaderConstantI(uint32_t start, const int32_t* data, uint32_t count4) {
  auto guard = Lock();
  return SetConstants(m_pixelConstantsI, 4, kIntConstants, start, data, count4);
}
Result DeviceCore::SetPixelShaderConstantB(uint32_t start, const int32_t* data, uint32_t count) {
  auto guard = Lock();
  return SetConstants(m_pixelConstantsB, 1, kBoolConstants, start, data, count);
}

// Register 2 is found at the floats 8 to 11. An index past the last register reads as four zeros.
std::array<float, 4> DeviceCore::GetVertexShaderConstantF(uint32_t index) const {
  auto guard = Lock();
  if (index >= kFloatConstants) return {};
  return {m_vertexConstantsF[index * 4], m_vertexConstantsF[index * 4 + 1], m_vertexConstantsF[index * 4 + 2],
          m_vertexConstantsF[index * 4 + 3]};
}

std::array<float, 4> DeviceCore::GetPixelShaderConstantF(uint32_t index) const {
  auto guard = Lock();
  if (index >= kFloatConstants) return {};
  return {m_pixelConstantsF[index * 4], m_pixelConstantsF[index * 4 + 1], m_pixelConstantsF[index * 4 + 2],
          m_pixelConstantsF[index * 4 + 3]};
}

// Scenes do not nest; a second BeginScene fails and leaves the first one open.
Result DeviceCore::BeginScene() {
  auto guard = Lock();
  if (m_inScene) return Result::InvalidCall;
  m_inScene = true;
  return Result::Ok;
}

Result DeviceCore::EndScene() {
  auto guard = Lock();
  if (!m_inScene) return Result::InvalidCall;
  m_inScene = false;
  return Result::Ok;
}

// Clips the rectangles to the viewport and passes on what is left. Mistakes in the call are
// reported even while the device is lost; a valid call then returns Ok and clears nothing.
Result DeviceCore::Clear(uint32_t rectCount, const Rect* rects, uint32_t flags, Color color, float z, uint32_t stencil) {
  auto guard = Lock();
  if ((rectCount != 0 && !rects) || rectCount > 4096) return Result::InvalidCall;
  if ((flags & (ClearFlags::ZBuffer | ClearFlags::Stencil)) != 0 && !m_depthStencil) {
    LogError("Device::Clear", "no depth buffer to clear");
    return Result::InvalidCall;
  }
  if (!Operational()) return Result::Ok;
  ClearCall call;
  call.flags = flags;
  call.color = color;
  call.z = z;
  call.stencil = stencil;
  // The call names only the surface in slot 0; its pointers are borrowed from the bindings, which
  // the device holds while the executor runs.
  call.target = m_targets[0].get();
  call.depthStencil = m_depthStencil.get();
  // The viewport bounds every rectangle; none given: the viewport itself.
  const Rect view{static_cast<int32_t>(m_viewport.x), static_cast<int32_t>(m_viewport.y),
                  static_cast<int32_t>(m_viewport.x + m_viewport.width),
                  static_cast<int32_t>(m_viewport.y + m_viewport.height)};
  if (rectCount == 0) call.rects.push_back(view);
  for (uint32_t i = 0; i < rectCount; ++i) {
    // Intersects with the viewport: for a 640x480 viewport at the origin, 600, 400, 700, 500
    // becomes 600, 400, 640, 480.
    const Rect r{std::max(rects[i].left, view.left), std::max(rects[i].top, view.top),
                 std::min(rects[i].right, view.right), std::min(rects[i].bottom, view.bottom)};
    // Rectangles wholly outside are dropped. If that leaves none, the executor gets an empty list,
    // which differs from a call without rectangles, where the list holds the viewport.
    if (r.left < r.right && r.top < r.bottom) call.rects.push_back(r);
  }
  m_executor->Clear(*this, call);
  return Result::Ok;
}

// The test shared by the four draw calls. It runs before they change any state, so a refused
// user-pointer draw leaves stream 0 bound.
Result DeviceCore::CheckDraw(const char* where) const {
  if (!m_inScene) {
    LogError(where, "drawing outside BeginScene and EndScene");
    return Result::InvalidCall;
  }
  if (m_fvf == 0 && !m_declaration) {
    LogError(where, "neither an FVF nor a vertex declaration is set");
    return Result::InvalidCall;
  }
  return Result::Ok;
}

// Every stream the draw reads holds the vertices it reads, so that no executor reads past a buffer.
bool DeviceCore::StreamsHold(const char* where, int64_t firstVertex, uint32_t vertexCount, uint32_t instances,
                         bool instanced) const {
  // Only streams named by the declaration are checked; a bound stream that no element uses may be
  // too short. An FVF layout reads stream 0 alone.
  std::array<bool, kStreamCount> used{};
  if (m_declaration) {
    for (const VertexElement& e : m_declaration->GetElements()) used[e.stream] = true;
  } else {
    used[0] = true;
  }
  for (uint32_t s = 0; s < kStreamCount; ++s) {
    if (!used[s]) continue;
    const BoundStream& bound = m_streams[s];
    // An instance-data stream of an instanced draw (one instance too) is read once per `divisor`
    // instances from its start, whatever the draw's vertex range.
    int64_t first = firstVertex;
    int64_t count = vertexCount;
    if (instanced && (bound.frequency & StreamFrequency::InstanceData) != 0) {
      const int64_t divisor = bound.frequency & StreamFrequency::CountMask;
      first = 0;
      // Rounds up, since a last partial group still needs its own element: 10 instances with a
      // step of 4 read (10 + 3) / 4 = 3.
      count = (instances + divisor - 1) / divisor;
    }
    // The range must fit with the full stride of its last vertex. Offset 16, first vertex 10, 30
    // vertices and stride 32 end at 16 + 40 * 32 = 1296, so the buffer needs at least 1296 bytes.
    // The 64-bit types keep large products from wrapping.
    const int64_t end = static_cast<int64_t>(bound.offset) + (first + count) * static_cast<int64_t>(bound.stride);
    // first can be negative: base vertex -5 with minimum index 2 starts at -3, before the buffer.
    if (!bound.buffer || first < 0 || end > bound.buffer->GetLength()) {
      LogError(where, "stream " + std::to_string(s) + " holds no buffer or fewer vertices than the draw reads");
      return false;
    }
  }
  return true;
}

// Instancing applies to indexed draws whose geometry stream carries IndexedData.
uint32_t DeviceCore::InstanceCount() const {
  // The count in stream 0's setting is the number of instances, while in an instance-data stream
  // the same bits are the step between elements.
  const uint32_t frequency = m_streams[0].frequency;
  if ((frequency & StreamFrequency::IndexedData) == 0) return 1;
  return frequency & StreamFrequency::CountMask;
}

// Fills in what all four draws have in common; type, counts and indices are the caller's part. The
// pointers are borrowed from the device's bindings and hold for the executor's call. Streams are
// copied as they are bound at this moment, so the user-pointer draws must unset stream 0 before
// calling this.
void DeviceCore::FillDraw(DrawCall& call) const {
  call.fvf = m_fvf;
  call.declaration = m_declaration.get();
  for (uint32_t i = 0; i < kStreamCount; ++i) {
    call.streams[i] = StreamSource{m_streams[i].buffer.get(), m_streams[i].offset, m_streams[i].stride,
                                   m_streams[i].frequency};
  }
  call.target = m_targets[0].get();
}

Result DeviceCore::DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) {
  auto guard = Lock();
  if (const Result r = CheckDraw("Device::DrawPrimitive"); Failed(r)) return r;
  if (!StreamsHold("Device::DrawPrimitive", startVertex, VerticesForPrimitives(type, primitiveCount))) {
    return Result::InvalidCall;
  }
  // Placed after the checks, so a lost device still reports wrong calls but quietly skips correct
  // ones.
  if (!Operational()) return Result::Ok;
  DrawCall call;
  call.type = type;
  call.primitiveCount = primitiveCount;
  call.startVertex = startVertex;
  call.vertexCount = VerticesForPrimitives(type, primitiveCount);
  FillDraw(call);
  m_executor->Draw(*this, call);
  return Result::Ok;
}

// Checks the index range first, then the vertex range, which starts at baseVertex + minIndex and
// spans vertexCount vertices.
Result DeviceCore::DrawIndexedPrimitive(PrimitiveType type, int32_t baseVertex, uint32_t minIndex, uint32_t vertexCount,
                                    uint32_t startIndex, uint32_t primitiveCount) {
  auto guard = Lock();
  const char* where = "Device::DrawIndexedPrimitive";
  if (const Result r = CheckDraw(where); Failed(r)) return r;
  if (!m_indices) {
    LogError(where, "no index buffer is set");
    return Result::InvalidCall;
  }
  const uint64_t indexCount = VerticesForPrimitives(type, primitiveCount);
  // Added in 64 bits so that a large startIndex cannot wrap. Four listed triangles from index 6
  // need 6 + 12 = 18 indices in the buffer.
  if (static_cast<uint64_t>(startIndex) + indexCount > m_indices->IndexCount()) {
    LogError(where, "the indices leave the index buffer");
    return Result::InvalidCall;
  }
  const uint32_t instances = InstanceCount();
  // Kept apart from the count, because IndexedData with a count of 1 is still an instanced draw,
  // and its instance-data streams are then read by step and not by vertex.
  const bool instanced = (m_streams[0].frequency & StreamFrequency::IndexedData) != 0;
  if (!StreamsHold(where, static_cast<int64_t>(baseVertex) + minIndex, vertexCount, instances, instanced)) {
    return Result::InvalidCall;
  }
  if (!Operational()) return Result::Ok;
  DrawCall call;
  call.type = type;
  call.indexed = true;
  call.instances = instances;
  call.instanced = instanced;
  call.primitiveCount = primitiveCount;
  call.baseVertex = baseVertex;
  call.minIndex = minIndex;
  call.vertexCount = vertexCount;
  call.startIndex = startIndex;
  call.indices = m_indices.get();
  FillDraw(call);
  m_executor->Draw(*this, call);
  return Result::Ok;
}

// Draws from the caller's memory in place of stream 0. The stride comes with the call and must not
// be zero.
Result DeviceCore::DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices, uint32_t stride) {
  auto guard = Lock();
  if (const Result r = CheckDraw("Device::DrawPrimitiveUP"); Failed(r)) return r;
  if (!vertices || stride == 0) return Result::InvalidCall;
  // The user-pointer draw leaves stream 0 unset afterwards, as on the real device.
  m_streams[0] = BoundStream{{}, 0, 0, m_streams[0].frequency};
  // Stream 0 has been unset by now, so the state after the call is the same whether or not the
  // device is lost.
  if (!Operational()) return Result::Ok;
  DrawCall call;
  call.type = type;
  call.primitiveCount = primitiveCount;
  call.vertexCount = VerticesForPrimitives(type, primitiveCount);
  FillDraw(call);
  const auto* bytes = static_cast<const uint8_t*>(vertices);
  // The vertices are copied into the call, so the executor does not depend on the caller's memory.
  // A strip of two triangles with stride 20 takes 4 * 20 = 80 bytes.
  call.userVertices.assign(bytes, bytes + static_cast<size_t>(call.vertexCount) * stride);
  call.userStride = stride;
  m_executor->Draw(*this, call);
  return Result::Ok;
}

// Like DrawPrimitiveUP, with the indices from the caller as well; afterwards both stream 0 and the
// index buffer are unbound.
Result DeviceCore::DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex, uint32_t vertexCount,
                                      uint32_t primitiveCount, const void* indices, Format indexFormat,
                                      const void* vertices, uint32_t stride) {
  auto guard = Lock();
  if (const Result r = CheckDraw("Device::DrawIndexedPrimitiveUP"); Failed(r)) return r;
  if (!indices || !vertices || stride == 0 || (indexFormat != Format::Index16 && indexFormat != Format::Index32)) {
    return Result::InvalidCall;
  }
  m_streams[0] = BoundStream{{}, 0, 0, m_streams[0].frequency};
  m_indices.reset();
  if (!Operational()) return Result::Ok;
  DrawCall call;
  call.type = type;
  call.indexed = true;
  call.primitiveCount = primitiveCount;
  call.minIndex = minIndex;
  call.vertexCount = vertexCount;
  FillDraw(call);
  const auto* vertexBytes = static_cast<const uint8_t*>(vertices);
  // Copies from the first vertex on, not from minIndex, so the indices keep their meaning
  // unchanged: minIndex 4, 8 vertices and stride 16 take 12 * 16 = 192 bytes.
  call.userVertices.assign(vertexBytes, vertexBytes + static_cast<size_t>(minIndex + vertexCount) * stride);
  call.userStride = stride;
  // The format was narrowed to two choices above, so anything but Index32 has 2 bytes: two listed
  // triangles with 16-bit indices take 12.
  const size_t indexBytes = static_cast<size_t>(VerticesForPrimitives(type, primitiveCount)) * (indexFormat == Format::Index32 ? 4 : 2);
  const auto* indexData = static_cast<const uint8_t*>(indices);
  call.userIndices.assign(indexData, indexData + indexBytes);
  call.userIndexFormat = indexFormat;
  m_executor->Draw(*this, call);
  return Result::Ok;
}

// A lost device is reported before the scene is checked, so the caller learns of the loss even
// with a scene open.
Result DeviceCore::Present() {
  auto guard = Lock();
  if (!Operational()) return Result::DeviceLost;
  if (m_inScene) {
    LogError("Device::Present", "presenting inside BeginScene and EndScene");
    return Result::InvalidCall;
  }
  m_executor->Present(*this, *m_backBuffer);
  // What was shown stays for GetFrontBufferData: an executor that draws elsewhere keeps it where it
  // drew (reading it back only when asked); otherwise the back buffer's bytes are the picture.
  if (!m_executor->KeepsFront()) m_frontBuffer = m_backBuffer->Bytes();
  return Result::Ok;
}

// Source and destination must agree in size and format because the bytes are taken over whole,
// without conversion. For the same reason a locked destination is refused.
Result DeviceCore::GetRenderTargetData(const Surface& target, Surface& destination) const {
  auto guard = Lock();
  const SurfaceDesc from = target.GetDesc();
  const SurfaceDesc to = destination.GetDesc();
  if ((from.usage & Usage::RenderTarget) == 0 || to.pool != Pool::SystemMemory || from.width != to.width ||
      from.height != to.height || from.format != to.format || destination.IsLocked()) {
    LogError("Device::GetRenderTargetData", "the destination is no unlocked system-memory surface of the target's size and format");
    return Result::InvalidCall;
  }
  if (!Operational() || target.IsLost()) return Result::DeviceLost;
  std::vector<uint8_t> drawn;
  // If the executor has its own pixels, they replace the destination's bytes; otherwise the bytes
  // stored in the target surface are copied.
  destination.MutableBytes() = m_executor->ReadBack(*this, target, drawn) ? std::move(drawn) : target.Bytes();
  return Result::Ok;
}

// Unlike GetRenderTargetData it asks for a multisampled source and a single-sample destination,
// and accepts a destination in any pool.
Result DeviceCore::ResolveRenderTarget(const Surface& source, Surface& destination) {
  auto guard = Lock();
  const SurfaceDesc from = source.GetDesc();
  const SurfaceDesc to = destination.GetDesc();
  if ((from.usage & Usage::RenderTarget) == 0 || from.multisampleType == MultisampleType::None ||
      to.multisampleType != MultisampleType::None || from.width != to.width || from.height != to.height ||
      from.format != to.format || destination.IsLocked()) {
    LogError("Device::ResolveRenderTarget",
             "a multisample render target resolves into an unlocked single-sample surface of its size and format");
    return Result::InvalidCall;
  }
  if (!Operational() || source.IsLost()) return Result::DeviceLost;
  // The model's bytes are one sample deep (every sample of a pixel holds them); an executor that
  // drew the samples reads back their average.
  std::vector<uint8_t> drawn;
  destination.MutableBytes() = m_executor->ReadBack(*this, source, drawn) ? std::move(drawn) : source.Bytes();
  return Result::Ok;
}

// Delivers the picture last presented, not what has been drawn since, converted row by row to
// A8R8G8B8.
Result DeviceCore::GetFrontBufferData(Surface& destination) const {
  auto guard = Lock();
  const SurfaceDesc to = destination.GetDesc();
  if (to.format != Format::A8R8G8B8 || to.pool != Pool::SystemMemory || to.width != m_parameters.backBufferWidth ||
      to.height != m_parameters.backBufferHeight || destination.IsLocked()) {
    LogError("Device::GetFrontBufferData", "the destination is no unlocked system-memory A8R8G8B8 surface of the display's size");
    return Result::InvalidCall;
  }
  if (!Operational()) return Result::DeviceLost;
  std::vector<uint8_t> kept;
  // Refers to one of two buffers without copying. kept is declared outside the expression so that
  // it lives as long as the reference.
  const std::vector<uint8_t>& shown = m_executor->ReadFront(*this, *m_backBuffer, kept) ? kept : m_frontBuffer;
  // As A8R8G8B8 (the red-first formats of the Direct3D 10 shape's back buffers turned around),
  // alpha opaque for the X8 formats; other back buffer formats read black.
  const SurfaceDesc from = m_backBuffer->GetDesc();
  const bool redFirst = from.format == Format::A8B8G8R8 || from.format == Format::X8B8G8R8;
  const bool argb = redFirst || from.format == Format::A8R8G8B8 || from.format == Format::X8R8G8B8;
  const bool opaque = from.format == Format::X8R8G8B8 || from.format == Format::X8B8G8R8;
  // Source and destination rows can differ in length, so each side steps by its own pitch.
  const size_t pitch = m_backBuffer->Pitch();
  auto& bytes = destination.MutableBytes();
  for (uint32_t y = 0; y < to.height; ++y) {
    uint8_t* row = bytes.data() + static_cast<size_t>(y) * destination.Pitch();
    // A row that the stored picture does not fully hold turns to zeros, alpha included, and is not
    // read. Row 479 with a pitch of 2560 needs 480 * 2560 bytes.
    if (!argb || shown.size() < (static_cast<size_t>(y) + 1) * pitch) {
      std::memset(row, 0, static_cast<size_t>(to.width) * 4);
      continue;
    }
    std::memcpy(row, shown.data() + y * pitch, static_cast<size_t>(to.width) * 4);
    // With neither flag set the loop ends at once, as the copied row is already right.
    for (uint32_t x = 0; x < to.width && (opaque || redFirst); ++x) {
      // In memory A8B8G8R8 lies as R, G, B, A and A8R8G8B8 as B, G, R, A, so exchanging bytes 0
      // and 2 is the whole conversion.
      if (redFirst) std::swap(row[x * 4], row[x * 4 + 2]);
      // Byte 3 is unused in the X8 formats and may hold anything, while the destination format
      // reads it as alpha.
      if (opaque) row[x * 4 + 3] = 0xFF;
    }
  }
  return Result::Ok;
}

}  // namespace platform::d3d9
