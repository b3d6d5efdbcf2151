#pragma once
// The device core both graphics API shapes lower to: the model of a device's resources and state.
// It makes resources in CPU memory, keeps the swap chain's buffers, targets, viewport, render,
// sampler and texture-stage states, transforms, the FVF, the vertex declaration, streams,
// indices, textures, shaders and their constants, and hands every Clear, draw and Present to its
// DrawExecutor, which reads the state through the getters below.
// What the API shapes decide differently lives in DeviceConventions, which the executors follow.
// The Direct3D 9 shape (D3D9Device.h) adds loss and reset, queries, lights, the gamma ramp and
// the cursor; the Direct3D 10 one (platform/D3D10) keeps its own state and lowers it here.
// Rules: one thread at a time; a core made with CreateFlags::Multithreaded holds its own
// recursive lock in every call.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/D3D9/D3D9Configuration.h"
#include "platform/D3D9/D3D9Executor.h"
#include "platform/D3D9/D3D9Resources.h"
#include "platform/D3D9/D3DXMath.h"

namespace platform::d3d9 {

class ShaderProgram;
// Opaque compiled shaders: the headless layer keeps only their identity. A vertex shader that an
// effect made for a pass the executor compiled carries the pass's program.
struct VertexShader {
  std::shared_ptr<ShaderProgram> program;
};
struct PixelShader {};

// How the API shape above the core reads what it draws. Direct3D 9 puts pixel centres on whole
// coordinates (the executor shifts every vertex by half a pixel) and tests alpha; Direct3D 10
// puts them on halves, has no alpha test and no fixed function: its device refuses a draw without
// an effect pass before it reaches the core (the helpers that draw straight on the core, the
// font's glyph batches, keep the core's fixed-function program).
struct DeviceConventions {
  bool halfPixelOffset = true;
  bool alphaTest = true;
  bool fixedFunction = true;
  friend bool operator==(const DeviceConventions&, const DeviceConventions&) = default;
};
constexpr DeviceConventions kDirect3D9Conventions{};
constexpr DeviceConventions kDirect3D10Conventions{false, false, false};

class DeviceCore {
 public:
  DeviceCore(const AdapterConfiguration& configuration, const PresentParameters& parameters, uint32_t createFlags,
             std::unique_ptr<DrawExecutor> executor, const DeviceConventions& conventions = kDirect3D9Conventions);
  DeviceCore(const DeviceCore&) = delete;
  DeviceCore& operator=(const DeviceCore&) = delete;
  virtual ~DeviceCore();

  DeviceCaps GetDeviceCaps() const;
  const PresentParameters& GetPresentParameters() const { return m_parameters; }
  DrawExecutor& Executor() { return *m_executor; }
  const AdapterConfiguration& Configuration() const { return m_configuration; }
  const DeviceConventions& Conventions() const { return m_conventions; }

  // Resources. levels 0: a full chain. Fail with InvalidCall (and one log record) on a size of 0 or
  // above the adapter's maximum, an unknown or unsupported format, or a default-pool request the
  // shape refuses (a lost Direct3D 9 device).
  Result CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format, Pool pool,
                       std::shared_ptr<Texture>& texture);
  Result CreateCubeTexture(uint32_t edge, uint32_t levels, uint32_t usage, Format format, Pool pool,
                           std::shared_ptr<CubeTexture>& texture);
  Result CreateRenderTarget(uint32_t width, uint32_t height, Format format, MultisampleType multisample, bool lockable,
                            std::shared_ptr<Surface>& surface);
  Result CreateDepthStencilSurface(uint32_t width, uint32_t height, Format format, MultisampleType multisample,
                                   std::shared_ptr<Surface>& surface);
  Result CreateOffscreenPlainSurface(uint32_t width, uint32_t height, Format format, Pool pool,
                                     std::shared_ptr<Surface>& surface);
  Result CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool,
                            std::shared_ptr<VertexBuffer>& buffer);
  Result CreateIndexBuffer(uint32_t length, uint32_t usage, Format format, Pool pool,
                           std::shared_ptr<IndexBuffer>& buffer);
  // `elements` ends with kDeclarationEnd; at most 64 elements, streams below 16, known types.
  Result CreateVertexDeclaration(const VertexElement* elements, std::shared_ptr<VertexDeclaration>& declaration);
  Result CreateVertexShader(std::shared_ptr<VertexShader>& shader);
  Result CreatePixelShader(std::shared_ptr<PixelShader>& shader);

  // Targets.
  std::shared_ptr<Surface> GetBackBuffer() const { return m_backBuffer; }
  Result SetRenderTarget(uint32_t index, std::shared_ptr<Surface> target);
  std::shared_ptr<Surface> GetRenderTarget(uint32_t index) const;
  Result SetDepthStencilSurface(std::shared_ptr<Surface> surface);
  std::shared_ptr<Surface> GetDepthStencilSurface() const { return m_depthStencil; }
  Result SetViewport(const Viewport& viewport);
  Viewport GetViewport() const { return m_viewport; }
  // The rectangle draws keep to while RenderState::ScissorTestEnable is on (clears ignore it);
  // setting render target 0 makes it the whole target. Refused when it is empty or leaves target 0.
  Result SetScissorRect(const Rect& rect);
  Rect GetScissorRect() const { return m_scissor; }

  // States: the raw 32-bit values.
  Result SetRenderState(uint32_t state, uint32_t value);
  uint32_t GetRenderState(uint32_t state) const;
  Result SetSamplerState(uint32_t sampler, uint32_t type, uint32_t value);
  uint32_t GetSamplerState(uint32_t sampler, uint32_t type) const;
  Result SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value);
  uint32_t GetTextureStageState(uint32_t stage, uint32_t type) const;
  Result SetTransform(uint32_t state, const Matrix& matrix);
  Matrix GetTransform(uint32_t state) const;

  // Bindings.
  Result SetTexture(uint32_t sampler, std::shared_ptr<BaseTexture> texture);
  std::shared_ptr<BaseTexture> GetTexture(uint32_t sampler) const;
  Result SetFVF(uint32_t fvf);
  uint32_t GetFVF() const { return m_fvf; }
  Result SetVertexDeclaration(std::shared_ptr<VertexDeclaration> declaration);
  std::shared_ptr<VertexDeclaration> GetVertexDeclaration() const { return m_declaration; }
  Result SetStreamSource(uint32_t stream, std::shared_ptr<VertexBuffer> buffer, uint32_t offset, uint32_t stride);
  StreamSource GetStreamSource(uint32_t stream) const;
  // Instancing: `setting` is 1 or a StreamFrequency flag with a count of at least 1; stream 0 never
  // takes InstanceData. Refused (InvalidCall, one log record) otherwise, or by a device whose
  // configuration refuses instancing; a reset puts every stream back to 1.
  Result SetStreamSourceFreq(uint32_t stream, uint32_t setting);
  uint32_t GetStreamSourceFreq(uint32_t stream) const;
  Result SetIndices(std::shared_ptr<IndexBuffer> indices);
  std::shared_ptr<IndexBuffer> GetIndices() const { return m_indices; }
  Result SetVertexShader(std::shared_ptr<VertexShader> shader);
  std::shared_ptr<VertexShader> GetVertexShader() const { return m_vertexShader; }
  Result SetPixelShader(std::shared_ptr<PixelShader> shader);
  std::shared_ptr<PixelShader> GetPixelShader() const { return m_pixelShader; }
  // Shader constants: 256 float4 and 16 int4 and 16 bool registers per stage.
  Result SetVertexShaderConstantF(uint32_t start, const float* data, uint32_t count4);
  Result SetVertexShaderConstantI(uint32_t start, const int32_t* data, uint32_t count4);
  Result SetVertexShaderConstantB(uint32_t start, const int32_t* data, uint32_t count);
  Result SetPixelShaderConstantF(uint32_t start, const float* data, uint32_t count4);
  Result SetPixelShaderConstantI(uint32_t start, const int32_t* data, uint32_t count4);
  Result SetPixelShaderConstantB(uint32_t start, const int32_t* data, uint32_t count);
  std::array<float, 4> GetVertexShaderConstantF(uint32_t index) const;
  std::array<float, 4> GetPixelShaderConstantF(uint32_t index) const;

  // Frame. Draws need BeginScene; indexed draws an index buffer whose range holds the indices.
  Result BeginScene();
  // Whether BeginScene ran without its EndScene (helpers that draw only inside a scene ask).
  bool InScene() const { return m_inScene; }
  Result EndScene();
  Result Clear(uint32_t rectCount, const Rect* rects, uint32_t flags, Color color, float z, uint32_t stencil);
  Result DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount);
  Result DrawIndexedPrimitive(PrimitiveType type, int32_t baseVertex, uint32_t minIndex, uint32_t vertexCount,
                              uint32_t startIndex, uint32_t primitiveCount);
  Result DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices, uint32_t stride);
  Result DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex, uint32_t vertexCount, uint32_t primitiveCount,
                                const void* indices, Format indexFormat, const void* vertices, uint32_t stride);
  Result Present();

  // Copies: a render target into a system-memory surface of its size and format; the front buffer
  // (what the last Present showed) into a system-memory A8R8G8B8 surface of the back buffer's size.
  Result GetRenderTargetData(const Surface& target, Surface& destination) const;
  Result GetFrontBufferData(Surface& destination) const;
  // A multisample render target's samples averaged into a single-sample render target of its size
  // and format (the executor resolves what it drew; the bytes are copied otherwise).
  Result ResolveRenderTarget(const Surface& source, Surface& destination);

 protected:
  using Guard = std::unique_lock<std::recursive_mutex>;
  Guard Lock() const;
  // Whether clears, draws, presents and read-backs run (a lost Direct3D 9 device: they do not)
  // and default-pool resources may be made.
  virtual bool Operational() const { return true; }
  // Every resource the core made, as it hands it out (the Direct3D 9 shape counts its default pool).
  virtual void Adopt(const std::shared_ptr<Resource>& /*resource*/) {}
  // The swap chain of the present parameters, and every state at its default.
  void MakeSwapChain();
  void ResetStates();
  // Drops every binding before the swap chain is made again.
  void DropBindings();

  PresentParameters m_parameters;
  bool m_inScene = false;

 private:
  bool CheckSurfaceSize(const char* where, uint32_t width, uint32_t height) const;
  bool CheckFormat(const char* where, Format format, const std::vector<Format>& supported) const;
  bool CheckPool(const char* where, Pool pool) const;
  // Render targets and depth buffers: default pool, the formats of their kind.
  Result CreateTargetSurface(const char* where, const SurfaceDesc& desc, const std::vector<Format>& formats, bool lockable,
                             std::shared_ptr<Surface>& surface);
  Result CheckDraw(const char* where) const;
  bool StreamsHold(const char* where, int64_t firstVertex, uint32_t vertexCount, uint32_t instances = 1,
                   bool instanced = false) const;
  uint32_t InstanceCount() const;
  void FillDraw(DrawCall& call) const;

  AdapterConfiguration m_configuration;
  DeviceConventions m_conventions;
  uint32_t m_createFlags;
  std::unique_ptr<DrawExecutor> m_executor;
  mutable std::recursive_mutex m_mutex;

  std::shared_ptr<Surface> m_backBuffer;
  std::shared_ptr<Surface> m_autoDepth;
  // The back buffer's bytes as the last Present showed them, when the executor keeps no picture of
  // its own (DrawExecutor::KeepsFront).
  std::vector<uint8_t> m_frontBuffer;
  std::array<std::shared_ptr<Surface>, 4> m_targets;
  std::shared_ptr<Surface> m_depthStencil;
  Viewport m_viewport;
  Rect m_scissor;

  std::array<uint32_t, kRenderStateCount> m_renderStates{};
  std::array<uint32_t, kSamplerSlotCount * kSamplerStateCount> m_samplerStates{};
  std::array<uint32_t, kStageCount * kStageStateCount> m_stageStates{};
  std::map<uint32_t, Matrix> m_transforms;  // only those set; the others are identity

  std::array<std::shared_ptr<BaseTexture>, kSamplerSlotCount> m_textures;
  uint32_t m_fvf = 0;
  std::shared_ptr<VertexDeclaration> m_declaration;
  struct BoundStream {
    std::shared_ptr<VertexBuffer> buffer;
    uint32_t offset = 0;
    uint32_t stride = 0;
    uint32_t frequency = 1;
  };
  std::array<BoundStream, kStreamCount> m_streams;
  std::shared_ptr<IndexBuffer> m_indices;
  std::shared_ptr<VertexShader> m_vertexShader;
  std::shared_ptr<PixelShader> m_pixelShader;
  std::vector<float> m_vertexConstantsF, m_pixelConstantsF;
  std::vector<int32_t> m_vertexConstantsI, m_pixelConstantsI, m_vertexConstantsB, m_pixelConstantsB;
};

// The number of vertices or indices a primitive count takes.
uint32_t VerticesForPrimitives(PrimitiveType type, uint32_t primitiveCount);

}  // namespace platform::d3d9
