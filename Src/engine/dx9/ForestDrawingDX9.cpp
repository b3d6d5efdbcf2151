// crv::ForestDrawingDX9: the effect with its variables and techniques, the geometry buffers with
// their declarations, and the pictures of a forest group on the Direct3D 9 device.
#include "engine/dx9/ForestDrawingDX9.h"

#include <cstdio>
#include <cstring>
#include <limits>

#include "engine/Vegetation/CSpeedTreeForest.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3D9Resources.h"
#include "zorez/Log/kvLog.h"

namespace crv {
namespace {

namespace d3d = platform::d3d9;

// The sampler stage of each texture variable the forest's passes bind.
uint32_t StageOf(const std::string& name) {
  using F = CSpeedTreeForest;
  // The self-shadow map, the normal maps and the remaining pictures get separate stages, so one
  // pass can have all three bound at once.
  if (name == F::kParameterNames[F::kSelfShadowMapSlot]) return 2;
  if (name == F::kParameterNames[F::kCompositeNormalLeafMapSlot] || name == F::kParameterNames[F::kBranchNormalMapSlot] ||
      name == F::kParameterNames[F::kBillboardNormalMapSlot]) {
    return 1;
  }
  // Any other name lands on stage 0, so two such variables replace each other's texture on the
  // device.
  return 0;
}

// The names the solid pictures are shared under in the texture cache.
std::string SolidName(uint32_t rgba) {
  if (rgba == 0xFFFFFFFFu) return "white";
  if (rgba == 0x7F7FFFFFu) return "flat_normal_map";
  // The longest result, such as "solid_336699ff", takes 14 characters and a terminator, well
  // within the array.
  char name[24];
  std::snprintf(name, sizeof name, "solid_%08x", rgba);
  return name;
}

// Copies `bytes` into the whole of a buffer the device just made.
bool Fill(d3d::Buffer& buffer, const void* bytes, size_t size) {
  // Offset 0 and size 0 lock the whole buffer. The copy is not checked against its length, so the
  // buffer must have been created with at least `size` bytes.
  void* data = nullptr;
  if (d3d::Failed(buffer.Lock(0, 0, &data, 0)) || data == nullptr) return false;
  std::memcpy(data, bytes, size);
  return d3d::Succeeded(buffer.Unlock());
}

}  // namespace

ForestDrawingDX9::ForestDrawingDX9(const EffectDevice& context) : m_context(context) {}

ForestDrawingDX9::~ForestDrawingDX9() = default;

bool ForestDrawingDX9::drawsInstanced(bool wanted) const {
  if (!wanted || m_context.device == nullptr) return false;
  // The low 16 bits hold the shader model as major and minor byte: 0xFFFF0300 masks to 0x0300 and
  // passes, 0xFFFF0200 masks to 0x0200 and does not.
  return (m_context.device->GetDeviceCaps().pixelShaderVersion & 0xFFFFu) >= 0x0300u;
}

// The context's state manager comes first; otherwise one of our own is made at the first call and
// kept until release(). That path dereferences the device, so callers check for a device before
// calling.
d3d::EffectStateManager& ForestDrawingDX9::states() {
  if (m_context.stateManager != nullptr) return *m_context.stateManager;
  if (m_deviceStates == nullptr) m_deviceStates = std::make_shared<d3d::DeviceStateManager>(*m_context.device);
  return *m_deviceStates;
}

std::string ForestDrawingDX9::loadEffect(const std::string& fileName, const std::vector<Define>& defines) {
  // The open pass is ended before its effect is replaced. The cached handles go too, since they
  // belong to the old effect and would be meaningless in the new one.
  endPass();
  m_parameters.clear();
  m_techniques.clear();
  std::vector<d3d::EffectMacro> macros;
  for (const Define& define : defines) macros.push_back({define.name, define.value});
  return m_effect.Load(fileName, macros, {m_context.device, m_context.pool, m_context.stateManager});
}

// Looks the handle up once per name and caches it, 0 included, so a variable the effect lacks
// costs one search. A 0 cached while no effect is loaded stays until loadEffect() or release()
// clears the map.
uintptr_t ForestDrawingDX9::parameter(const std::string& name) {
  const auto found = m_parameters.find(name);
  if (found != m_parameters.end()) return found->second;
  const uintptr_t handle = m_effect.Get() != nullptr ? m_effect.Parameter(name.c_str()) : 0;
  m_parameters.emplace(name, handle);
  return handle;
}

// Cached in the same way as parameter(), a 0 result included.
uintptr_t ForestDrawingDX9::technique(const std::string& name) {
  const auto found = m_techniques.find(name);
  if (found != m_techniques.end()) return found->second;
  const uintptr_t handle = m_effect.Technique(name.c_str());
  m_techniques.emplace(name, handle);
  return handle;
}

bool ForestDrawingDX9::createGeometry(Kind kind, std::span<const uint8_t> vertices, uint32_t stride,
                                      std::span<const uint32_t> indices, bool instancing) {
  Geometry& geometry = m_geometry[static_cast<size_t>(kind)];
  // The old buffers of this kind are dropped before any check, so a call refused early leaves the
  // kind empty rather than with stale geometry.
  geometry = {};
  d3d::Device* device = m_context.device;
  if (device == nullptr || stride == 0 || vertices.empty()) return false;
  // The device takes 32-bit byte counts; larger spans are refused here because the casts below
  // would cut them.
  if (vertices.size() > std::numeric_limits<uint32_t>::max() ||
      indices.size_bytes() > std::numeric_limits<uint32_t>::max()) {
    return false;
  }
  // Bytes of an incomplete last vertex are not counted: 100 bytes at a stride of 32 give 3
  // vertices.
  geometry.vertexCount = static_cast<uint32_t>(vertices.size() / stride);
  geometry.stride = stride;
  geometry.instancing = instancing;
  // Managed buffers survive a device reset, so they need not be filled again after one.
  if (d3d::Failed(device->CreateVertexBuffer(static_cast<uint32_t>(vertices.size()), d3d::Usage::WriteOnly, 0,
                                             d3d::Pool::Managed, geometry.vertices)) ||
      !Fill(*geometry.vertices, vertices.data(), vertices.size())) {
    geometry = {};
    return false;
  }
  // Geometry without indices is valid: the index buffer stays null and creation goes on.
  if (!indices.empty() &&
      (d3d::Failed(device->CreateIndexBuffer(static_cast<uint32_t>(indices.size_bytes()), d3d::Usage::WriteOnly,
                                             d3d::Format::Index32, d3d::Pool::Managed, geometry.indices)) ||
       !Fill(*geometry.indices, indices.data(), indices.size_bytes()))) {
    geometry = {};
    return false;
  }
  // The library's vertex: position, normal, texture coordinates.
  std::vector<d3d::VertexElement> elements = {
      {0, 0, d3d::DeclType::Float3, 0, d3d::DeclUsage::Position, 0},
      {0, 12, d3d::DeclType::Float3, 0, d3d::DeclUsage::Normal, 0},
      {0, 24, d3d::DeclType::Float2, 0, d3d::DeclUsage::TexCoord, 0},
  };
  // Instanced geometry of every kind reads its instance record from stream 1 (each kind is drawn
  // instanced, and a declaration without the stream leaves the effect no way to place a tree):
  // the world matrix's three rows and translation, then scale, wind matrix offset, fade and
  // brightness.
  if (instancing) {
    // The rows sit at bytes 0, 12, 24 and 36 as texture coordinates 1 to 4, since the vertex
    // itself uses 0. The Float4 at 48 follows as number 5, which makes an instance record 64 bytes
    // long; the instance data must keep this layout.
    for (uint8_t row = 0; row < 4; ++row) {
      elements.push_back({1, static_cast<uint16_t>(12 * row), d3d::DeclType::Float3, 0, d3d::DeclUsage::TexCoord,
                          static_cast<uint8_t>(row + 1)});
    }
    elements.push_back({1, 48, d3d::DeclType::Float4, 0, d3d::DeclUsage::TexCoord, 5});
  }
  elements.push_back(d3d::kDeclarationEnd);
  if (d3d::Failed(device->CreateVertexDeclaration(elements.data(), geometry.declaration))) {
    kv::kvLog::ErrorA("CSpeedTreeForest::InitGraphics: the vertex declaration of buffer %d was refused",
                      static_cast<int32_t>(kind));
    geometry.declaration.reset();
    // The buffers are kept either way. A missing declaration counts as failure for instanced
    // geometry alone, which cannot be placed without stream 1.
    return !instancing;
  }
  return true;
}

void ForestDrawingDX9::setValue(const std::string& name, std::span<const float> values) {
  const uintptr_t handle = parameter(name);
  // A handle other than 0 also proves that an effect is loaded, because parameter() answers 0
  // without one; that is why Get() is not tested again.
  if (handle != 0) m_effect.Get()->SetValue(handle, values.data(), static_cast<uint32_t>(values.size()));
}

// Sets the texture in the effect and also directly on the sampler stage, the latter even when the
// effect lacks the variable. A null texture clears both.
void ForestDrawingDX9::bind(const std::string& name, const std::shared_ptr<d3d::BaseTexture>& texture) {
  const uintptr_t handle = parameter(name);
  if (handle != 0) m_effect.Get()->SetTexture(handle, texture);
  if (m_context.device != nullptr) states().SetTexture(StageOf(name), texture);
}

bool ForestDrawingDX9::setTexture(const std::string& name, const std::string& path) {
  // An empty path unbinds the variable and counts as success.
  if (path.empty()) {
    bind(name, nullptr);
    return true;
  }
  auto found = m_pictures.find(path);
  bool loaded = true;
  if (found == m_pictures.end()) {
    // White first: a picture that fails to load shows it.
    CIdvTexture& white = m_solids[0xFFFFFFFFu];
    if (white.Texture() == nullptr) white.MakeSolid(m_context.device, SolidName(0xFFFFFFFFu), 0xFFFFFFFFu);
    // The entry is added before loading and stays after a failure, so a path is loaded once and
    // not tried again at every call until release() empties the map.
    found = m_pictures.emplace(path, CIdvTexture()).first;
    loaded = found->second.Load(m_context.device, path, &white);
  } else {
    // A picture met before reports success by its name: it counts as loaded when it carries the
    // path asked for.
    loaded = found->second.Name() == path;
  }
  bind(name, found->second.Texture());
  return loaded;
}

// Solid pictures are kept by colour, so variables asking for the same colour share one texture,
// and 0xFFFFFFFF is the same entry setTexture() falls back to. One that could not be made is tried
// again at the next call.
void ForestDrawingDX9::setSolidTexture(const std::string& name, uint32_t rgba) {
  CIdvTexture& texture = m_solids[rgba];
  if (texture.Texture() == nullptr) texture.MakeSolid(m_context.device, SolidName(rgba), rgba);
  bind(name, texture.Texture());
}

// A plain lookup that loads nothing: null until setTexture() has been called with this path.
std::shared_ptr<d3d::BaseTexture> ForestDrawingDX9::picture(const std::string& path) const {
  const auto found = m_pictures.find(path);
  return found != m_pictures.end() ? found->second.Texture() : nullptr;
}

// Uses find rather than the index operator, so asking for an unknown colour adds no empty entry.
std::shared_ptr<d3d::BaseTexture> ForestDrawingDX9::solid(uint32_t rgba) const {
  const auto found = m_solids.find(rgba);
  return found != m_solids.end() ? found->second.Texture() : nullptr;
}

std::array<uint32_t, 2> ForestDrawingDX9::viewportSize() const {
  if (m_context.device == nullptr) return {0, 0};
  const d3d::Viewport viewport = m_context.device->GetViewport();
  return {viewport.width, viewport.height};
}

// Ends the pass while its effect still exists, then drops everything made on the device together
// with the handle caches. The context stays, so the object can be used again, but loadEffect() and
// createGeometry() must run first; pictures and solid colours come back when they are next set.
void ForestDrawingDX9::release() {
  endPass();
  m_effect = CIdvEffect();
  m_parameters.clear();
  m_techniques.clear();
  m_geometry = {};
  m_pictures.clear();
  m_solids.clear();
  m_instances = ForestInstanceBuffersDX9();
  m_vertices.reset();
  m_deviceStates.reset();
}

}  // namespace crv
