#pragma once
// The headless Direct3D 10 device: buffers, 2D textures, their views, immutable state objects,
// input layouts and the four draws, kept as Direct3D 10 state and lowered to a device core of its
// own (platform/D3D9/DeviceCore.h), which owns the resources' bytes and hands every clear and draw
// to its executor (the recorder, or the OpenGL executor). One device core, two API shapes: the
// mirrors, the executor and the shader translation serve both.
// What differs from the Direct3D 9 shape is the core's conventions (kDirect3D10Conventions): there
// is no fixed function (a draw without a vertex and a pixel shader is refused with one log
// record), no alpha test, and pixel centres sit on halves (no half-pixel shift); colours are
// R8G8B8A8.
// Rules: one thread at a time (the device's).
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/D3D10/D3D10Formats.h"
#include "platform/D3D9/D3D9Configuration.h"
#include "platform/D3D9/DeviceCore.h"
#include "platform/D3D9/D3D9Executor.h"

namespace platform::d3d10 {

using d3d9::Result;

enum class Usage : uint32_t { Default = 0, Immutable = 1, Dynamic = 2, Staging = 3 };
namespace BindFlag {
constexpr uint32_t VertexBuffer = 0x1, IndexBuffer = 0x2, ConstantBuffer = 0x4, ShaderResource = 0x8,
                   StreamOutput = 0x10, RenderTarget = 0x20, DepthStencil = 0x40;
}
namespace CpuAccess {
constexpr uint32_t Write = 0x10000, Read = 0x20000;
}
enum class MapType : uint32_t { Read = 1, Write = 2, ReadWrite = 3, WriteDiscard = 4, WriteNoOverwrite = 5 };
namespace ClearFlag {
constexpr uint32_t Depth = 0x1, Stencil = 0x2;
}
enum class Topology : uint32_t {
  Undefined = 0,
  PointList = 1,
  LineList = 2,
  LineStrip = 3,
  TriangleList = 4,
  TriangleStrip = 5
};
enum class InputClass : uint32_t { PerVertex = 0, PerInstance = 1 };

constexpr uint32_t kInputSlotCount = 16;
constexpr uint32_t kResourceSlotCount = 16;  // shader resources and samplers the device lowers
constexpr uint32_t kRenderTargetSlotCount = 4;  // colour targets one draw writes
constexpr uint32_t kAppendAligned = 0xFFFFFFFFu;

// Counts the device's live objects: every object holds the count up while it lives.
class DeviceChild {
 public:
  explicit DeviceChild(std::shared_ptr<std::atomic<int64_t>> live) : m_live(std::move(live)) { ++*m_live; }
  DeviceChild(const DeviceChild&) = delete;
  DeviceChild& operator=(const DeviceChild&) = delete;
  virtual ~DeviceChild() { --*m_live; }

 private:
  std::shared_ptr<std::atomic<int64_t>> m_live;
};

struct SubresourceData {
  const void* sysMem = nullptr;
  uint32_t sysMemPitch = 0;  // textures: bytes between rows
};

struct MappedSubresource {
  void* data = nullptr;
  uint32_t rowPitch = 0;
};

// Buffers and textures: what Map and Unmap share.
class Resource : public DeviceChild {
 public:
  Resource(std::shared_ptr<std::atomic<int64_t>> live, Usage usage, uint32_t bind, uint32_t cpu)
      : DeviceChild(std::move(live)), m_usage(usage), m_bind(bind), m_cpu(cpu) {}
  Usage GetUsage() const { return m_usage; }
  uint32_t BindFlags() const { return m_bind; }
  uint32_t CpuAccessFlags() const { return m_cpu; }
  bool IsMapped() const { return m_mapped; }
  virtual uint32_t SubresourceCount() const = 0;

 protected:
  // The map rules: write-discard (and no-overwrite on vertex and index buffers) on dynamic
  // resources with CPU write access; read, write or both on staging ones with that access; nothing
  // else. One record in the log for every refusal.
  bool MayMap(const char* where, uint32_t subresource, MapType type) const;
  Usage m_usage;
  uint32_t m_bind;
  uint32_t m_cpu;
  bool m_mapped = false;
};

struct BufferDesc {
  uint32_t byteWidth = 0;
  Usage usage = Usage::Default;
  uint32_t bindFlags = 0;
  uint32_t cpuAccessFlags = 0;
  uint32_t miscFlags = 0;
};

class Buffer final : public Resource {
 public:
  Buffer(std::shared_ptr<std::atomic<int64_t>> live, const BufferDesc& desc, std::shared_ptr<d3d9::VertexBuffer> core);
  BufferDesc GetDesc() const { return m_desc; }
  uint32_t SubresourceCount() const override { return 1; }
  Result Map(MapType type, uint32_t flags, void** data);
  void Unmap();
  // The bytes, as the device model keeps them.
  const std::shared_ptr<d3d9::VertexBuffer>& Core() const { return m_core; }
  // The same bytes as an index buffer of `format` (Index16 or Index32), renewed when they moved.
  std::shared_ptr<d3d9::IndexBuffer> CoreIndices(d3d9::Format format);

 private:
  BufferDesc m_desc;
  std::shared_ptr<d3d9::VertexBuffer> m_core;
  std::shared_ptr<d3d9::IndexBuffer> m_indices;
  uint64_t m_indicesRevision = ~uint64_t{0};
};

struct SampleDesc {
  uint32_t count = 1;
  uint32_t quality = 0;
};

struct Texture2DDesc {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t mipLevels = 1;  // 0: a full chain
  uint32_t arraySize = 1;
  DxgiFormat format = DxgiFormat::Unknown;
  SampleDesc sampleDesc;
  Usage usage = Usage::Default;
  uint32_t bindFlags = 0;
  uint32_t cpuAccessFlags = 0;
  uint32_t miscFlags = 0;
};

class Texture2D final : public Resource {
 public:
  // `texture`: the levels when the texture has more than a surface of its own; `surface`: level 0.
  Texture2D(std::shared_ptr<std::atomic<int64_t>> live, const Texture2DDesc& desc,
            std::shared_ptr<d3d9::Texture> texture, std::shared_ptr<d3d9::Surface> surface);
  Texture2DDesc GetDesc() const { return m_desc; }
  uint32_t SubresourceCount() const override { return m_desc.mipLevels; }
  Result Map(uint32_t subresource, MapType type, uint32_t flags, MappedSubresource& mapped);
  void Unmap(uint32_t subresource);
  // A cube map (six faces, misc flag TextureCube), only ever sampled: it has no 2D levels.
  Texture2D(std::shared_ptr<std::atomic<int64_t>> live, const Texture2DDesc& desc, std::shared_ptr<d3d9::CubeTexture> cube)
      : Texture2D(std::move(live), desc, nullptr, nullptr) {
    m_cube = std::move(cube);
    if (m_cube) m_cube->SetAbsentChannelsZero(true);
  }
  // The device model's level (null past the last, and for a cube map), and its texture (null for
  // a target of its own or a cube map).
  std::shared_ptr<d3d9::Surface> CoreLevel(uint32_t level) const;
  const std::shared_ptr<d3d9::Texture>& CoreTexture() const { return m_texture; }
  const std::shared_ptr<d3d9::CubeTexture>& CoreCube() const { return m_cube; }
  // What a shader resource view binds: the cube map or the texture.
  std::shared_ptr<d3d9::BaseTexture> CoreSampled() const {
    if (m_cube) return m_cube;
    return m_texture;
  }

 private:
  Texture2DDesc m_desc;
  std::shared_ptr<d3d9::Texture> m_texture;
  std::shared_ptr<d3d9::CubeTexture> m_cube;
  std::shared_ptr<d3d9::Surface> m_surface;
  uint32_t m_mappedLevel = 0;
};

struct RenderTargetViewDesc {
  DxgiFormat format = DxgiFormat::Unknown;  // Unknown: the texture's
  uint32_t mipSlice = 0;
};
struct DepthStencilViewDesc {
  DxgiFormat format = DxgiFormat::Unknown;
  uint32_t mipSlice = 0;
};
struct ShaderResourceViewDesc {
  DxgiFormat format = DxgiFormat::Unknown;
  uint32_t mostDetailedMip = 0;
  uint32_t mipLevels = 0xFFFFFFFFu;  // all from the most detailed
};

// A view of one texture: the texture it keeps alive and the format it reads it as.
class View : public DeviceChild {
 public:
  View(std::shared_ptr<std::atomic<int64_t>> live, std::shared_ptr<Texture2D> texture, DxgiFormat format, uint32_t mip)
      : DeviceChild(std::move(live)), m_texture(std::move(texture)), m_format(format), m_mip(mip) {}
  const std::shared_ptr<Texture2D>& GetResource() const { return m_texture; }
  DxgiFormat Format() const { return m_format; }
  uint32_t Mip() const { return m_mip; }

 private:
  std::shared_ptr<Texture2D> m_texture;
  DxgiFormat m_format;
  uint32_t m_mip;
};
class RenderTargetView final : public View {
  using View::View;
};
class DepthStencilView final : public View {
  using View::View;
};
class ShaderResourceView final : public View {
  using View::View;
};

// State objects: immutable records of the descriptions they were made of.
enum class Blend : uint32_t {
  Zero = 1,
  One = 2,
  SrcColor = 3,
  InvSrcColor = 4,
  SrcAlpha = 5,
  InvSrcAlpha = 6,
  DestAlpha = 7,
  InvDestAlpha = 8,
  DestColor = 9,
  InvDestColor = 10,
  SrcAlphaSat = 11,
  BlendFactor = 14,
  InvBlendFactor = 15
};
enum class BlendOp : uint32_t { Add = 1, Subtract = 2, RevSubtract = 3, Min = 4, Max = 5 };
enum class Comparison : uint32_t {
  Never = 1,
  Less = 2,
  Equal = 3,
  LessEqual = 4,
  Greater = 5,
  NotEqual = 6,
  GreaterEqual = 7,
  Always = 8
};
enum class FillMode : uint32_t { Wireframe = 2, Solid = 3 };
enum class CullMode : uint32_t { None = 1, Front = 2, Back = 3 };
enum class StencilOp : uint32_t {
  Keep = 1,
  Zero = 2,
  Replace = 3,
  IncrSat = 4,
  DecrSat = 5,
  Invert = 6,
  Incr = 7,
  Decr = 8
};
enum class Filter : uint32_t {
  MinMagMipPoint = 0,
  MinMagPointMipLinear = 0x1,
  MinMagLinearMipPoint = 0x14,
  MinMagMipLinear = 0x15,
  Anisotropic = 0x55
};
enum class AddressMode : uint32_t { Wrap = 1, Mirror = 2, Clamp = 3, Border = 4, MirrorOnce = 5 };

struct BlendDesc {
  bool alphaToCoverageEnable = false;
  std::array<bool, 8> blendEnable{};
  Blend srcBlend = Blend::One, destBlend = Blend::Zero;
  BlendOp blendOp = BlendOp::Add;
  Blend srcBlendAlpha = Blend::One, destBlendAlpha = Blend::Zero;
  BlendOp blendOpAlpha = BlendOp::Add;
  std::array<uint8_t, 8> renderTargetWriteMask{0xF, 0xF, 0xF, 0xF, 0xF, 0xF, 0xF, 0xF};
  friend bool operator==(const BlendDesc&, const BlendDesc&) = default;
};
struct RasterizerDesc {
  FillMode fillMode = FillMode::Solid;
  CullMode cullMode = CullMode::Back;
  bool frontCounterClockwise = false;
  int32_t depthBias = 0;
  float depthBiasClamp = 0.0f;
  float slopeScaledDepthBias = 0.0f;
  bool depthClipEnable = true;
  bool scissorEnable = false;
  bool multisampleEnable = false;
  bool antialiasedLineEnable = false;
  friend bool operator==(const RasterizerDesc&, const RasterizerDesc&) = default;
};
struct StencilFaceDesc {
  StencilOp failOp = StencilOp::Keep, depthFailOp = StencilOp::Keep, passOp = StencilOp::Keep;
  Comparison func = Comparison::Always;
  friend bool operator==(const StencilFaceDesc&, const StencilFaceDesc&) = default;
};
struct DepthStencilDesc {
  bool depthEnable = true;
  bool depthWriteAll = true;  // the write mask: all or nothing
  Comparison depthFunc = Comparison::Less;
  bool stencilEnable = false;
  uint8_t stencilReadMask = 0xFF, stencilWriteMask = 0xFF;
  StencilFaceDesc frontFace, backFace;
  friend bool operator==(const DepthStencilDesc&, const DepthStencilDesc&) = default;
};
struct SamplerDesc {
  Filter filter = Filter::MinMagMipLinear;
  AddressMode addressU = AddressMode::Clamp, addressV = AddressMode::Clamp, addressW = AddressMode::Clamp;
  float mipLodBias = 0.0f;
  uint32_t maxAnisotropy = 16;
  Comparison comparisonFunc = Comparison::Never;
  std::array<float, 4> borderColor{};
  float minLod = 0.0f, maxLod = 3.402823466e38f;
  friend bool operator==(const SamplerDesc&, const SamplerDesc&) = default;
};

template <typename Desc>
class StateObject final : public DeviceChild {
 public:
  StateObject(std::shared_ptr<std::atomic<int64_t>> live, const Desc& desc)
      : DeviceChild(std::move(live)), m_desc(desc) {}
  const Desc& GetDesc() const { return m_desc; }

 private:
  Desc m_desc;
};
using BlendState = StateObject<BlendDesc>;
using RasterizerState = StateObject<RasterizerDesc>;
using DepthStencilState = StateObject<DepthStencilDesc>;
using SamplerState = StateObject<SamplerDesc>;

// One input a vertex shader reads: its semantic and the register it sits in.
struct SignatureElement {
  std::string semanticName;  // upper case, as the shader writes it ("POSITION", "TEXCOORD")
  uint32_t semanticIndex = 0;
  uint32_t registerIndex = 0;
};
using InputSignature = std::vector<SignatureElement>;

struct InputElementDesc {
  std::string semanticName;
  uint32_t semanticIndex = 0;
  DxgiFormat format = DxgiFormat::Unknown;
  uint32_t inputSlot = 0;
  uint32_t alignedByteOffset = kAppendAligned;
  InputClass inputSlotClass = InputClass::PerVertex;
  uint32_t instanceDataStepRate = 0;
};

class InputLayout final : public DeviceChild {
 public:
  InputLayout(std::shared_ptr<std::atomic<int64_t>> live, std::vector<InputElementDesc> elements,
              std::shared_ptr<d3d9::VertexDeclaration> declaration)
      : DeviceChild(std::move(live)), m_elements(std::move(elements)), m_declaration(std::move(declaration)) {}
  // With their offsets worked out.
  const std::vector<InputElementDesc>& Elements() const { return m_elements; }
  const std::shared_ptr<d3d9::VertexDeclaration>& CoreDeclaration() const { return m_declaration; }

 private:
  std::vector<InputElementDesc> m_elements;
  std::shared_ptr<d3d9::VertexDeclaration> m_declaration;
};

// Shaders come from effect passes: the vertex shader knows its input signature; both carry the
// pass's program when an executor compiled one.
class VertexShader final : public DeviceChild {
 public:
  VertexShader(std::shared_ptr<std::atomic<int64_t>> live, InputSignature signature,
               std::shared_ptr<d3d9::ShaderProgram> program)
      : DeviceChild(std::move(live)), m_signature(std::move(signature)), m_program(std::move(program)) {}
  const InputSignature& Signature() const { return m_signature; }
  const std::shared_ptr<d3d9::ShaderProgram>& Program() const { return m_program; }

 private:
  InputSignature m_signature;
  std::shared_ptr<d3d9::ShaderProgram> m_program;
};
class PixelShader final : public DeviceChild {
 public:
  explicit PixelShader(std::shared_ptr<std::atomic<int64_t>> live) : DeviceChild(std::move(live)) {}
};

struct ViewportDesc {
  int32_t topLeftX = 0, topLeftY = 0;
  uint32_t width = 0, height = 0;
  float minDepth = 0.0f, maxDepth = 1.0f;
};
// A scissor rectangle in render-target pixels: top-left origin, right and bottom exclusive.
using ScissorRect = d3d9::Rect;
constexpr uint32_t kScissorRectSlotCount = 16;  // rectangles the device keeps

// The adapter configuration as a Direct3D 10 device sees it: R8G8B8A8 textures and targets too.
d3d9::AdapterConfiguration ConfigurationForTen(const d3d9::AdapterConfiguration& configuration);
// The quality levels of `sampleCount` samples of `format` under such a configuration; 0 when it lacks them.
uint32_t MultisampleQualityLevels(const d3d9::AdapterConfiguration& configuration, DxgiFormat format,
                                  uint32_t sampleCount);

class Device {
 public:
  // `executor` null: the program's installed executor (d3d9::MakeInstalledDrawExecutor), else the
  // recorder. The device model is made for a `width` by `height` R8G8B8A8 back buffer of `samples`,
  // which a swap chain hands out as its buffer (SwapChainBuffer) and presents; `windowed` tells the
  // installed executor whether its window starts in full screen.
  explicit Device(std::unique_ptr<d3d9::DrawExecutor> executor = nullptr,
                  const d3d9::AdapterConfiguration& configuration = d3d9::GetAdapterConfiguration(),
                  uint32_t width = 64, uint32_t height = 64, SampleDesc samples = {}, bool windowed = true);
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;
  ~Device();

  // The device core below (tests, and the executor's view of the state).
  d3d9::DeviceCore& Core() { return *m_core; }
  // Objects the device made that are still alive (views, states, layouts, shaders, resources).
  int64_t LiveObjectCount() const { return *m_live; }
  // The model's back buffer as a render-target texture (made once; the swap chain's buffer 0).
  std::shared_ptr<Texture2D> SwapChainBuffer();
  // A texture of `desc` whose levels are the model texture `levels` (the D3DX loaders fill one of
  // the format DescribeDxgiFormat gives and hand it over); null, with one log record, when the
  // description's usage forbids its bindings or CPU access, or the shapes differ.
  std::shared_ptr<Texture2D> AdoptTexture2D(const Texture2DDesc& desc, std::shared_ptr<d3d9::Texture> levels);
  // A shader-resource cube map of the model's cube texture (edge, levels and format its own).
  std::shared_ptr<Texture2D> AdoptTextureCube(std::shared_ptr<d3d9::CubeTexture> cube, DxgiFormat format);
  // Work done straight on the device model (the D3DX font's glyph batches): the bound render
  // target and viewport are lowered first and a scene brackets the work; the model's states it
  // changes are lowered again at the next draw. InvalidCall without a bound render target.
  Result DrawOnCore(const std::function<Result(d3d9::DeviceCore&)>& work);

  // Resources. Fail (InvalidCall, one log record) on a size of 0 or above the maximum, an unknown
  // format, a usage that contradicts its bindings or CPU access, samples the configuration lacks,
  // missing initial data of an immutable resource.
  Result CreateBuffer(const BufferDesc& desc, const SubresourceData* initial, std::shared_ptr<Buffer>& buffer);
  Result CreateTexture2D(const Texture2DDesc& desc, const SubresourceData* initial,
                         std::shared_ptr<Texture2D>& texture);
  Result CreateRenderTargetView(const std::shared_ptr<Texture2D>& texture, const RenderTargetViewDesc* desc,
                                std::shared_ptr<RenderTargetView>& view);
  Result CreateDepthStencilView(const std::shared_ptr<Texture2D>& texture, const DepthStencilViewDesc* desc,
                                std::shared_ptr<DepthStencilView>& view);
  Result CreateShaderResourceView(const std::shared_ptr<Texture2D>& texture, const ShaderResourceViewDesc* desc,
                                  std::shared_ptr<ShaderResourceView>& view);
  Result CreateBlendState(const BlendDesc& desc, std::shared_ptr<BlendState>& state);
  Result CreateRasterizerState(const RasterizerDesc& desc, std::shared_ptr<RasterizerState>& state);
  Result CreateDepthStencilState(const DepthStencilDesc& desc, std::shared_ptr<DepthStencilState>& state);
  Result CreateSamplerState(const SamplerDesc& desc, std::shared_ptr<SamplerState>& state);
  // Every input of `signature` must be in `elements` (semantic and index): a missing one fails.
  Result CreateInputLayout(const InputElementDesc* elements, uint32_t count, const InputSignature& signature,
                           std::shared_ptr<InputLayout>& layout);
  Result CreateVertexShader(InputSignature signature, std::shared_ptr<d3d9::ShaderProgram> program,
                            std::shared_ptr<VertexShader>& shader);
  Result CreatePixelShader(std::shared_ptr<PixelShader>& shader);
  // The quality levels of `sampleCount` samples of `format` from the configuration; 0 when it lacks them.
  Result CheckMultisampleQualityLevels(DxgiFormat format, uint32_t sampleCount, uint32_t& levels) const;

  // Input assembler. Slots from `start` on; a slot past the last fails.
  Result IASetInputLayout(std::shared_ptr<InputLayout> layout);
  Result IASetVertexBuffers(uint32_t start, uint32_t count, const std::shared_ptr<Buffer>* buffers,
                            const uint32_t* strides, const uint32_t* offsets);
  Result IASetIndexBuffer(std::shared_ptr<Buffer> buffer, DxgiFormat format, uint32_t offset);
  Result IASetPrimitiveTopology(Topology topology);
  std::shared_ptr<InputLayout> IAGetInputLayout() const { return m_layout; }
  std::shared_ptr<Buffer> IAGetVertexBuffer(uint32_t slot, uint32_t* stride = nullptr,
                                            uint32_t* offset = nullptr) const;
  Topology IAGetPrimitiveTopology() const { return m_topology; }

  // Shaders and their resources.
  void VSSetShader(std::shared_ptr<VertexShader> shader) { m_vertexShader = std::move(shader); }
  void PSSetShader(std::shared_ptr<PixelShader> shader) { m_pixelShader = std::move(shader); }
  std::shared_ptr<VertexShader> VSGetShader() const { return m_vertexShader; }
  std::shared_ptr<PixelShader> PSGetShader() const { return m_pixelShader; }
  Result PSSetShaderResources(uint32_t start, uint32_t count, const std::shared_ptr<ShaderResourceView>* views);
  Result PSSetSamplers(uint32_t start, uint32_t count, const std::shared_ptr<SamplerState>* samplers);
  std::shared_ptr<ShaderResourceView> PSGetShaderResource(uint32_t slot) const;
  std::shared_ptr<SamplerState> PSGetSampler(uint32_t slot) const;

  // Rasteriser and output merger; a null state object restores the defaults.
  void RSSetState(std::shared_ptr<RasterizerState> state) { m_rasterizer = std::move(state); }
  std::shared_ptr<RasterizerState> RSGetState() const { return m_rasterizer; }
  void RSSetViewports(uint32_t count, const ViewportDesc* viewports);
  ViewportDesc RSGetViewport() const { return m_viewport; }
  // The scissor rectangles draws keep to while the rasteriser state enables the scissor test: the
  // first `count` are kept (16 at most), the others are empty; a count of 0 empties them all.
  // With the test on, a draw writes only inside the first rectangle cut to its target (nothing
  // when that is empty); the others are kept for the asking.
  void RSSetScissorRects(uint32_t count, const ScissorRect* rects);
  // `count` in: the room in `rects` (null: none); out: how many are set. Those that fit are copied.
  void RSGetScissorRects(uint32_t& count, ScissorRect* rects) const;
  void OMSetBlendState(std::shared_ptr<BlendState> state, const std::array<float, 4>& factor, uint32_t sampleMask);
  std::shared_ptr<BlendState> OMGetBlendState() const { return m_blend; }
  void OMSetDepthStencilState(std::shared_ptr<DepthStencilState> state, uint32_t stencilRef);
  std::shared_ptr<DepthStencilState> OMGetDepthStencilState() const { return m_depthState; }
  // Up to four colour targets (slots from 0; null entries leave a slot empty) and the depth
  // buffer. Targets of one size and sample count; more targets, or unequal ones, fail with one
  // log record and leave the bound ones.
  Result OMSetRenderTargets(uint32_t count, const std::shared_ptr<RenderTargetView>* views,
                            std::shared_ptr<DepthStencilView> depth);
  std::shared_ptr<RenderTargetView> OMGetRenderTarget(uint32_t slot = 0) const {
    return slot < kRenderTargetSlotCount ? m_targets[slot] : nullptr;
  }
  std::shared_ptr<DepthStencilView> OMGetDepthStencil() const { return m_depth; }

  // Clears, copies, resolve.
  void ClearRenderTargetView(const RenderTargetView& view, const std::array<float, 4>& rgba);
  void ClearDepthStencilView(const DepthStencilView& view, uint32_t flags, float depth, uint8_t stencil);
  // Same kind, size, level count and format; an immutable destination or a mapped one fails.
  Result CopyResource(Resource& destination, const Resource& source);
  // A multisample texture's level 0 into a single-sample one of its size and format.
  Result ResolveSubresource(Texture2D& destination, uint32_t destinationSubresource, const Texture2D& source,
                            uint32_t sourceSubresource, DxgiFormat format);

  // Draws. Each needs a vertex and a pixel shader, an input layout, a topology and the buffers
  // holding what it reads; per-instance slots are read from element `startInstance` on.
  Result Draw(uint32_t vertexCount, uint32_t startVertex);
  Result DrawIndexed(uint32_t indexCount, uint32_t startIndex, int32_t baseVertex);
  Result DrawInstanced(uint32_t vertexCountPerInstance, uint32_t instanceCount, uint32_t startVertex,
                       uint32_t startInstance);
  Result DrawIndexedInstanced(uint32_t indexCountPerInstance, uint32_t instanceCount, uint32_t startIndex,
                              int32_t baseVertex, uint32_t startInstance);

 private:
  struct Slot {
    std::shared_ptr<Buffer> buffer;
    uint32_t stride = 0;
    uint32_t offset = 0;
  };
  Result DrawAny(const char* where, bool indexed, uint32_t count, uint32_t instances, uint32_t start,
                 int32_t baseVertex, uint32_t startInstance);
  bool CheckDrawState(const char* where) const;
  // The first scissor rectangle cut to render target 0; empty when none is set.
  ScissorRect ScissorInTarget() const;
  bool ScissorTestOn() const;
  // The Direct3D 10 state as the model's: targets, viewport, render and sampler states, bindings;
  // each part only when it changed since the last draw.
  void Lower(uint32_t instances, uint32_t startInstance);
  void LowerTargets();
  void LowerStates();
  void LowerResources();
  void LowerInput(uint32_t instances, uint32_t startInstance);
  void LowerShaders();

  std::shared_ptr<std::atomic<int64_t>> m_live = std::make_shared<std::atomic<int64_t>>(0);
  d3d9::AdapterConfiguration m_configuration;
  std::unique_ptr<d3d9::DeviceCore> m_core;

  std::shared_ptr<InputLayout> m_layout;
  std::array<Slot, kInputSlotCount> m_slots;
  std::shared_ptr<Buffer> m_indexBuffer;
  DxgiFormat m_indexFormat = DxgiFormat::Unknown;
  uint32_t m_indexOffset = 0;
  Topology m_topology = Topology::Undefined;
  std::shared_ptr<VertexShader> m_vertexShader;
  std::shared_ptr<PixelShader> m_pixelShader;
  std::array<std::shared_ptr<ShaderResourceView>, kResourceSlotCount> m_resources;
  std::array<std::shared_ptr<SamplerState>, kResourceSlotCount> m_samplers;
  std::shared_ptr<RasterizerState> m_rasterizer;
  ViewportDesc m_viewport;
  std::array<ScissorRect, kScissorRectSlotCount> m_scissorRects{};
  uint32_t m_scissorCount = 0;
  std::shared_ptr<BlendState> m_blend;
  std::array<float, 4> m_blendFactor{1, 1, 1, 1};
  uint32_t m_sampleMask = 0xFFFFFFFFu;
  std::shared_ptr<DepthStencilState> m_depthState;
  uint32_t m_stencilRef = 0;
  std::array<std::shared_ptr<RenderTargetView>, kRenderTargetSlotCount> m_targets;
  std::shared_ptr<DepthStencilView> m_depth;

  // What the last draw lowered, so that a draw lowers only what changed since (the model's state
  // is changed by this device only; its clears move the model's target and viewport). It holds
  // the objects it lowered: a released view's address could otherwise come back as a new view's
  // (a constructed texture's target view lives for one composition, and the next composition's
  // view of another texture of the same size took its place), and the draw went to the old one.
  struct Lowered {
    bool targets = false, states = false, resources = false, input = false;
    std::array<std::shared_ptr<RenderTargetView>, kRenderTargetSlotCount> targetViews{};
    std::shared_ptr<DepthStencilView> depth;
    ViewportDesc viewport;
    ScissorRect scissor;
    std::shared_ptr<BlendState> blend;
    std::shared_ptr<RasterizerState> raster;
    std::shared_ptr<DepthStencilState> depthState;
    std::array<float, 4> blendFactor{};
    uint32_t sampleMask = 0, stencilRef = 0;
    std::array<std::shared_ptr<ShaderResourceView>, kResourceSlotCount> views{};
    std::array<std::shared_ptr<SamplerState>, kResourceSlotCount> samplers{};
    std::shared_ptr<InputLayout> layout;
    std::array<Slot, kInputSlotCount> slots;
    uint32_t instances = 0, startInstance = 0;
  };
  Lowered m_lowered;
  struct IndexRange {
    const d3d9::VertexBuffer* buffer = nullptr;
    uint64_t revision = 0;
    uint32_t size = 0;
    uint64_t first = 0;
    uint32_t count = 0;
    uint32_t low = 0, vertices = 0;
  };
  IndexRange m_indexRange;
  // The model's shader objects for the bound ones, and the counting indices of plain instanced draws.
  std::shared_ptr<d3d9::VertexShader> m_vertexShaderCore;
  std::shared_ptr<VertexShader> m_lastVertexShader;  // held, as the lowered objects are
  std::shared_ptr<d3d9::PixelShader> m_pixelShaderCore;
  std::shared_ptr<d3d9::IndexBuffer> m_counting;
  std::shared_ptr<Texture2D> m_swapChainBuffer;
};

}  // namespace platform::d3d10
