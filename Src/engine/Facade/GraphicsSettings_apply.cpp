// How each graphics setting reaches the running engine: through the facade, the vegetation's
// switches and the forest. The settings record itself lives with the renderer, which keeps a copy.
#include <algorithm>
#include <cstdint>

#include "engine/Facade/corvidEng.h"
#include "engine/Landscape/MonoGeomNode.h"
#include "engine/Renderer/tB_Sun.h"
#include "engine/Renderer/GraphicsSettings.h"
#include "engine/Vegetation/VegetationSwitches.h"
#include "engine/Vegetation/crvSpeedTreeForest.h"

namespace {

// The bounds GraphicsSettings::Load keeps the two values in: shadows 0 to 2 (anything else is
// off), textures quality 0 to 2.
constexpr int32_t kMaxShadows = 2;
constexpr int32_t kMaxTexturesQuality = 2;

// Clamped at the point of use too, because ApplyGraphicsSetting can be called with a value that
// never went through Load.
int32_t ClampTexturesQuality(int32_t value) { return std::clamp(value, 0, kMaxTexturesQuality); }

}  // namespace

// Sends every value, changed or not, in index order. Unlike ApplyChanged it includes Brightness.
void GraphicsSettings::ApplyAll() const {
  for (int32_t i = 0; i < kCount; ++i) ApplyGraphicsSetting(i, m_values[i]);
}

// Compares value by value with the earlier record and calls the engine just for the differences,
// so two equal records cause no engine call at all.
void GraphicsSettings::ApplyChanged(const GraphicsSettings& previous) const {
  auto applyIfChanged = [&](int32_t index) {
    if (m_values[index] != previous.m_values[index]) ApplyGraphicsSetting(index, m_values[index]);
  };
  applyIfChanged(Shadows);
  applyIfChanged(Anisotropy);
  for (int32_t i = ModelsQuality; i < kCount; ++i) applyIfChanged(i);
}

// Takes one raw value and needs no settings record. An index without a case falls through to the
// default and changes nothing.
void ApplyGraphicsSetting(int32_t index, int32_t value) {
  // Factors in single precision, as the engine computes them.
  const float v = static_cast<float>(value);
  switch (index) {
    case GraphicsSettings::Anisotropy:
      corvidEngSetAnisotropy(value);
      break;
    case GraphicsSettings::Brightness:
      corvidEngSetGamma(1.5f - v * 0.01f);
      break;
    case GraphicsSettings::Shadows: {
      const bool enable = static_cast<uint32_t>(value) <= static_cast<uint32_t>(kMaxShadows);
      // The side halves with each step: 0 gives 2048, 1 gives 1024, 2 gives 512. When shadows are
      // off the value is not used as a shift count, and 2048 goes along with the false.
      corvidEngActivateShadows(enable, enable ? 2048u >> value : 2048u);
      break;
    }
    case GraphicsSettings::ModelsQuality:
      // A higher number means a shorter distance scale: 0 gives 1.0, 1 gives 0.8 and 2 gives 0.6.
      corvidEngSetModelsLodsDistScale(1.0f - v * 0.2f);
      break;
    case GraphicsSettings::TexturesQuality:
      // The quality is an exponent, so 0, 1 and 2 become the divisors 1, 2 and 4.
      corvidEngDivideTextures(1 << ClampTexturesQuality(value));
      break;
    case GraphicsSettings::ShadersQuality:
      corvidEngSetShadersQuality(value);
      break;
    case GraphicsSettings::GrassEnabled:
      crv::GrassSwitches::SetGrassEnabled(value != 0);
      crv::GrassSwitches::SetGrassDetailEnabled(value != 0);
      break;
    case GraphicsSettings::PhysicsQuality: {
      const int32_t mode = value == 0 ? 64 : value == 1 ? 32 : value == 2 ? 16 : 0;
      // Enabled state and mode both come from the one number, so they cannot disagree: quality 2
      // gives true and 16, quality 3 gives false and 0.
      corvidEngSetPhysicsEnabled(mode != 0);
      corvidEngSetPhysicsMode(mode);
      break;
    }
    case GraphicsSettings::TreesShadowsEnabled:
      crv::SetTreeShadowsEnabled(value != 0);
      break;
    case GraphicsSettings::TrailsEnabled:
      crv::SetTrailsEnabled(value != 0);
      break;
    case GraphicsSettings::TreesQuality:
      crv::crvSpeedTreeForest::setMaxLod(crv::crvSpeedTreeForest::current(), 1.0f - v * 0.4f);
      break;
    case GraphicsSettings::ReflectionsEnabled:
      corvidEngSetFlag(128, value == 0);
      break;
    case GraphicsSettings::WaterQuality:
      // Nonzero selects the simple water, so here the larger setting is the plainer picture.
      corvidEngSetFlag(64, value != 0);
      break;
    case GraphicsSettings::SunFlaresEnabled:
      // Sun flares have two switches, the renderer's own and engine flag 1024; both are set from
      // the same value to stay in step.
      crv::SetSunFlaresEnabled(value != 0);
      corvidEngSetFlag(1024, value != 0);
      break;
    default:
      break;
  }
}
