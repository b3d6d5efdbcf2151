// crv::GrassLayerDrawingDX9: the device objects of a grass layer: the textures, the effect with
// its parameters, the vertex declaration, the tuft of crossed quads and the density picture's
// decode.
#include "engine/dx9/GrassLayerDrawingDX9.h"

#include <cstring>

#include "engine/Core/EngineServices.h"
#include "engine/Core/LogOutput.h"
#include "engine/Renderer/EffectDefineMacros.h"
#include "engine/Renderer/EffectDevice.h"
#include "engine/Renderer/Renderer.h"
#include "engine/dx9/CIdvEffect.h"
#include "engine/dx9/CIdvTexture.h"
#include "engine/Vegetation/GrassLayer.h"
#include "engine/Vegetation/GrassTuft.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3DXTexture.h"

namespace crv {
namespace {

namespace d3d = platform::d3d9;

// The order is shared with m_handles and with the Handle enum the drawing code indexes by: entry
// 4, "fPlantingStep", fills handle 4, which is kPlantingStep there. Moving a name here without
// moving its enumerator would send values to the wrong effect parameter.
constexpr const char* kParameterNames[6] = {"g_TextureColor", "texDiffuse",     "texHMap",
                                            "texNoise",       "fPlantingStep", "vDistAlpha"};

// The override behind SetGrassDevice, returned by reference so that the setter can write through
// it. Null means no override, and GrassDevice then asks the renderer.
d3d::Device*& InstalledDevice() {
  static d3d::Device* device = nullptr;
  return device;
}

// Where the layers' effects are made. On the renderer's device they go into its effect pool with
// its state manager, so the values the renderer shares once per frame (camera, height-map size)
// reach them; a device a test installed comes alone.
CIdvEffect::Context EffectContext() {
  d3d::Device* device = GrassDevice();
  const Renderer* renderer = Renderer::instance();
  // An installed device gets neither pool nor state manager, even while a renderer exists, because
  // effects that share a pool must belong to one device.
  if (device == nullptr || InstalledDevice() != nullptr || renderer == nullptr) return {device, nullptr, nullptr};
  const EffectDevice effects = renderer->effectDevice();
  // The pool is handed out only when the renderer's effect device is the very device the grass
  // draws on.
  if (effects.device != device) return {device, nullptr, nullptr};
  return {effects.device, effects.pool, effects.stateManager};
}

}  // namespace

void SetGrassDevice(d3d::Device* device) { InstalledDevice() = device; }

// Looked up again at each call, so an installed or removed override counts from the next call on.
// Buffers and textures already made stay with the device that made them, so call release() before
// switching. Null when there is neither an override nor a renderer.
d3d::Device* GrassDevice() {
  if (InstalledDevice() != nullptr) return InstalledDevice();
  return Renderer::instance() != nullptr
             ? static_cast<d3d::Device*>((crv::EngineServices::heldRenderer() != nullptr
                                              ? crv::EngineServices::heldRenderer()->getDevice()
                                              : nullptr))
             : nullptr;
}

GrassLayerDrawingDX9::GrassLayerDrawingDX9()
    : m_diffuse(std::make_unique<CIdvTexture>()), m_noise(std::make_unique<CIdvTexture>()),
      m_effect(std::make_unique<CIdvEffect>()) {}

GrassLayerDrawingDX9::~GrassLayerDrawingDX9() = default;

bool GrassLayerDrawingDX9::hasDevice() const { return GrassDevice() != nullptr; }

bool GrassLayerDrawingDX9::loadDiffuse(const std::u16string& name) {
  return m_diffuse->Load(GrassDevice(), toNarrowTemp(name.c_str()), nullptr);
}

bool GrassLayerDrawingDX9::loadNoise(const std::u16string& name) {
  return m_noise->Load(GrassDevice(), toNarrowTemp(name.c_str()), nullptr);
}

// True only when the effect loads and all six parameters are found. One missing name gives false,
// but the effect stays loaded and the handles that were found stay filled.
bool GrassLayerDrawingDX9::loadEffect() {
  const std::vector<d3d::EffectMacro> macros = ToEffectMacros(GrassEffectDefines());
  // Cleared before loading, so a failed load leaves no handles of an earlier effect behind.
  m_handles.fill(0);
  const std::string file(toNarrowTemp(GrassLayer::kEffectFile));
  const std::string error = m_effect->Load(file, macros, EffectContext());
  if (!error.empty()) {
    crvLogOutputF(u"Can't load shader: %S", file.c_str());
    return false;
  }
  bool all = true;
  for (size_t i = 0; i < m_handles.size(); ++i) {
    m_handles[i] = m_effect->Get()->GetParameterByName(0, kParameterNames[i]);
    all = all && m_handles[i] != 0;
  }
  return all;
}

platform::d3d9::Effect* GrassLayerDrawingDX9::effect() const { return m_effect->Get(); }

// Drops the device objects but leaves this object usable: the load and create methods can fill it
// again. The instance buffer lives in the default pool, which Direct3D 9 requires to be freed
// before a device reset.
void GrassLayerDrawingDX9::release() {
  m_diffuse->Release();
  m_noise->Release();
  // A fresh empty wrapper rather than null, since effect() and draw() call through m_effect
  // unchecked. The handles belong to the dropped effect, so they go with it.
  m_effect = std::make_unique<CIdvEffect>();
  m_handles.fill(0);
  m_tuft.reset();
  m_instanceBuffer.reset();
  // Must fall together with the buffer, as fillInstances decides by this size whether a buffer can
  // be reused.
  m_instanceBufferSize = 0;
  m_indices.reset();
  m_declaration.reset();
  m_instanceCount = 0;
}

// Builds the declaration first, then the vertex and index buffers for a tuft of four vertices and
// two triangles per plane. Any failure returns false at once, and what was made before it stays
// until the next call or release().
bool GrassLayerDrawingDX9::createGeometry(int32_t planes, float halfWidth, float height) {
  d3d::Device* device = GrassDevice();
  if (device == nullptr) return false;
  // Stream 0 is the tuft: position at byte 0 and texture coordinate at byte 12, 20 bytes read per
  // vertex. Stream 1 carries two floats per instance as the second texture coordinate set.
  const d3d::VertexElement elements[] = {
      {0, 0, d3d::DeclType::Float3, 0, d3d::DeclUsage::Position, 0},
      {0, 12, d3d::DeclType::Float2, 0, d3d::DeclUsage::TexCoord, 0},
      {1, 0, d3d::DeclType::Float2, 0, d3d::DeclUsage::TexCoord, 1},
      d3d::kDeclarationEnd,
  };
  m_declaration.reset();
  if (d3d::Failed(device->CreateVertexDeclaration(elements, m_declaration)) || m_declaration == nullptr) return false;

  m_tuft.reset();
  m_indices.reset();
  // Stays 0 until both buffers are filled, since draw() derives its vertex and triangle counts
  // from it.
  m_planes = 0;
  const std::optional<GrassTuft> tuft = MakeGrassTuft(planes, halfWidth, height);
  if (!tuft) return false;
  const auto count = static_cast<uint32_t>(planes);
  // Sized from the plane count, while the copy below takes its length from the tuft, so
  // MakeGrassTuft has to give exactly four vertices of kVertexBytes per plane.
  if (d3d::Failed(device->CreateVertexBuffer(count * 4 * GrassLayer::kVertexBytes, 0, 0, d3d::Pool::Managed, m_tuft)) ||
      m_tuft == nullptr) {
    return false;
  }
  void* data = nullptr;
  if (d3d::Failed(m_tuft->Lock(0, 0, &data, 0)) || data == nullptr) return false;
  std::memcpy(data, tuft->vertices.data(), tuft->vertices.size() * sizeof(float));
  m_tuft->Unlock();

  // The length is in bytes: six 16-bit indices per plane make 12. Three planes need 36 bytes,
  // which is 18 indices or 6 triangles.
  if (d3d::Failed(device->CreateIndexBuffer(count * 12, d3d::Usage::WriteOnly, d3d::Format::Index16,
                                            d3d::Pool::Managed, m_indices)) ||
      m_indices == nullptr) {
    return false;
  }
  data = nullptr;
  if (d3d::Failed(m_indices->Lock(0, 0, &data, 0)) || data == nullptr) return false;
  std::memcpy(data, tuft->indices.data(), tuft->indices.size() * sizeof(uint16_t));
  m_indices->Unlock();
  m_planes = count;
  return true;
}

bool GrassLayerDrawingDX9::readDensityMap(std::span<const uint8_t> picture, int32_t width, int32_t height,
                                          std::vector<float>& texels) {
  // Emptied first, so the checks below that return false leave no texels of an earlier picture.
  texels.clear();
  d3d::Device* device = GrassDevice();
  if (device == nullptr || width < 1 || height < 1) return false;
  std::shared_ptr<d3d::Texture> map;
  // D3DX decodes the picture and scales it with the linear filter to width by height, as a single
  // level with one float per texel. System memory lets the processor lock and read it.
  const d3d::Result made = d3d::CreateTextureFromFileInMemoryEx(
      *device, picture, static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1, 0, d3d::Format::R32F,
      d3d::Pool::SystemMemory, d3d::Filter::Linear, d3d::kDefault, 0, nullptr, map);
  if (d3d::Failed(made) || map == nullptr) return false;
  d3d::LockedRect locked;
  if (d3d::Failed(map->LockRect(0, locked, nullptr, d3d::LockFlags::ReadOnly)) || locked.bits == nullptr ||
      locked.pitch < width * static_cast<int32_t>(sizeof(float))) {
    return false;
  }
  texels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int32_t y = 0; y < height; ++y) {
    // Rows are copied one by one because the pitch may be wider than the row. With a width of 3
    // and a pitch of 16 bytes, row 2 starts at byte 32 of the locked memory but at texel 6 of the
    // packed result.
    const auto* row = reinterpret_cast<const uint8_t*>(locked.bits) + static_cast<size_t>(y) * static_cast<size_t>(locked.pitch);
    std::memcpy(texels.data() + static_cast<size_t>(y) * static_cast<size_t>(width), row,
                static_cast<size_t>(width) * sizeof(float));
  }
  map->UnlockRect(0);
  return true;
}

}  // namespace crv
