// crv::GrassLayer: its making, initialisation and device loss; the device objects are the
// drawing side's (engine/Core/GrassLayerDrawing.h).
#include "engine/Vegetation/GrassLayer.h"

#include <cmath>

#include "engine/Core/EngineBackEnd.h"
#include "engine/Core/EngineConsoleVariables.h"
#include "engine/Core/EngineServices.h"
#include "engine/Core/LogOutput.h"
#include "engine/Renderer/ShaderParametersSet.h"
#include "engine/Core/GrassLayerDrawing.h"

namespace crv {

GrassLayer::GrassLayer() = default;

// Only stores the values; no device object or grid exists until Initialize.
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

// Defined here, where GrassLayerDrawing is complete, because the unique_ptr must be able to delete
// it.
GrassLayer::~GrassLayer() = default;

// Keeps the step and its inverse in agreement. The step is not checked here; Initialize refuses an
// unusable one.
void GrassLayer::setStep(float step) {
  m_step = step;
  m_inverseStep = 1.0f / step;
}

// Counts whole words, so any bits of the last word beyond the grid must stay clear.
size_t GrassLayer::plantedPoints() const {
  size_t n = 0;
  for (const uint64_t word : m_grid) n += static_cast<size_t>(__builtin_popcountll(word));
  return n;
}

// Tries again on each call until a back end supplies a drawing side, which is then kept across
// device loss.
bool GrassLayer::ensureDrawing() {
  if (m_drawing == nullptr && EngineBackEnd::installed() != nullptr) {
    m_drawing = EngineBackEnd::installed()->makeGrassLayerDrawing();
  }
  return m_drawing != nullptr;
}

bool GrassLayer::Initialize() {
  // Cleared first, so a failed repeat leaves the layer undrawn.
  m_initialized = false;
  if (!ensureDrawing() || !m_drawing->hasDevice()) return false;
  // When the set is missing or of another type the cast gives null and the colour texture stays as
  // it was.
  if (auto* landscape = dynamic_cast<ShaderParametersSet*>(
          crv::EngineServices::callHeld<&crv::EngineServices::getShaderParametersSetByName>(
              u"getShaderParametersSetByName(pName)", u"LANDSCAPE"))) {
    m_colourTexture = landscape->getTexture(5);
  }
  if (!m_drawing->loadDiffuse(m_textureName)) crvLogOutputF(u"Failed to load Texture <%s>", m_textureName.c_str());
  if (!m_drawing->loadNoise(kNoiseTexture)) {
    crvLogOutput(u"Failed to load Texture <data/models/plantsgrass/noise.dds>");
  }
  // A step from a script that is no positive finite number cannot size a grid.
  const bool stepUsable = std::isfinite(m_step) && m_step > 0.0f && std::isfinite(m_inverseStep);
  // The order matters: the grid is built last, and only with a usable step and a named density
  // map.
  const bool made = loadEffect() && m_drawing->createGeometry(m_planes, m_halfWidth, m_height) && stepUsable &&
                    !m_densityMapName.empty() && buildPlantingGrid();
  if (!made) {
    crvLogOutput(u"GrassLayer::Initialize() failed");
    return false;
  }
  m_initialized = true;
  return true;
}

bool GrassLayer::loadEffect() { return ensureDrawing() && m_drawing->loadEffect(); }

void GrassLayer::releaseDeviceObjects() {
  // Nothing is drawn until Initialize has made the device objects again.
  m_initialized = false;
  m_colourTexture = nullptr;
  if (m_drawing != nullptr) m_drawing->release();
  // The points and their count are dropped together, as readers of instances() rely on the count.
  // The planting grid stays.
  m_points.clear();
  m_instanceCount = 0;
}

void GrassLayer::draw(const crvVec3& camera) {
  if (!m_initialized || m_drawing == nullptr) return;
  // Must come before the draw call, which reads the alpha that fillInstances sets from the
  // camera's height.
  if (!fillInstances(camera) || m_instanceCount == 0) return;
  const EngineConsoleVariables& variables = GetEngineConsoleVariables();
  m_drawing->draw({m_colourTexture.get(), m_step, {variables.GrassMinRadius.Get(), variables.GrassMaxRadius.Get(), m_alpha, 0.0f}});
}

}  // namespace crv
