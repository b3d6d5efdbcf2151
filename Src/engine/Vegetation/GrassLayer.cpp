// crv::GrassLayer: its device objects: the textures, the effect with its parameters, the vertex
// declaration and the tuft of crossed quads.
#include "engine/Vegetation/GrassLayer.h"

#include <cmath>
#include <cstring>

#include "engine/Core/EngineConsoleVariables.h"
#include "engine/Core/EngineServices.h"
#include "engine/Core/LogOutput.h"
#include "engine/Renderer/EffectDevice.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Renderer/ShaderParametersSet.h"
#include "engine/Vegetation/CIdvEffect.h"
#include "engine/Vegetation/CIdvTexture.h"
#include "engine/Vegetation/GrassTuft.h"
#include "platform/D3D9/D3D9Device.h"

namespace crv {
namespace {

namespace d3d = platform::d3d9;

constexpr const char* kParameterNames[6] = {"g_TextureColor", "texDiffuse",     "texHMap",
                                            "texNoise",       "fPlantingStep", "vDistAlpha"};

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
  if (device == nullptr || InstalledDevice() != nullptr || renderer == nullptr) return {device, nullptr, nullptr};
  const EffectDevice effects = renderer->effectDevice();
  if (effects.device != device) return {device, nullptr, nullptr};
  return {effects.device, effects.pool, effects.stateManager};
}

}  // namespace

void SetGrassDevice(d3d::Device* device) { InstalledDevice() = device; }

d3d::Device* GrassDevice() {
  if (InstalledDevice() != nullptr) return InstalledDevice();
  return Renderer::instance() != nullptr
             ? static_cast<d3d::Device*>((crv::EngineServices::heldRenderer() != nullptr
                                              ? crv::EngineServices::heldRenderer()->getDevice()
                                              : nullptr))
             : nullptr;
}

GrassLayer::GrassLayer() : m_diffuse(std::make_unique<CIdvTexture>()), m_noise(std::make_unique<CIdvTexture>()),
                           m_effect(std::make_unique<CIdvEffect>()) {}

GrassLayer::GrassLayer(const char16_t* texture, float halfWidth, float height, float step, const char16_t* densityMap,
                       int32_t planes)
    : GrassLayer() {
  m_textureName = texture != nullptr ? texture : u"";
  m_densityMapName = densityMap != nullptr ? densityMap : u"";
  m_halfWidth = halfWidth;
  m_height = height;
  m_planes = planes;
  setStep(step);
}

GrassLayer::~GrassLayer() = default;

void GrassLayer::setStep(float step) {
  m_step = step;
  m_inverseStep = 1.0f / step;
}

size_t GrassLayer::plantedPoints() const {
  size_t n = 0;
  for (const uint64_t word : m_grid) n += static_cast<size_t>(__builtin_popcountll(word));
  return n;
}

bool GrassLayer::Initialize() {
  m_initialized = false;
  d3d::Device* device = GrassDevice();
  if (device == nullptr) return false;
  if (auto* landscape = dynamic_cast<ShaderParametersSet*>(
          crv::EngineServices::callHeld<&crv::EngineServices::getShaderParametersSetByName>(
              u"getShaderParametersSetByName(pName)", u"LANDSCAPE"))) {
    m_colourTexture = landscape->getTexture(5);
  }
  const std::string texture(toNarrowTemp(m_textureName.c_str()));
  if (!m_diffuse->Load(device, texture, nullptr)) crvLogOutputF(u"Failed to load Texture <%s>", m_textureName.c_str());
  if (!m_noise->Load(device, kNoiseTexture, nullptr)) {
    crvLogOutput(u"Failed to load Texture <data/models/plantsgrass/noise.dds>");
  }
  // A step from a script that is no positive finite number cannot size a grid.
  const bool stepUsable = std::isfinite(m_step) && m_step > 0.0f && std::isfinite(m_inverseStep);
  const bool made = loadEffect() && createDeclaration(*device) && buildTuft(*device) && stepUsable &&
                    !m_densityMapName.empty() && buildPlantingGrid();
  if (!made) {
    crvLogOutput(u"GrassLayer::Initialize() failed");
    return false;
  }
  m_initialized = true;
  return true;
}

bool GrassLayer::loadEffect() {
  const std::vector<d3d::EffectMacro> macros = GrassEffectDefines();
  m_handles.fill(0);
  const std::string file(toNarrowTemp(kEffectFile));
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

platform::d3d9::Effect* GrassLayer::effect() const { return m_effect->Get(); }

void GrassLayer::releaseDeviceObjects() {
  m_colourTexture = nullptr;
  m_diffuse->Release();
  m_noise->Release();
  m_effect = std::make_unique<CIdvEffect>();
  m_handles.fill(0);
  m_tuft.reset();
  m_instanceBuffer.reset();
  m_instanceBufferSize = 0;
  m_indices.reset();
  m_declaration.reset();
  m_instanceCount = 0;
}

bool GrassLayer::createDeclaration(d3d::Device& device) {
  const d3d::VertexElement elements[] = {
      {0, 0, d3d::DeclType::Float3, 0, d3d::DeclUsage::Position, 0},
      {0, 12, d3d::DeclType::Float2, 0, d3d::DeclUsage::TexCoord, 0},
      {1, 0, d3d::DeclType::Float2, 0, d3d::DeclUsage::TexCoord, 1},
      d3d::kDeclarationEnd,
  };
  m_declaration.reset();
  return !d3d::Failed(device.CreateVertexDeclaration(elements, m_declaration)) && m_declaration != nullptr;
}

bool GrassLayer::buildTuft(d3d::Device& device) {
  m_tuft.reset();
  m_indices.reset();
  const std::optional<GrassTuft> tuft = MakeGrassTuft(m_planes, m_halfWidth, m_height);
  if (!tuft) return false;
  const auto planes = static_cast<uint32_t>(m_planes);
  if (d3d::Failed(device.CreateVertexBuffer(planes * 4 * kVertexBytes, 0, 0, d3d::Pool::Managed, m_tuft)) ||
      m_tuft == nullptr) {
    return false;
  }
  void* data = nullptr;
  if (d3d::Failed(m_tuft->Lock(0, 0, &data, 0)) || data == nullptr) return false;
  std::memcpy(data, tuft->vertices.data(), tuft->vertices.size() * sizeof(float));
  m_tuft->Unlock();

  if (d3d::Failed(device.CreateIndexBuffer(planes * 12, d3d::Usage::WriteOnly, d3d::Format::Index16,
                                           d3d::Pool::Managed, m_indices)) ||
      m_indices == nullptr) {
    return false;
  }
  data = nullptr;
  if (d3d::Failed(m_indices->Lock(0, 0, &data, 0)) || data == nullptr) return false;
  std::memcpy(data, tuft->indices.data(), tuft->indices.size() * sizeof(uint16_t));
  m_indices->Unlock();
  return true;
}

}  // namespace crv
