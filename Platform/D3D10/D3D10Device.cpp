/*
 * Implements a Direct3D 10 shaped device on top of a Direct3D 9 shaped one, the core. Create calls
 * check descriptions against Direct3D 10's rules and wrap core objects; the IA, PS, RS and OM
 * setters mostly just record bindings. A draw goes through DrawAny, which checks the bindings,
 * works out indices and instancing, and has Lower translate what changed since the last draw into
 * core calls. m_lowered remembers what the core was last given, so code that touches the core's
 * targets or states directly has to reset the matching part of it. Calls that refuse log the
 * reason and return InvalidCall, null or nothing, according to their return type.
 */
#include "platform/D3D10/D3D10Device.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string_view>

#include "platform/D3D9/D3D9Formats.h"
#include "platform/D3D9/D3D9Log.h"
#include "platform/D3D9/D3D9States.h"
#include "platform/D3D9/D3D9Direct3D.h"

namespace platform::d3d10 {
namespace {

using d3d9::Format;
using d3d9::LogError;
namespace RS = d3d9::RenderState;
namespace SS = d3d9::SamplerState;

// 128 MiB, or 134217728 bytes. CreateBuffer refuses anything larger before the core is asked for
// memory.
constexpr uint32_t kMaxBufferBytes = 128u << 20;
constexpr uint32_t kMaxInputElements = 16;

// Compares without regard to case, as Direct3D semantics are matched. The sizes are compared first
// because std::equal is given no end for `b`; the casts to unsigned char are needed because
// toupper is undefined for negative char values.
bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

// Vertex semantics as the model's usages, so attribute locations by semantic hold for both shapes.
std::optional<uint8_t> UsageOfSemantic(std::string_view name) {
  static constexpr std::pair<std::string_view, uint8_t> kUsages[] = {{"POSITION", d3d9::DeclUsage::Position},
                                                                     {"BLENDWEIGHT", d3d9::DeclUsage::BlendWeight},
                                                                     {"BLENDINDICES", d3d9::DeclUsage::BlendIndices},
                                                                     {"NORMAL", d3d9::DeclUsage::Normal},
                                                                     {"PSIZE", d3d9::DeclUsage::PSize},
                                                                     {"TEXCOORD", d3d9::DeclUsage::TexCoord},
                                                                     {"TANGENT", d3d9::DeclUsage::Tangent},
                                                                     {"BINORMAL", d3d9::DeclUsage::Binormal},
                                                                     {"COLOR", d3d9::DeclUsage::Color}};
  // A linear search over nine entries, run only when a layout is made. The semantic index is not
  // part of the text: "TEXCOORD" matches, "TEXCOORD1" does not.
  for (const auto& [text, usage] : kUsages) {
    if (SameText(text, name)) return usage;
  }
  // An empty answer makes CreateInputLayout refuse the layout. System values such as SV_Position
  // land here too, so they cannot be fed from a vertex buffer.
  return std::nullopt;
}

// Undefined falls into the default with the triangle list, but no draw gets that far with it:
// CheckDrawState refuses an undefined topology first.
d3d9::PrimitiveType PrimitiveOf(Topology topology) {
  switch (topology) {
    case Topology::PointList:
      return d3d9::PrimitiveType::PointList;
    case Topology::LineList:
      return d3d9::PrimitiveType::LineList;
    case Topology::LineStrip:
      return d3d9::PrimitiveType::LineStrip;
    case Topology::TriangleStrip:
      return d3d9::PrimitiveType::TriangleStrip;
    default:
      return d3d9::PrimitiveType::TriangleList;
  }
}

// Whole primitives `count` vertices (or indices) make; leftovers are not drawn.
uint32_t PrimitivesOf(Topology topology, uint32_t count) {
  // Seven vertices make 7 points, 3 separate lines, 6 strip lines, 2 separate triangles or 5 strip
  // triangles. The strip cases test the count before subtracting, since 1 - 2 in unsigned
  // arithmetic would be a huge number of primitives.
  switch (topology) {
    case Topology::PointList:
      return count;
    case Topology::LineList:
      return count / 2;
    case Topology::LineStrip:
      return count < 2 ? 0 : count - 1;
    case Topology::TriangleList:
      return count / 3;
    case Topology::TriangleStrip:
      return count < 3 ? 0 : count - 2;
    case Topology::Undefined:
      break;
  }
  return 0;
}

// Returns the core's cull value, 1 meaning no culling. Direct3D 10 names the face to cull and,
// separately, which winding is the front, so the two have to be combined.
uint32_t CullOf(const RasterizerDesc& r) {
  // The model culls by winding on screen: clockwise (2) or counter-clockwise (3).
  if (r.cullMode == CullMode::None) return 1;
  // Culling the front while the front is clockwise culls clockwise (2). Culling the back under the
  // same winding gives false != false, so counter-clockwise (3). Setting frontCounterClockwise
  // swaps both answers.
  const bool cullClockwise = (r.cullMode == CullMode::Front) != r.frontCounterClockwise;
  return cullClockwise ? 2 : 3;
}

// Direct3D 10 packs the filter into one number: bit 4 is linear minification, bit 2 linear
// magnification, bit 0 linear between levels. The results are Direct3D 9's values: 1 point, 2
// linear, 3 anisotropic. With 0x14 both minification and magnification are linear, while MipFilter
// gives point.
uint32_t MinMagFilter(Filter f, bool min) {
  if (f == Filter::Anisotropic) return 3;
  const uint32_t bits = static_cast<uint32_t>(f);
  return ((bits >> (min ? 4 : 2)) & 1) != 0 ? 2 : 1;
}

// Anisotropic filtering is tested by itself and blends linearly between levels. This never returns
// 0, Direct3D 9's "no mip filter"; LowerResources chooses that from the sampler's maxLod.
uint32_t MipFilter(Filter f) { return f == Filter::Anisotropic || (static_cast<uint32_t>(f) & 1) != 0 ? 2 : 1; }

// What a usage forbids of the bindings, the CPU access and the initial data; null when it allows them.
const char* UsageFault(Usage usage, uint32_t bind, uint32_t cpu, bool initial, bool targetBound, bool oneLevel) {
  // The switch has no default, so a compiler can warn about a usage left out; a number outside the
  // enumeration falls through to the text at the end. Callers log the returned text as their
  // reason.
  switch (usage) {
    case Usage::Default:
      return cpu != 0 ? "default usage takes no CPU access" : nullptr;
    case Usage::Immutable:
      return cpu != 0 || targetBound || !initial
                 ? "immutable usage needs initial data, no CPU access and no target binding"
                 : nullptr;
    case Usage::Dynamic:
      // The CPU access has to be exactly Write: adding Read is refused as well as leaving Write
      // out.
      return cpu != CpuAccess::Write || targetBound || !oneLevel
                 ? "dynamic usage takes CPU write access only, one level and no target binding"
                 : nullptr;
    case Usage::Staging:
      // A staging resource exists only to be mapped and copied, so one without CPU access would
      // have no use and is refused.
      return bind != 0 || cpu == 0 ? "staging usage binds nothing and takes CPU access" : nullptr;
  }
  return "unknown usage";
}

}  // namespace

// ---- Resources -------------------------------------------------------------------------------

bool Resource::MayMap(const char* where, uint32_t subresource, MapType type) const {
  // Decides for Buffer::Map and Texture2D::Map alike and changes nothing itself; the caller sets
  // m_mapped once its lock has succeeded. The first rule broken is the one logged.
  const auto refuse = [&](const char* why) {
    LogError(where, why);
    return false;
  };
  // One flag serves the whole resource, so while level 0 of a texture is mapped, level 1 cannot be
  // mapped either.
  if (m_mapped) return refuse("the resource is mapped already");
  if (subresource >= SubresourceCount()) return refuse("the subresource is out of range");
  const bool read = type == MapType::Read || type == MapType::ReadWrite;
  // Every type but Read counts as writing, so ReadWrite sets both flags and a staging resource
  // then needs both CPU access bits.
  const bool write = type != MapType::Read;
  switch (m_usage) {
    case Usage::Default:
    case Usage::Immutable:
      return refuse("default and immutable resources are not mapped");
    case Usage::Dynamic:
      if (type == MapType::WriteDiscard) return true;
      // No-overwrite is a promise to leave alone data the GPU may still be using. Only buffers
      // bound for vertices or indices get it; a dynamic constant buffer or texture has to discard.
      if (type == MapType::WriteNoOverwrite && (m_bind & (BindFlag::VertexBuffer | BindFlag::IndexBuffer)) != 0)
        return true;
      return refuse("a dynamic resource maps for write-discard (vertex and index buffers for no-overwrite too)");
    case Usage::Staging:
      if (type == MapType::WriteDiscard || type == MapType::WriteNoOverwrite) {
        return refuse("a staging resource maps for read, write or both");
      }
      if ((read && (m_cpu & CpuAccess::Read) == 0) || (write && (m_cpu & CpuAccess::Write) == 0)) {
        return refuse("the resource was made without that CPU access");
      }
      return true;
  }
  return refuse("unknown usage");
}

Buffer::Buffer(std::shared_ptr<std::atomic<int64_t>> live, const BufferDesc& desc,
               std::shared_ptr<d3d9::VertexBuffer> core)
    : Resource(std::move(live), desc.usage, desc.bindFlags, desc.cpuAccessFlags),
      m_desc(desc),
      m_core(std::move(core)) {}

// Locks the whole core buffer: offset and size 0 mean all of it, as in Direct3D 9. `*data` is
// nulled first, so a caller that ignores a refusal does not keep an old pointer.
Result Buffer::Map(MapType type, uint32_t /*flags*/, void** data) {
  if (data) *data = nullptr;
  if (!data || !MayMap("Buffer::Map", 0, type)) return Result::InvalidCall;
  // Only write-discard is passed on as a lock flag. The other types lock plainly, their rules
  // having been checked by MayMap.
  const Result r = m_core->Lock(0, 0, data, type == MapType::WriteDiscard ? d3d9::LockFlags::Discard : 0);
  if (d3d9::Succeeded(r)) m_mapped = true;
  return r;
}

// Unmapping a buffer that is not mapped does nothing, so the core never sees an Unlock without its
// Lock.
void Buffer::Unmap() {
  if (!m_mapped) return;
  m_core->Unlock();
  m_mapped = false;
}

// The bytes of every buffer live in a core vertex buffer, but the core draws indices only from an
// index buffer. This keeps a copy in the wanted format and makes it anew when the format changes
// or the core's revision shows other contents. Repeated draws from an unchanged buffer reuse the
// copy.
std::shared_ptr<d3d9::IndexBuffer> Buffer::CoreIndices(Format format) {
  if (!m_indices || m_indices->GetFormat() != format || m_indicesRevision != m_core->Revision()) {
    m_indices = std::make_shared<d3d9::IndexBuffer>(m_desc.byteWidth, 0, format, d3d9::Pool::Default);
    void* data = nullptr;
    if (d3d9::Succeeded(m_indices->Lock(0, 0, &data, 0))) {
      // The bytes are copied as they are, not converted: the format only says whether they are
      // read as 16-bit or 32-bit indices.
      std::memcpy(data, m_core->Bytes().data(), std::min<size_t>(m_core->Bytes().size(), m_desc.byteWidth));
      m_indices->Unlock();
    }
    // Remembered after the copy, so the next call can compare it with the core's revision and skip
    // the work when nothing was written.
    m_indicesRevision = m_core->Revision();
  }
  return m_indices;
}

Texture2D::Texture2D(std::shared_ptr<std::atomic<int64_t>> live, const Texture2DDesc& desc,
                     std::shared_ptr<d3d9::Texture> texture, std::shared_ptr<d3d9::Surface> surface)
    : Resource(std::move(live), desc.usage, desc.bindFlags, desc.cpuAccessFlags),
      m_desc(desc),
      m_texture(std::move(texture)),
      m_surface(std::move(surface)) {
  // Direct3D 10 samples a colour channel the format lacks as zero, where Direct3D 9 gives one. The
  // core texture is switched to the newer rule here; a texture held as a bare surface is not
  // sampled and needs no switch.
  if (m_texture) m_texture->SetAbsentChannelsZero(true);
}

// A texture made here holds either a chain of levels (m_texture) or one multisample or back-buffer
// surface (m_surface). The surface counts as level 0, and asking it for another level gives null,
// which callers have to expect.
std::shared_ptr<d3d9::Surface> Texture2D::CoreLevel(uint32_t level) const {
  if (m_texture) return m_texture->GetSurfaceLevel(level);
  return level == 0 ? m_surface : nullptr;
}

// The subresource number is used directly as the mip level, since CreateTexture2D makes no arrays.
// `mapped` is cleared first, so it holds no stale pointer after a refusal.
Result Texture2D::Map(uint32_t subresource, MapType type, uint32_t /*flags*/, MappedSubresource& mapped) {
  mapped = {};
  if (!MayMap("Texture2D::Map", subresource, type)) return Result::InvalidCall;
  const auto level = CoreLevel(subresource);
  d3d9::LockedRect locked;
  const Result r = level ? level->LockRect(locked, nullptr, 0) : Result::InvalidCall;
  if (d3d9::Failed(r)) return r;
  mapped.data = locked.bits;
  mapped.rowPitch = static_cast<uint32_t>(locked.pitch);
  m_mapped = true;
  // Unmap needs this level, because it has to unlock the same surface that was locked.
  m_mappedLevel = subresource;
  return Result::Ok;
}

void Texture2D::Unmap(uint32_t subresource) {
  // Unmapping a level other than the mapped one is ignored and leaves the real mapping in place.
  if (!m_mapped || subresource != m_mappedLevel) return;
  CoreLevel(subresource)->UnlockRect();
  m_mapped = false;
}

// ---- Device ----------------------------------------------------------------------------------

Device::Device(std::unique_ptr<d3d9::DrawExecutor> executor, const d3d9::AdapterConfiguration& configuration,
               uint32_t width, uint32_t height, SampleDesc samples, bool windowed)
    : m_configuration(ConfigurationForTen(configuration)) {
  // The core gets the presentation settings in its own terms. The back buffer is A8B8G8R8, the
  // core's name for the byte order Direct3D 10 calls R8G8B8A8, and SwapChainBuffer reports it
  // under that name.
  d3d9::PresentParameters parameters;
  parameters.backBufferWidth = width;
  parameters.backBufferHeight = height;
  parameters.backBufferFormat = Format::A8B8G8R8;
  // One sample in Direct3D 10 means no multisampling, which the core calls None; only counts above
  // 1 are carried over as a number.
  parameters.multisampleType = samples.count > 1 ? static_cast<d3d9::MultisampleType>(samples.count)
                                                 : d3d9::MultisampleType::None;
  parameters.multisampleQuality = samples.quality;
  // No depth buffer comes with the device: in Direct3D 10 the program makes its own and binds a
  // view of it.
  parameters.enableAutoDepthStencil = false;
  parameters.windowed = windowed;
  // A caller may pass its own executor; without one the installed one is made from the same
  // parameters. This has to come before the core is built, because the core takes ownership of the
  // executor.
  if (!executor) executor = d3d9::MakeInstalledDrawExecutor(parameters);
  m_core = std::make_unique<d3d9::DeviceCore>(m_configuration, parameters, 0, std::move(executor),
                                              d3d9::kDirect3D10Conventions);
}

Device::~Device() = default;

// Wraps the core's back buffer on the first call and returns the same object afterwards, so that
// views made from separate calls name one texture.
std::shared_ptr<Texture2D> Device::SwapChainBuffer() {
  if (!m_swapChainBuffer) {
    const d3d9::SurfaceDesc core = m_core->GetBackBuffer()->GetDesc();
    Texture2DDesc desc;
    desc.width = core.width;
    desc.height = core.height;
    desc.format = DxgiFormat::R8G8B8A8_Unorm;
    // The core reports no multisampling as 0, while Direct3D 10 counts samples from 1; the maximum
    // turns 0 into 1 and leaves 4 as 4.
    desc.sampleDesc.count = std::max<uint32_t>(1, static_cast<uint32_t>(core.multisampleType));
    desc.sampleDesc.quality = m_core->GetPresentParameters().multisampleQuality;
    desc.bindFlags = BindFlag::RenderTarget;
    m_swapChainBuffer = std::make_shared<Texture2D>(m_live, desc, nullptr, m_core->GetBackBuffer());
  }
  return m_swapChainBuffer;
}

// Wraps an existing core texture without copying it, so both sides share the same pixels. The
// description has to match exactly: mipLevels is the real number of levels, and 0 does not stand
// for a full chain here.
std::shared_ptr<Texture2D> Device::AdoptTexture2D(const Texture2DDesc& desc, std::shared_ptr<d3d9::Texture> levels) {
  const char* where = "Device::AdoptTexture2D";
  const auto info = DescribeDxgiFormat(desc.format);
  if (!levels || !info || levels->GetLevelCount() != desc.mipLevels || levels->GetSurfaceLevel(0)->GetDesc().format != info->core ||
      levels->GetSurfaceLevel(0)->GetDesc().width != desc.width ||
      levels->GetSurfaceLevel(0)->GetDesc().height != desc.height) {
    LogError(where, "the model texture is not of the description's shape and format");
    return nullptr;
  }
  const bool target = (desc.bindFlags & (BindFlag::RenderTarget | BindFlag::DepthStencil)) != 0;
  // The initial-data argument is true because the adopted levels count as the contents; without it
  // an immutable description would always be refused.
  if (const char* fault = UsageFault(desc.usage, desc.bindFlags, desc.cpuAccessFlags, true, target, desc.mipLevels == 1)) {
    LogError(where, fault);
    return nullptr;
  }
  return std::make_shared<Texture2D>(m_live, desc, std::move(levels), nullptr);
}

// Wraps an existing core cube map for sampling. Size and format are read from the +X face at level
// 0, which stands for all six; a null cube gives no face and is refused below.
std::shared_ptr<Texture2D> Device::AdoptTextureCube(std::shared_ptr<d3d9::CubeTexture> cube, DxgiFormat format) {
  const auto info = DescribeDxgiFormat(format);
  const auto face = cube ? cube->GetCubeMapSurface(d3d9::CubeFace::PositiveX, 0) : nullptr;
  // Faces without alpha sample as opaque under their alpha format.
  const d3d9::Format kept = face ? face->GetDesc().format : d3d9::Format::Unknown;
  // X8R8G8B8 passes for A8R8G8B8 because the pixels are laid out alike and only the meaning of the
  // fourth byte differs.
  const bool fits = info && (kept == info->core || (kept == d3d9::Format::X8R8G8B8 && info->core == d3d9::Format::A8R8G8B8));
  if (!face || !fits) {
    LogError("Device::AdoptTextureCube", "the model cube texture is not of the format");
    return nullptr;
  }
  Texture2DDesc desc;
  desc.width = desc.height = face->GetDesc().width;
  desc.mipLevels = cube->GetLevelCount();
  // Direct3D 10 describes a cube map as an array of six 2D textures, one for each face.
  desc.arraySize = 6;
  desc.format = format;
  desc.bindFlags = BindFlag::ShaderResource;
  desc.miscFlags = 0x4;  // a cube map
  return std::make_shared<Texture2D>(m_live, desc, std::move(cube));
}

// Lets the caller draw with core calls into the targets bound here. `work` runs inside a scene,
// with targets and viewport already set but no other state prepared, and its result is returned
// unchanged. The scene is ended even when `work` reports failure.
Result Device::DrawOnCore(const std::function<Result(d3d9::DeviceCore&)>& work) {
  if (!m_targets[0]) {
    LogError("Device::DrawOnCore", "no render target is bound");
    return Result::InvalidCall;
  }
  // Called directly rather than through Lower: the targets are set whatever m_lowered says, and no
  // layout or shader has to be bound.
  LowerTargets();
  m_core->BeginScene();
  const Result r = work(*m_core);
  m_core->EndScene();
  // The work set the model's states its own way: everything is lowered again at the next draw.
  m_lowered = Lowered{};
  return r;
}

// Whatever it binds as, a buffer is backed by a core vertex buffer that serves as plain storage;
// Buffer::CoreIndices derives the index form when a draw needs it. `buffer` is null after any
// refusal.
Result Device::CreateBuffer(const BufferDesc& desc, const SubresourceData* initial, std::shared_ptr<Buffer>& buffer) {
  buffer.reset();
  const char* where = "Device::CreateBuffer";
  const auto refuse = [&](const std::string& why) {
    LogError(where, why);
    return Result::InvalidCall;
  };
  if (desc.byteWidth == 0 || desc.byteWidth > kMaxBufferBytes)
    return refuse("size outside 1.." + std::to_string(kMaxBufferBytes));
  const uint32_t known =
      BindFlag::VertexBuffer | BindFlag::IndexBuffer | BindFlag::ConstantBuffer | BindFlag::StreamOutput;
  // Unknown bits are refused rather than dropped, so a caller does not get a buffer that lacks a
  // binding it asked for.
  if ((desc.bindFlags & ~known) != 0)
    return refuse("a buffer binds as vertex, index, constant or stream-output buffer");
  // A shader reads constants in registers of four floats, 16 bytes each: 112 bytes make 7
  // registers and pass, 100 bytes are refused. Combining the constant binding with any other is
  // refused too.
  if ((desc.bindFlags & BindFlag::ConstantBuffer) != 0 &&
      (desc.bindFlags != BindFlag::ConstantBuffer || desc.byteWidth % 16 != 0)) {
    return refuse("a constant buffer binds alone and holds whole 16-byte registers");
  }
  if (const char* fault =
          UsageFault(desc.usage, desc.bindFlags, desc.cpuAccessFlags, initial && initial->sysMem, false, true)) {
    return refuse(fault);
  }
  std::shared_ptr<d3d9::VertexBuffer> core;
  if (const Result r = m_core->CreateVertexBuffer(desc.byteWidth, 0, 0, d3d9::Pool::Managed, core); d3d9::Failed(r))
    return r;
  if (initial && initial->sysMem) {
    void* data = nullptr;
    core->Lock(0, 0, &data, 0);
    // Reads byteWidth bytes from the caller's memory, so the initial data has to be at least that
    // long. The pitch fields play no part for a buffer.
    std::memcpy(data, initial->sysMem, desc.byteWidth);
    core->Unlock();
  }
  buffer = std::make_shared<Buffer>(m_live, desc, std::move(core));
  return Result::Ok;
}

// Checks run from cheap to costly and nothing is created until all of them have passed. A
// single-sample texture becomes a core texture with levels, a multisample one a bare core surface.
// `initial`, when given, has to point to one entry for each level made, not just one.
Result Device::CreateTexture2D(const Texture2DDesc& desc, const SubresourceData* initial,
                               std::shared_ptr<Texture2D>& texture) {
  texture.reset();
  const char* where = "Device::CreateTexture2D";
  const auto refuse = [&](const std::string& why) {
    LogError(where, why);
    return Result::InvalidCall;
  };
  const auto info = DescribeDxgiFormat(desc.format);
  // The index formats are known to the format table but describe buffer contents, so they are
  // refused for textures.
  if (!info || info->core == Format::Unknown || info->core == Format::Index16 || info->core == Format::Index32) {
    return refuse("unknown texture format " + std::to_string(static_cast<uint32_t>(desc.format)));
  }
  if (desc.width == 0 || desc.height == 0 || desc.width > m_configuration.maxTextureSize ||
      desc.height > m_configuration.maxTextureSize) {
    return refuse("size outside 1.." + std::to_string(m_configuration.maxTextureSize));
  }
  if (desc.arraySize != 1) return refuse("texture arrays are not kept");
  const uint32_t known = BindFlag::ShaderResource | BindFlag::RenderTarget | BindFlag::DepthStencil;
  const bool target = (desc.bindFlags & BindFlag::RenderTarget) != 0;
  const bool depth = (desc.bindFlags & BindFlag::DepthStencil) != 0;
  // A texture may be sampled and also be a target, but not a colour target and a depth target at
  // once: the core makes each with its own usage.
  if ((desc.bindFlags & ~known) != 0 || (target && depth))
    return refuse("a texture binds as shader resource and one kind of target");
  // Works both ways: a depth format without the depth binding is refused, and so is a depth
  // binding on a colour format.
  if (depth != info->depth) return refuse("depth formats and depth bindings go together");
  // Only the first entry's pointer decides whether there is initial data. The level count is the
  // one asked for, so a dynamic texture has to say 1; 0, the full chain, is refused.
  if (const char* fault = UsageFault(desc.usage, desc.bindFlags, desc.cpuAccessFlags, initial && initial->sysMem,
                                     target || depth, desc.mipLevels == 1)) {
    return refuse(fault);
  }
  Texture2DDesc made = desc;
  const uint32_t full = d3d9::FullMipCount(desc.width, desc.height);
  // 0 asks for the full chain down to one pixel, and a larger request is cut to it. The count goes
  // into `made`, which the texture reports from then on, so later level checks see the real
  // number.
  if (made.mipLevels == 0 || made.mipLevels > full) made.mipLevels = full;
  uint32_t quality = 0;
  // `quality` receives how many quality levels exist, 0 when the count is not offered. Valid
  // levels run from 0 to one less: with one sample there is one level, so only quality 0 passes.
  CheckMultisampleQualityLevels(desc.format, desc.sampleDesc.count, quality);
  if (desc.sampleDesc.count == 0 || quality == 0 || desc.sampleDesc.quality >= quality) {
    return refuse("the configuration has no " + std::to_string(desc.sampleDesc.count) + "-sample quality level " +
                  std::to_string(desc.sampleDesc.quality));
  }
  std::shared_ptr<d3d9::Texture> levels;
  std::shared_ptr<d3d9::Surface> surface;
  Result r = Result::Ok;
  // The core's textures hold single samples, so a multisample texture is made as a target surface.
  // Its samples reach a shader only after ResolveSubresource has put them into an ordinary
  // texture.
  if (desc.sampleDesc.count > 1) {
    if (!(target || depth) || (desc.bindFlags & BindFlag::ShaderResource) != 0 || made.mipLevels != 1) {
      return refuse("a multisample texture is a target of one level, read only through a resolve");
    }
    const auto samples = static_cast<d3d9::MultisampleType>(desc.sampleDesc.count);
    r = target ? m_core->CreateRenderTarget(desc.width, desc.height, info->core, samples, false, surface)
               : m_core->CreateDepthStencilSurface(desc.width, desc.height, info->core, samples, surface);
  } else {
    const uint32_t usage = target ? d3d9::Usage::RenderTarget : depth ? d3d9::Usage::DepthStencil : 0;
    // Targets go to the default pool, as Direct3D 9 demands for them. Staging textures go to
    // system memory, which CopyResource looks for when it reads a target back. All others are
    // managed.
    const d3d9::Pool pool = target || depth                ? d3d9::Pool::Default
                            : desc.usage == Usage::Staging ? d3d9::Pool::SystemMemory
                                                           : d3d9::Pool::Managed;
    r = m_core->CreateTexture(desc.width, desc.height, made.mipLevels, usage, info->core, pool, levels);
  }
  // Nothing has been handed out yet, so `texture` is still null when the core fails.
  if (d3d9::Failed(r)) return r;
  texture = std::make_shared<Texture2D>(m_live, made, std::move(levels), std::move(surface));
  if (initial) {
    for (uint32_t level = 0; level < made.mipLevels; ++level) {
      const SubresourceData& data = initial[level];
      // An entry without memory leaves its level unfilled, so a caller can supply some levels and
      // write the others later.
      if (!data.sysMem) continue;
      const auto core = texture->CoreLevel(level);
      const d3d9::SurfaceDesc levelDesc = core->GetDesc();
      const uint32_t row = d3d9::RowPitch(levelDesc.format, levelDesc.width);
      const uint32_t rows = d3d9::RowCount(levelDesc.format, levelDesc.height);
      // A pitch of 0 is taken as tightly packed rows. Otherwise rows are read at the caller's
      // spacing: with 256-byte rows and a pitch of 320, row 2 is read from byte 640 and only its
      // 256 bytes are copied.
      const uint32_t pitch = data.sysMemPitch == 0 ? row : data.sysMemPitch;
      if (pitch < row) {
        // The texture was already in the caller's hands, so it is taken back before the refusal; a
        // failed create never leaves a half-filled one.
        texture.reset();
        return refuse("the initial data's rows are shorter than the level's");
      }
      auto& bytes = core->MutableBytes();
      // Source and destination each step by their own pitch, which is why rows are copied one at a
      // time. A level without bytes in memory is skipped by the empty test.
      for (uint32_t y = 0; y < rows && !bytes.empty(); ++y) {
        std::memcpy(bytes.data() + size_t{y} * core->Pitch(),
                    static_cast<const uint8_t*>(data.sysMem) + size_t{y} * pitch, row);
      }
    }
  }
  return Result::Ok;
}

namespace {

// Shared by the three kinds of view, which differ only in the binding the texture must have been
// made with and in the view's type. `view` is null after a refusal.
template <typename ViewT>
Result MakeView(const char* where, const std::shared_ptr<std::atomic<int64_t>>& live,
                const std::shared_ptr<Texture2D>& texture, uint32_t binding, DxgiFormat format, uint32_t mip,
                std::shared_ptr<ViewT>& view) {
  view.reset();
  if (!texture || (texture->BindFlags() & binding) == 0) {
    LogError(where, "the texture was not made for this binding");
    return Result::InvalidCall;
  }
  const Texture2DDesc desc = texture->GetDesc();
  // The level is counted within the texture's real chain, so a texture with 4 levels takes 0 to 3.
  if (!ViewFormatFits(desc.format, format) || mip >= desc.mipLevels) {
    LogError(where, "the view's format or level does not fit the texture");
    return Result::InvalidCall;
  }
  // An unknown format means "as the texture"; the view stores the resolved format, so its users
  // never meet the placeholder.
  view = std::make_shared<ViewT>(live, texture, format == DxgiFormat::Unknown ? desc.format : format, mip);
  return Result::Ok;
}

}  // namespace

// Without a description the view covers level 0 in the texture's own format. The depth and
// shader-resource views below follow the same rule.
Result Device::CreateRenderTargetView(const std::shared_ptr<Texture2D>& texture, const RenderTargetViewDesc* desc,
                                      std::shared_ptr<RenderTargetView>& view) {
  return MakeView("Device::CreateRenderTargetView", m_live, texture, BindFlag::RenderTarget,
                  desc ? desc->format : DxgiFormat::Unknown, desc ? desc->mipSlice : 0, view);
}

Result Device::CreateDepthStencilView(const std::shared_ptr<Texture2D>& texture, const DepthStencilViewDesc* desc,
                                      std::shared_ptr<DepthStencilView>& view) {
  return MakeView("Device::CreateDepthStencilView", m_live, texture, BindFlag::DepthStencil,
                  desc ? desc->format : DxgiFormat::Unknown, desc ? desc->mipSlice : 0, view);
}

Result Device::CreateShaderResourceView(const std::shared_ptr<Texture2D>& texture, const ShaderResourceViewDesc* desc,
                                        std::shared_ptr<ShaderResourceView>& view) {
  return MakeView("Device::CreateShaderResourceView", m_live, texture, BindFlag::ShaderResource,
                  desc ? desc->format : DxgiFormat::Unknown, desc ? desc->mostDetailedMip : 0, view);
}

// State objects are only stored descriptions here; their values reach the core in LowerStates.
// Each call makes a new object even for equal descriptions, and Lower compares pointers, so
// switching between equal twins lowers the states again.
Result Device::CreateBlendState(const BlendDesc& desc, std::shared_ptr<BlendState>& state) {
  state = std::make_shared<BlendState>(m_live, desc);
  return Result::Ok;
}

Result Device::CreateRasterizerState(const RasterizerDesc& desc, std::shared_ptr<RasterizerState>& state) {
  state = std::make_shared<RasterizerState>(m_live, desc);
  return Result::Ok;
}

Result Device::CreateDepthStencilState(const DepthStencilDesc& desc, std::shared_ptr<DepthStencilState>& state) {
  state = std::make_shared<DepthStencilState>(m_live, desc);
  return Result::Ok;
}

Result Device::CreateSamplerState(const SamplerDesc& desc, std::shared_ptr<SamplerState>& state) {
  state.reset();
  // 16 is Direct3D 10's limit. 0 is accepted, and LowerResources raises it to 1 for the core.
  if (desc.maxAnisotropy > 16) {
    LogError("Device::CreateSamplerState", "anisotropy above 16");
    return Result::InvalidCall;
  }
  state = std::make_shared<SamplerState>(m_live, desc);
  return Result::Ok;
}

// Turns the elements into a core vertex declaration and checks them against the shader's inputs.
// `laid` is a copy, so append-aligned offsets can be replaced by real ones without touching the
// caller's array; the layout keeps the resolved copy for DrawAny and LowerInput.
Result Device::CreateInputLayout(const InputElementDesc* elements, uint32_t count, const InputSignature& signature,
                                 std::shared_ptr<InputLayout>& layout) {
  layout.reset();
  const char* where = "Device::CreateInputLayout";
  const auto refuse = [&](const std::string& why) {
    LogError(where, why);
    return Result::InvalidCall;
  };
  if ((count != 0 && !elements) || count > kMaxInputElements) return refuse("at most 16 elements");
  std::vector<InputElementDesc> laid(elements, elements + count);
  std::vector<d3d9::VertexElement> core;
  // For each slot, the byte just past the furthest element so far: the place an append-aligned
  // element goes.
  std::array<uint32_t, kInputSlotCount> ends{};
  std::array<int, kInputSlotCount> classes{};  // 0 unused, 1 per vertex, 2 per instance
  for (InputElementDesc& e : laid) {
    const auto usage = UsageOfSemantic(e.semanticName);
    const auto info = DescribeDxgiFormat(e.format);
    if (!usage) return refuse("unknown semantic \"" + e.semanticName + "\"");
    if (!info || info->vertexType == 0xFF)
      return refuse("no vertex element of format " + std::to_string(static_cast<uint32_t>(e.format)));
    if (e.inputSlot >= kInputSlotCount || e.semanticIndex > 15)
      return refuse("input slot or semantic index out of range");
    const bool perInstance = e.inputSlotClass == InputClass::PerInstance;
    // Slot 0 has to be per vertex because Direct3D 9 instancing takes its indexed geometry from
    // stream 0. A step rate of 0 on per-instance data is refused, as LowerInput uses 0 to mark
    // per-vertex slots.
    if (perInstance ? (e.instanceDataStepRate == 0 || e.inputSlot == 0) : e.instanceDataStepRate != 0) {
      return refuse("per-instance elements step at least once and sit past slot 0; per-vertex ones do not step");
    }
    const int cls = perInstance ? 2 : 1;
    // The core sets the step frequency for a whole stream, so a slot cannot mix per-vertex and
    // per-instance elements.
    if (classes[e.inputSlot] != 0 && classes[e.inputSlot] != cls)
      return refuse("a slot is read per vertex or per instance");
    classes[e.inputSlot] = cls;
    // With a 12-byte position, a 12-byte normal and an 8-byte texture coordinate all appended to
    // one slot, the offsets become 0, 12 and 24, and the slot ends at 32.
    if (e.alignedByteOffset == kAppendAligned) e.alignedByteOffset = ends[e.inputSlot];
    const uint32_t size = d3d9::DeclTypeSize(info->vertexType);
    // The core stores offsets in 16 bits. Subtracting on the right keeps a huge offset from
    // wrapping past the test: for a 12-byte element the largest offset accepted is 65523.
    if (e.alignedByteOffset > 0xFFFF - size) return refuse("offset out of range");
    ends[e.inputSlot] = std::max(ends[e.inputSlot], e.alignedByteOffset + size);
    core.push_back(d3d9::VertexElement{static_cast<uint16_t>(e.inputSlot), static_cast<uint16_t>(e.alignedByteOffset),
                                       info->vertexType, 0, *usage, static_cast<uint8_t>(e.semanticIndex)});
  }
  // Each input the shader reads has to be present under the same name and index. Elements the
  // shader does not read are allowed, so one layout can serve richer vertices than a shader needs.
  for (const SignatureElement& input : signature) {
    if (input.semanticName.size() > 3 && SameText(input.semanticName.substr(0, 3), "SV_"))
      continue;  // made by the device
    const bool found = std::any_of(laid.begin(), laid.end(), [&](const InputElementDesc& e) {
      return SameText(e.semanticName, input.semanticName) && e.semanticIndex == input.semanticIndex;
    });
    if (!found)
      return refuse("the layout lacks the shader's input " + input.semanticName + std::to_string(input.semanticIndex));
  }
  // The core is given a pointer without a count and finds the end of the declaration by this
  // marker.
  core.push_back(d3d9::kDeclarationEnd);
  std::shared_ptr<d3d9::VertexDeclaration> declaration;
  if (const Result r = m_core->CreateVertexDeclaration(core.data(), declaration); d3d9::Failed(r)) return r;
  layout = std::make_shared<InputLayout>(m_live, std::move(laid), std::move(declaration));
  return Result::Ok;
}

Result Device::CreateVertexShader(InputSignature signature, std::shared_ptr<d3d9::ShaderProgram> program,
                                  std::shared_ptr<VertexShader>& shader) {
  shader = std::make_shared<VertexShader>(m_live, std::move(signature), std::move(program));
  return Result::Ok;
}

// A pixel shader carries no program of its own here. The object exists so that CheckDrawState can
// see that one is bound; LowerShaders gives the core a shared empty pixel shader.
Result Device::CreatePixelShader(std::shared_ptr<PixelShader>& shader) {
  shader = std::make_shared<PixelShader>(m_live);
  return Result::Ok;
}

// Works on a copy and adds a format only when it is not listed, so applying it twice changes
// nothing more. The constructor runs it before making the core, so the core and the device's own
// checks see the same lists.
d3d9::AdapterConfiguration ConfigurationForTen(const d3d9::AdapterConfiguration& configuration) {
  d3d9::AdapterConfiguration c = configuration;
  // Direct3D 10 colours are R8G8B8A8: the model keeps them as A8B8G8R8; its single-channel R8
  // textures and targets as L8.
  for (auto* list : {&c.textureFormats, &c.renderTargetFormats}) {
    for (const Format format : {Format::A8B8G8R8, Format::L8}) {
      if (!d3d9::ListsFormat(*list, format)) list->push_back(format);
    }
  }
  return c;
}

// Returns how many quality levels a format has at a sample count, 0 meaning not offered. Needs
// only a configuration, so it can answer before there is a device.
uint32_t MultisampleQualityLevels(const d3d9::AdapterConfiguration& configuration, DxgiFormat format,
                                  uint32_t sampleCount) {
  const auto info = DescribeDxgiFormat(format);
  if (!info || info->core == Format::Unknown) return 0;
  // One sample needs no multisample support, so it is answered before the target lists are looked
  // at; textures that can never be targets rely on this in CreateTexture2D.
  if (sampleCount == 1) return 1;
  const bool listed = d3d9::ListsFormat(configuration.renderTargetFormats, info->core) ||
                      d3d9::ListsFormat(configuration.depthStencilFormats, info->core);
  if (!listed || sampleCount < 2 || sampleCount > 16) return 0;
  uint32_t levels = 0;
  // Support is listed by sample count alone, the format having been settled above. A count that is
  // not listed leaves 0.
  for (const d3d9::MultisampleSupport& s : configuration.multisampleTypes) {
    if (static_cast<uint32_t>(s.type) == sampleCount) levels = s.qualityLevels;
  }
  return levels;
}

// Always returns Ok: an unsupported combination is an answer of 0 levels, not a failure, so
// callers have to look at `levels`.
Result Device::CheckMultisampleQualityLevels(DxgiFormat format, uint32_t sampleCount, uint32_t& levels) const {
  levels = MultisampleQualityLevels(m_configuration, format, sampleCount);
  return Result::Ok;
}

// ---- State -----------------------------------------------------------------------------------

Result Device::IASetInputLayout(std::shared_ptr<InputLayout> layout) {
  m_layout = std::move(layout);
  return Result::Ok;
}

Result Device::IASetVertexBuffers(uint32_t start, uint32_t count, const std::shared_ptr<Buffer>* buffers,
                                  const uint32_t* strides, const uint32_t* offsets) {
  // The count is compared with the room left after `start`, not added to it: start + count could
  // wrap around for a huge count and pass.
  if (start >= kInputSlotCount || count > kInputSlotCount - start ||
      (count != 0 && (!buffers || !strides || !offsets))) {
    LogError("Device::IASetVertexBuffers", "slots out of range");
    return Result::InvalidCall;
  }
  // All buffers are checked before any slot is written, so a refused call leaves the earlier
  // bindings whole. A null buffer is allowed and empties its slot.
  for (uint32_t i = 0; i < count; ++i) {
    if (buffers[i] && (buffers[i]->BindFlags() & BindFlag::VertexBuffer) == 0) {
      LogError("Device::IASetVertexBuffers", "the buffer was not made for vertices");
      return Result::InvalidCall;
    }
  }
  for (uint32_t i = 0; i < count; ++i) m_slots[start + i] = Slot{buffers[i], strides[i], offsets[i]};
  return Result::Ok;
}

std::shared_ptr<Buffer> Device::IAGetVertexBuffer(uint32_t slot, uint32_t* stride, uint32_t* offset) const {
  // An out-of-range slot leaves `stride` and `offset` unwritten, so a caller cannot take them from
  // a null result without having set them first.
  if (slot >= kInputSlotCount) return nullptr;
  if (stride) *stride = m_slots[slot].stride;
  if (offset) *offset = m_slots[slot].offset;
  return m_slots[slot].buffer;
}

Result Device::IASetIndexBuffer(std::shared_ptr<Buffer> buffer, DxgiFormat format, uint32_t offset) {
  // The format matters only with a buffer: null unbinds whatever the format says. The offset is
  // not checked here but in DrawAny, where the number of indices is known.
  if (buffer && ((buffer->BindFlags() & BindFlag::IndexBuffer) == 0 ||
                 (format != DxgiFormat::R16_Uint && format != DxgiFormat::R32_Uint))) {
    LogError("Device::IASetIndexBuffer", "an index buffer of R16_UINT or R32_UINT indices is wanted");
    return Result::InvalidCall;
  }
  m_indexBuffer = std::move(buffer);
  m_indexFormat = format;
  m_indexOffset = offset;
  return Result::Ok;
}

Result Device::IASetPrimitiveTopology(Topology topology) {
  // Leans on TriangleStrip having the highest value of the enumeration. Undefined is below it and
  // is accepted, which leaves the device unable to draw until a topology is set.
  if (static_cast<uint32_t>(topology) > static_cast<uint32_t>(Topology::TriangleStrip)) {
    LogError("Device::IASetPrimitiveTopology", "unknown topology");
    return Result::InvalidCall;
  }
  m_topology = topology;
  return Result::Ok;
}

namespace {

// Slots from `start` on take `items`; a range past the last slot fails.
template <typename T, size_t N>
Result SetSlots(const char* where, std::array<std::shared_ptr<T>, N>& slots, uint32_t start, uint32_t count,
                const std::shared_ptr<T>* items) {
  // N comes from the array's own type, so each caller is checked against its real size. As in
  // IASetVertexBuffers, the comparison avoids adding start and count.
  if (start >= N || count > N - start || (count != 0 && !items)) {
    LogError(where, "slots out of range");
    return Result::InvalidCall;
  }
  // Slots outside the range keep their contents; null items empty theirs.
  for (uint32_t i = 0; i < count; ++i) slots[start + i] = items[i];
  return Result::Ok;
}

}  // namespace

Result Device::PSSetShaderResources(uint32_t start, uint32_t count, const std::shared_ptr<ShaderResourceView>* views) {
  return SetSlots("Device::PSSetShaderResources", m_resources, start, count, views);
}

Result Device::PSSetSamplers(uint32_t start, uint32_t count, const std::shared_ptr<SamplerState>* samplers) {
  return SetSlots("Device::PSSetSamplers", m_samplers, start, count, samplers);
}

std::shared_ptr<ShaderResourceView> Device::PSGetShaderResource(uint32_t slot) const {
  return slot < kResourceSlotCount ? m_resources[slot] : nullptr;
}

std::shared_ptr<SamplerState> Device::PSGetSampler(uint32_t slot) const {
  return slot < kResourceSlotCount ? m_samplers[slot] : nullptr;
}

void Device::RSSetViewports(uint32_t count, const ViewportDesc* viewports) {
  // Only the first viewport is kept. Without any, a default-made one takes its place; LowerTargets
  // reads a zero width or height as the whole target.
  m_viewport = count != 0 && viewports ? viewports[0] : ViewportDesc{};
}

void Device::RSSetScissorRects(uint32_t count, const ScissorRect* rects) {
  // A null pointer counts as no rectangles, whatever number came with it, so the loop below never
  // reads through it.
  if (rects == nullptr) count = 0;
  m_scissorCount = std::min(count, kScissorRectSlotCount);
  // Slots past the count are cleared, so no rectangle of an earlier call survives.
  for (uint32_t i = 0; i < kScissorRectSlotCount; ++i) m_scissorRects[i] = i < m_scissorCount ? rects[i] : ScissorRect{};
}

void Device::RSGetScissorRects(uint32_t& count, ScissorRect* rects) const {
  // `count` goes in as the room in `rects` and comes out as the number set. A null `rects` just
  // asks for that number; with room for 1 while 2 are set, one is written and 2 is returned.
  const uint32_t room = rects != nullptr ? count : 0;
  for (uint32_t i = 0; i < std::min(room, m_scissorCount); ++i) rects[i] = m_scissorRects[i];
  count = m_scissorCount;
}

void Device::OMSetBlendState(std::shared_ptr<BlendState> state, const std::array<float, 4>& factor,
                             uint32_t sampleMask) {
  // A null state is kept as null, and LowerStates reads it as a default description. The factor
  // and the sample mask belong to the binding rather than the object, so Lower compares them
  // separately.
  m_blend = std::move(state);
  m_blendFactor = factor;
  m_sampleMask = sampleMask;
}

void Device::OMSetDepthStencilState(std::shared_ptr<DepthStencilState> state, uint32_t stencilRef) {
  m_depthState = std::move(state);
  m_stencilRef = stencilRef;
}

// Replaces all targets and the depth view together. Everything is checked first, so a refusal
// leaves the earlier targets bound.
Result Device::OMSetRenderTargets(uint32_t count, const std::shared_ptr<RenderTargetView>* views,
                                  std::shared_ptr<DepthStencilView> depth) {
  const char* where = "Device::OMSetRenderTargets";
  if (count > kRenderTargetSlotCount || (count != 0 && !views)) {
    LogError(where, "four render targets at most");
    return Result::InvalidCall;
  }
  const RenderTargetView* first = nullptr;
  for (uint32_t i = 0; i < count; ++i) {
    // Gaps are allowed: the first view present sets the size and sample count the others must
    // match. With slot 0 empty the call succeeds, but draws are refused.
    if (!views[i]) continue;
    if (!first) first = views[i].get();
    const auto a = first->GetResource()->CoreLevel(first->Mip())->GetDesc();
    const auto b = views[i]->GetResource()->CoreLevel(views[i]->Mip())->GetDesc();
    if (a.width != b.width || a.height != b.height || a.multisampleType != b.multisampleType) {
      LogError(where, "the render targets differ in size or samples");
      return Result::InvalidCall;
    }
  }
  // Emptied before filling, so slots past `count` do not keep targets from an earlier call.
  m_targets = {};
  for (uint32_t i = 0; i < count; ++i) m_targets[i] = views[i];
  m_depth = std::move(depth);
  return Result::Ok;
}

// ---- Clears, copies --------------------------------------------------------------------------

void Device::ClearRenderTargetView(const RenderTargetView& view, const std::array<float, 4>& rgba) {
  const auto surface = view.GetResource()->CoreLevel(view.Mip());
  if (!surface || d3d9::Failed(m_core->SetRenderTarget(0, surface))) return;
  // The model clears every target it has bound: this view's alone. Nor does a depth buffer stay
  // bound: a smaller one (the back buffer's while a larger shadow map is cleared) would bound the
  // clear to its own size, where a view's clear covers the whole view.
  for (uint32_t i = 1; i < kRenderTargetSlotCount; ++i) m_core->SetRenderTarget(i, nullptr);
  m_core->SetDepthStencilSurface(nullptr);
  // The core's targets no longer match the program's. Marking them as not lowered makes the next
  // draw bind targets, depth buffer and viewport again; the recorded bindings themselves were
  // never changed.
  m_lowered.targets = false;
  m_core->Clear(0, nullptr, d3d9::ClearFlags::Target, ColorOfFloats(rgba), 1.0f, 0);
}

void Device::ClearDepthStencilView(const DepthStencilView& view, uint32_t flags, float depth, uint8_t stencil) {
  const auto surface = view.GetResource()->CoreLevel(view.Mip());
  // With neither flag there is nothing to clear, and returning here leaves the core's bindings as
  // they are.
  if (!surface || (flags & (ClearFlag::Depth | ClearFlag::Stencil)) == 0) return;
  // The model clears through its viewport, which follows render target 0: one of the depth buffer's size.
  const d3d9::SurfaceDesc desc = surface->GetDesc();
  const d3d9::SurfaceDesc target = m_core->GetRenderTarget(0)->GetDesc();
  // The core's target 0 may be left over from an earlier clear or draw. When it is smaller than
  // the depth buffer in either direction, the program's own target 0 is bound in its place.
  if (target.width < desc.width || target.height < desc.height) {
    if (m_targets[0]) {
      m_core->SetRenderTarget(0, m_targets[0]->GetResource()->CoreLevel(m_targets[0]->Mip()));
    }
  }
  m_core->SetDepthStencilSurface(surface);
  // As after a colour clear, the next draw has to put the program's depth buffer and targets back.
  m_lowered.targets = false;
  const uint32_t core = ((flags & ClearFlag::Depth) != 0 ? d3d9::ClearFlags::ZBuffer : 0) |
                        ((flags & ClearFlag::Stencil) != 0 ? d3d9::ClearFlags::Stencil : 0);
  m_core->Clear(0, nullptr, core, 0, depth, stencil);
}

// Copies a whole buffer, or every level of a texture, with nothing scaled or converted. Source and
// destination must have the same shape.
Result Device::CopyResource(Resource& destination, const Resource& source) {
  const char* where = "Device::CopyResource";
  const auto refuse = [&](const char* why) {
    LogError(where, why);
    return Result::InvalidCall;
  };
  // Mapped resources are refused because the program holds a pointer into their memory and could
  // be writing it during the copy.
  if (&destination == &source || destination.GetUsage() == Usage::Immutable || destination.IsMapped() ||
      source.IsMapped()) {
    return refuse("the destination is the source, immutable, or one of them is mapped");
  }
  auto* toBuffer = dynamic_cast<Buffer*>(&destination);
  const auto* fromBuffer = dynamic_cast<const Buffer*>(&source);
  // If only one of the two is a buffer the cast leaves the other null, and the mix is refused
  // here. Past this branch both are taken as textures, which the static casts below depend on.
  if (toBuffer || fromBuffer) {
    if (!toBuffer || !fromBuffer || toBuffer->GetDesc().byteWidth != fromBuffer->GetDesc().byteWidth) {
      return refuse("buffers copy into buffers of their size");
    }
    void* data = nullptr;
    if (d3d9::Failed(toBuffer->Core()->Lock(0, 0, &data, 0))) return Result::InvalidCall;
    std::memcpy(data, fromBuffer->Core()->Bytes().data(), fromBuffer->GetDesc().byteWidth);
    toBuffer->Core()->Unlock();
    return Result::Ok;
  }
  auto& to = static_cast<Texture2D&>(destination);
  const auto& from = static_cast<const Texture2D&>(source);
  if (to.CoreCube() || from.CoreCube()) return refuse("cube maps are only sampled");
  const Texture2DDesc a = to.GetDesc();
  const Texture2DDesc b = from.GetDesc();
  // Formats are compared by the core format they are kept in, so two DXGI formats stored alike can
  // be copied into each other.
  if (a.width != b.width || a.height != b.height || a.mipLevels != b.mipLevels ||
      a.sampleDesc.count != b.sampleDesc.count ||
      DescribeDxgiFormat(a.format)->core != DescribeDxgiFormat(b.format)->core) {
    return refuse("textures copy into textures of their size, levels, samples and format");
  }
  for (uint32_t level = 0; level < a.mipLevels; ++level) {
    const auto target = to.CoreLevel(level);
    const auto image = from.CoreLevel(level);
    // A target's picture may live where the executor drew it: the model reads it back from there.
    if ((image->GetDesc().usage & d3d9::Usage::RenderTarget) != 0 &&
        target->GetDesc().pool == d3d9::Pool::SystemMemory) {
      // A failure here ends the copy at once; levels before it have already been written.
      if (const Result r = m_core->GetRenderTargetData(*image, *target); d3d9::Failed(r)) return r;
      continue;
    }
    std::vector<uint8_t> drawn;
    // ReadBack returns true when the executor holds the drawn picture and has put it into `drawn`;
    // otherwise the bytes the surface keeps in memory are copied. Using those without asking could
    // copy a picture from before the last draws.
    target->MutableBytes() = m_core->Executor().ReadBack(*m_core, *image, drawn) ? std::move(drawn) : image->Bytes();
  }
  return Result::Ok;
}

Result Device::ResolveSubresource(Texture2D& destination, uint32_t destinationSubresource, const Texture2D& source,
                                  uint32_t sourceSubresource, DxgiFormat format) {
  const Texture2DDesc a = destination.GetDesc();
  const Texture2DDesc b = source.GetDesc();
  // The source level has to be 0 because multisample textures have only one. Both textures must
  // fit `format`, so the samples are averaged in one format and not converted.
  if (destinationSubresource >= a.mipLevels || sourceSubresource != 0 || b.sampleDesc.count < 2 ||
      a.sampleDesc.count != 1 || a.width != b.width || a.height != b.height || !ViewFormatFits(b.format, format) ||
      !ViewFormatFits(a.format, format) || destination.GetUsage() == Usage::Immutable || destination.IsMapped() ||
      destination.CoreCube()) {
    LogError("Device::ResolveSubresource",
             "a multisample texture resolves into a single-sample one of its size and format");
    return Result::InvalidCall;
  }
  return m_core->ResolveRenderTarget(*source.CoreLevel(0), *destination.CoreLevel(destinationSubresource));
}

// ---- Draws -----------------------------------------------------------------------------------

bool Device::CheckDrawState(const char* where) const {
  if (!m_core->Conventions().fixedFunction && (!m_vertexShader || !m_pixelShader)) {
    LogError(where, "no effect pass applied: the device has no fixed function");
    return false;
  }
  if (!m_layout || m_topology == Topology::Undefined || !m_targets[0]) {
    LogError(where, "an input layout, a topology and a render target are needed");
    return false;
  }
  return true;
}

namespace {

// Compares exactly, depth range included: any change makes Lower set the targets and viewport
// again.
bool SameViewport(const ViewportDesc& a, const ViewportDesc& b) {
  return a.topLeftX == b.topLeftX && a.topLeftY == b.topLeftY && a.width == b.width && a.height == b.height &&
         a.minDepth == b.minDepth && a.maxDepth == b.maxDepth;
}

}  // namespace

// Cuts the first scissor rectangle to target 0. On an 800 by 600 target, {-10, 20, 900, 100}
// becomes {0, 20, 800, 100}. No rectangle, or one wholly outside, gives the default rectangle, the
// single value callers test for "no pixel". Target 0 has to be bound.
ScissorRect Device::ScissorInTarget() const {
  if (m_scissorCount == 0) return {};
  const d3d9::SurfaceDesc size = m_targets[0]->GetResource()->CoreLevel(m_targets[0]->Mip())->GetDesc();
  const ScissorRect& r = m_scissorRects[0];
  // The minimum is taken in 64 bits because the rectangle is signed and the size unsigned:
  // converted to unsigned, a right edge of -5 would look like a very wide one.
  const ScissorRect cut{std::max(r.left, 0), std::max(r.top, 0),
                        static_cast<int32_t>(std::min<int64_t>(r.right, size.width)),
                        static_cast<int32_t>(std::min<int64_t>(r.bottom, size.height))};
  return cut.right > cut.left && cut.bottom > cut.top ? cut : ScissorRect{};
}

// Without a rasterizer state the test is off, as in Direct3D 10's default state.
bool Device::ScissorTestOn() const { return m_rasterizer && m_rasterizer->GetDesc().scissorEnable; }

// Brings the core up to date for a draw, one group at a time, skipping groups equal to what was
// last lowered. `instances` is 0 for a draw that is not instanced. The remembered shared pointers
// keep their objects alive, so a new object cannot appear at an old one's address and pass for it.
void Device::Lower(uint32_t instances, uint32_t startInstance) {
  Lowered& done = m_lowered;
  bool targetsLowered = false;
  if (!done.targets || done.targetViews != m_targets || done.depth != m_depth ||
      !SameViewport(done.viewport, m_viewport)) {
    // Also done when only the viewport changed, because setting target 0 resets the core's
    // viewport and the two are lowered together.
    LowerTargets();
    targetsLowered = true;
    done.targets = true;
    done.targetViews = m_targets;
    done.depth = m_depth;
    done.viewport = m_viewport;
  }
  // The model's rectangle follows its render target 0 (setting one makes it the whole target):
  // lowered after the targets, and only while the test is on (DrawAny draws nothing for an empty one).
  if (ScissorTestOn()) {
    const ScissorRect scissor = ScissorInTarget();
    // A fresh target has reset the core's rectangle, so it is set again even when its numbers are
    // the same as before.
    if ((targetsLowered || !(done.scissor == scissor)) && !(scissor == ScissorRect{})) {
      m_core->SetScissorRect(scissor);
      done.scissor = scissor;
    }
  } else if (targetsLowered) {
    // The core's rectangle was reset with the targets while the test was off. Forgetting the old
    // one makes sure it is set when the test comes back on with the same numbers.
    done.scissor = {};
  }
  if (!done.states || done.blend != m_blend || done.raster != m_rasterizer || done.depthState != m_depthState ||
      done.blendFactor != m_blendFactor || done.sampleMask != m_sampleMask || done.stencilRef != m_stencilRef) {
    LowerStates();
    done.states = true;
    done.blend = m_blend;
    done.raster = m_rasterizer;
    done.depthState = m_depthState;
    done.blendFactor = m_blendFactor;
    done.sampleMask = m_sampleMask;
    done.stencilRef = m_stencilRef;
  }
  if (!done.resources || done.views != m_resources || done.samplers != m_samplers) {
    LowerResources();
    done.resources = true;
    done.views = m_resources;
    done.samplers = m_samplers;
  }
  bool sameSlots = true;
  // Stops at the first slot that differs, since one difference is enough to lower the whole input
  // again.
  for (uint32_t s = 0; s < kInputSlotCount && sameSlots; ++s) {
    sameSlots = done.slots[s].buffer == m_slots[s].buffer && done.slots[s].stride == m_slots[s].stride &&
                done.slots[s].offset == m_slots[s].offset;
  }
  // The instance count and start are part of the comparison because LowerInput writes them into
  // the stream frequencies and offsets: the same buffers drawn with 10 and then 20 instances need
  // new values.
  if (!done.input || done.layout != m_layout || !sameSlots || done.instances != instances ||
      done.startInstance != startInstance) {
    LowerInput(instances, startInstance);
    done.input = true;
    done.layout = m_layout;
    done.slots = m_slots;
    done.instances = instances;
    done.startInstance = startInstance;
  }
  // Runs for every draw; LowerShaders keeps its own cache, so an unchanged shader costs two core
  // calls and no new object.
  LowerShaders();
}

void Device::LowerTargets() {
  // Targets and the viewport, inside the target as the model wants it.
  const auto target = m_targets[0]->GetResource()->CoreLevel(m_targets[0]->Mip());
  // Target 0 is set before the viewport because Direct3D 9 resets the viewport to the whole target
  // at that call; the other order would lose it.
  m_core->SetRenderTarget(0, target);
  for (uint32_t i = 1; i < kRenderTargetSlotCount; ++i) {
    // Empty slots are set to null so that a target from an earlier pass does not stay bound and
    // get drawn into.
    m_core->SetRenderTarget(i, m_targets[i] ? m_targets[i]->GetResource()->CoreLevel(m_targets[i]->Mip()) : nullptr);
  }
  m_core->SetDepthStencilSurface(m_depth ? m_depth->GetResource()->CoreLevel(m_depth->Mip()) : nullptr);
  const d3d9::SurfaceDesc size = target->GetDesc();
  // Starts as the whole target with the program's depth range, and stays so when the program gave
  // no width or height.
  d3d9::Viewport view{0, 0, size.width, size.height, m_viewport.minDepth, m_viewport.maxDepth};
  if (m_viewport.width != 0 && m_viewport.height != 0) {
    // The corner is clamped to a pixel of the target, so the subtractions below cannot wrap. On a
    // target 1024 wide, a viewport at x 100 and 1000 wide keeps x 100 and is cut to 924.
    view.x = static_cast<uint32_t>(std::clamp<int64_t>(m_viewport.topLeftX, 0, size.width - 1));
    view.y = static_cast<uint32_t>(std::clamp<int64_t>(m_viewport.topLeftY, 0, size.height - 1));
    view.width = std::min(m_viewport.width, size.width - view.x);
    view.height = std::min(m_viewport.height, size.height - view.y);
  }
  m_core->SetViewport(view);
}

void Device::LowerStates() {
  // State objects as render states (no alpha test, no lighting: only effect passes draw).
  const BlendDesc blend = m_blend ? m_blend->GetDesc() : BlendDesc{};
  // A missing state object is read as a default-made description, so each state below is written
  // every time and nothing of an earlier state object lingers in the core.
  const RasterizerDesc raster = m_rasterizer ? m_rasterizer->GetDesc() : RasterizerDesc{};
  const DepthStencilDesc depth = m_depthState ? m_depthState->GetDesc() : DepthStencilDesc{};
  // The core takes every state as a 32-bit number, so floats are passed as their bit patterns. The
  // depth bias is an integer in Direct3D 10 and a float in Direct3D 9: it is divided by 2 to the
  // 24th, so 16777 becomes about 0.001. Two-sided stencil goes on together with the stencil test,
  // giving back faces their own operations.
  const auto set = [&](uint32_t state, uint32_t value) { m_core->SetRenderState(state, value); };
  set(RS::AlphaTestEnable, 0);
  set(RS::Lighting, 0);
  set(RS::FogEnable, 0);
  set(RS::AlphaBlendEnable, blend.blendEnable[0] ? 1 : 0);
  set(RS::SeparateAlphaBlendEnable, 1);
  set(RS::SrcBlend, static_cast<uint32_t>(blend.srcBlend));
  set(RS::DestBlend, static_cast<uint32_t>(blend.destBlend));
  set(RS::BlendOp, static_cast<uint32_t>(blend.blendOp));
  set(RS::SrcBlendAlpha, static_cast<uint32_t>(blend.srcBlendAlpha));
  set(RS::DestBlendAlpha, static_cast<uint32_t>(blend.destBlendAlpha));
  set(RS::BlendOpAlpha, static_cast<uint32_t>(blend.blendOpAlpha));
  set(RS::ColorWriteEnable, blend.renderTargetWriteMask[0] & 0xFu);
  set(RS::BlendFactor, ColorOfFloats(m_blendFactor));
  set(RS::MultisampleMask, m_sampleMask);
  set(RS::FillMode, static_cast<uint32_t>(raster.fillMode));
  set(RS::CullMode, CullOf(raster));
  set(RS::DepthBias, d3d9::FloatBits(static_cast<float>(raster.depthBias) / 16777216.0f));
  set(RS::SlopeScaleDepthBias, d3d9::FloatBits(raster.slopeScaledDepthBias));
  set(RS::ScissorTestEnable, raster.scissorEnable ? 1 : 0);
  set(RS::MultisampleAntialias, raster.multisampleEnable ? 1 : 0);
  set(RS::ZEnable, depth.depthEnable ? 1 : 0);
  set(RS::ZWriteEnable, depth.depthWriteAll ? 1 : 0);
  set(RS::ZFunc, static_cast<uint32_t>(depth.depthFunc));
  set(RS::StencilEnable, depth.stencilEnable ? 1 : 0);
  set(RS::TwoSidedStencilMode, depth.stencilEnable ? 1 : 0);
  set(RS::StencilMask, depth.stencilReadMask);
  set(RS::StencilWriteMask, depth.stencilWriteMask);
  set(RS::StencilRef, m_stencilRef);
  set(RS::StencilFail, static_cast<uint32_t>(depth.frontFace.failOp));
  set(RS::StencilZFail, static_cast<uint32_t>(depth.frontFace.depthFailOp));
  set(RS::StencilPass, static_cast<uint32_t>(depth.frontFace.passOp));
  set(RS::StencilFunc, static_cast<uint32_t>(depth.frontFace.func));
  set(RS::CcwStencilFail, static_cast<uint32_t>(depth.backFace.failOp));
  set(RS::CcwStencilZFail, static_cast<uint32_t>(depth.backFace.depthFailOp));
  set(RS::CcwStencilPass, static_cast<uint32_t>(depth.backFace.passOp));
  set(RS::CcwStencilFunc, static_cast<uint32_t>(depth.backFace.func));
}

void Device::LowerResources() {
  // Shader resources and samplers: slot n is the model's sampler n.
  for (uint32_t i = 0; i < kResourceSlotCount; ++i) {
    // Empty slots are lowered too: a null texture and a default sampler replace whatever the core
    // had there.
    const auto& view = m_resources[i];
    m_core->SetTexture(i, view ? view->GetResource()->CoreSampled() : nullptr);
    const SamplerDesc s = m_samplers[i] ? m_samplers[i]->GetDesc() : SamplerDesc{};
    m_core->SetSamplerState(i, SS::MinFilter, MinMagFilter(s.filter, true));
    m_core->SetSamplerState(i, SS::MagFilter, MinMagFilter(s.filter, false));
    // A sampler that may not leave level 0 (MaxLOD 0) reads that level alone, as without mip filter.
    m_core->SetSamplerState(i, SS::MipFilter, s.maxLod <= 0.0f ? 0u : MipFilter(s.filter));
    m_core->SetSamplerState(i, SS::AddressU, static_cast<uint32_t>(s.addressU));
    m_core->SetSamplerState(i, SS::AddressV, static_cast<uint32_t>(s.addressV));
    m_core->SetSamplerState(i, SS::AddressW, static_cast<uint32_t>(s.addressW));
    // Sampler descriptions may say 0, but the core is given 1 at least.
    m_core->SetSamplerState(i, SS::MaxAnisotropy, std::max(1u, s.maxAnisotropy));
    m_core->SetSamplerState(i, SS::MipMapLodBias, d3d9::FloatBits(s.mipLodBias));
    // Direct3D 9's MaxMipLevel is the most detailed level that may be used, which is what minLod
    // limits. It is a whole number there, so 2.7 becomes 2, and negative values become 0.
    m_core->SetSamplerState(i, SS::MaxMipLevel, static_cast<uint32_t>(std::max(0.0f, s.minLod)));
    m_core->SetSamplerState(i, SS::BorderColor, ColorOfFloats(s.borderColor));
  }
}

void Device::LowerInput(uint32_t instances, uint32_t startInstance) {
  // The layout as the model's declaration; per-instance slots as instance streams.
  m_core->SetFVF(0);
  m_core->SetVertexDeclaration(m_layout->CoreDeclaration());
  // The step rate of each slot, 0 for per-vertex and unused ones. CreateInputLayout refuses
  // per-instance elements with a rate of 0, so the two cannot be confused.
  std::array<uint32_t, kInputSlotCount> steps{};
  for (const InputElementDesc& e : m_layout->Elements()) {
    if (e.inputSlotClass == InputClass::PerInstance) steps[e.inputSlot] = e.instanceDataStepRate;
  }
  for (uint32_t s = 0; s < kInputSlotCount; ++s) {
    const Slot& slot = m_slots[s];
    // Direct3D 9 has no start instance, so per-instance slots begin further into their buffer:
    // offset 128, stride 64 and first instance 10 give 768. Per-vertex slots stay where they are.
    const uint32_t offset = slot.offset + (steps[s] != 0 ? startInstance * slot.stride : 0);  // bounded by DrawAny
    m_core->SetStreamSource(s, slot.buffer ? slot.buffer->Core() : nullptr, offset, slot.stride);
    // 1 is the plain setting. It is written for every slot of a draw that is not instanced, which
    // also clears the frequencies an earlier instanced draw left.
    uint32_t frequency = 1;
    if (instances != 0) {
      // In Direct3D 9 the per-vertex streams carry the number of instances and the per-instance
      // streams the number of instances that share one element. For 100 instances stepping by 1,
      // the first kind gets IndexedData with 100, the second InstanceData with 1.
      frequency = steps[s] != 0 ? (d3d9::StreamFrequency::InstanceData | steps[s])
                                : (d3d9::StreamFrequency::IndexedData | instances);
    }
    m_core->SetStreamSourceFreq(s, frequency);
  }
}

void Device::LowerShaders() {
  // The pass's shaders (their program, when an executor compiled one).
  auto& vertex = m_vertexShaderCore;
  // The core's shader object is made anew only when another vertex shader is bound. Keeping
  // m_lastVertexShader holds that shader alive, so the pointer comparison stays reliable.
  if (!vertex || m_lastVertexShader != m_vertexShader) {
    vertex = std::make_shared<d3d9::VertexShader>(d3d9::VertexShader{m_vertexShader->Program()});
    m_lastVertexShader = m_vertexShader;
  }
  m_core->SetVertexShader(vertex);
  // One empty pixel shader is made at the first draw and used for all the following ones.
  if (!m_pixelShaderCore) m_pixelShaderCore = std::make_shared<d3d9::PixelShader>();
  m_core->SetPixelShader(m_pixelShaderCore);
}

// The one path all four draw calls take. `start` is the first vertex of a plain draw and the first
// index of an indexed one; `baseVertex` counts only for indexed draws. All refusals come before
// Lower, so a refused draw leaves the core's bindings as they were.
Result Device::DrawAny(const char* where, bool indexed, uint32_t count, uint32_t instances, uint32_t start,
                       int32_t baseVertex, uint32_t startInstance) {
  if (!CheckDrawState(where)) return Result::InvalidCall;
  // Per-instance data is read from `startInstance` elements into its slots: the slots' offsets
  // move, each within its buffer.
  for (const InputElementDesc& e : m_layout->Elements()) {
    const Slot& slot = m_slots[e.inputSlot];
    if (e.inputSlotClass != InputClass::PerInstance || !slot.buffer) continue;
    // Computed in 64 bits, so large values cannot wrap and pass. This also bounds the 32-bit
    // product in LowerInput for the slots the layout reads per instance.
    if (uint64_t{slot.offset} + uint64_t{startInstance} * slot.stride > slot.buffer->GetDesc().byteWidth) {
      LogError(where, "the first instance lies past slot " + std::to_string(e.inputSlot) + "'s buffer");
      return Result::InvalidCall;
    }
  }
  const uint32_t primitives = PrimitivesOf(m_topology, count);
  if (primitives == 0 || instances == 0) return Result::Ok;  // nothing to draw
  if (ScissorTestOn() && ScissorInTarget() == ScissorRect{}) return Result::Ok;  // the scissor holds no pixel
  const bool perInstanceSlots =
      std::any_of(m_layout->Elements().begin(), m_layout->Elements().end(),
                  [](const InputElementDesc& e) { return e.inputSlotClass == InputClass::PerInstance; });
  // One instance still counts as instanced when the layout has per-instance slots; drawn plainly,
  // those slots would advance with every vertex.
  const bool instanced = instances > 1 || perInstanceSlots;
  std::shared_ptr<d3d9::IndexBuffer> indices;
  uint32_t startIndex = 0;
  int32_t base = baseVertex;
  uint32_t minIndex = 0;
  uint32_t vertexCount = count;
  if (indexed) {
    if (!m_indexBuffer) {
      LogError(where, "no index buffer is set");
      return Result::InvalidCall;
    }
    const Format format = m_indexFormat == DxgiFormat::R32_Uint ? Format::Index32 : Format::Index16;
    const uint32_t size = format == Format::Index32 ? 4 : 2;
    // The core's SetIndices takes no byte offset, so the offset becomes part of the first index:
    // 12 bytes of 16-bit indices with start 4 give index 10.
    const uint64_t first = uint64_t{m_indexOffset} / size + start;
    // An offset that is not a whole number of indices cannot be expressed that way and is refused.
    // The sum is 64 bits wide: first index 10 and 6 indices just fit a 32-byte buffer of 16-bit
    // ones, 7 do not.
    if (m_indexOffset % size != 0 || first + count > m_indexBuffer->GetDesc().byteWidth / size) {
      LogError(where, "the indices leave the index buffer");
      return Result::InvalidCall;
    }
    indices = m_indexBuffer->CoreIndices(format);
    startIndex = static_cast<uint32_t>(first);
    // The model wants the range of vertices the indices name (kept for the same indices again).
    IndexRange& range = m_indexRange;
    const uint64_t revision = m_indexBuffer->Core()->Revision();
    // Finding the range means reading every index, so the last result is kept. The revision is
    // part of the key because the same buffer may hold new indices after a map or copy.
    if (range.buffer != m_indexBuffer->Core().get() || range.revision != revision || range.size != size ||
        range.first != first || range.count != count) {
      range = IndexRange{m_indexBuffer->Core().get(), revision, size, first, count, 0, 0};
      const uint8_t* bytes = m_indexBuffer->Core()->Bytes().data();
      // Starting from the largest and the smallest value lets the first index set both. At least
      // one is read, since a count that makes no primitive has already returned.
      uint32_t low = ~0u, high = 0;
      for (uint64_t i = first; i < first + count; ++i) {
        uint32_t index = 0;
        if (size == 4) {
          // Copied rather than read through a cast pointer, as the storage is plain bytes.
          std::memcpy(&index, bytes + i * 4, 4);
        } else {
          uint16_t small = 0;
          std::memcpy(&small, bytes + i * 2, 2);
          index = small;
        }
        low = std::min(low, index);
        high = std::max(high, index);
      }
      range.low = low;
      // Indices 7, 4 and 9 give low 4 and 6 vertices (4 to 9), counting those in between that no
      // index names.
      range.vertices = high - low + 1;
    }
    minIndex = range.low;
    vertexCount = range.vertices;
  } else if (instanced) {
    // The model instances indexed draws only: a plain instanced draw reads through counting indices.
    if (!m_counting || m_counting->IndexCount() < count) {
      m_counting =
          std::make_shared<d3d9::IndexBuffer>(std::max(count, 1024u) * 4, 0, Format::Index32, d3d9::Pool::Default);
      void* data = nullptr;
      m_counting->Lock(0, 0, &data, 0);
      auto* out = static_cast<uint32_t*>(data);
      // Filled to its full length, not just `count`, so a longer draw that still fits can use it
      // as it is.
      for (uint32_t i = 0; i < m_counting->IndexCount(); ++i) out[i] = i;
      m_counting->Unlock();
    }
    indices = m_counting;
    // The indices count from 0, so the first vertex moves into the base: 6 vertices from 100 on
    // read indices 0 to 5 with base 100, that is vertices 100 to 105.
    base = static_cast<int32_t>(start);
    indexed = true;
  }
  Lower(instanced ? instances : 0, startInstance);
  // Set for every draw and not tracked in m_lowered; a plain draw sets null.
  m_core->SetIndices(indices);
  m_core->BeginScene();
  const d3d9::PrimitiveType type = PrimitiveOf(m_topology);
  // The core counts primitives, not vertices, so leftover vertices that complete no primitive are
  // dropped.
  const Result r = indexed ? m_core->DrawIndexedPrimitive(type, base, minIndex, vertexCount, startIndex, primitives)
                           : m_core->DrawPrimitive(type, start, primitives);
  m_core->EndScene();
  return r;
}

// Draws one instance starting at instance 0. With a layout that has per-instance slots this still
// takes the instanced path and reads their first element.
Result Device::Draw(uint32_t vertexCount, uint32_t startVertex) {
  return DrawAny("Device::Draw", false, vertexCount, 1, startVertex, 0, 0);
}

Result Device::DrawIndexed(uint32_t indexCount, uint32_t startIndex, int32_t baseVertex) {
  return DrawAny("Device::DrawIndexed", true, indexCount, 1, startIndex, baseVertex, 0);
}

// Has no index buffer of its own; DrawAny supplies the counting one, and an index buffer the
// program has bound is neither used nor unbound.
Result Device::DrawInstanced(uint32_t vertexCountPerInstance, uint32_t instanceCount, uint32_t startVertex,
                             uint32_t startInstance) {
  return DrawAny("Device::DrawInstanced", false, vertexCountPerInstance, instanceCount, startVertex, 0, startInstance);
}

Result Device::DrawIndexedInstanced(uint32_t indexCountPerInstance, uint32_t instanceCount, uint32_t startIndex,
                                    int32_t baseVertex, uint32_t startInstance) {
  return DrawAny("Device::DrawIndexedInstanced", true, indexCountPerInstance, instanceCount, startIndex, baseVertex,
                 startInstance);
}

}  // namespace platform::d3d10
