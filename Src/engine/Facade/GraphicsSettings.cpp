/*
 * Keeps the graphics settings as an array of integers, loads and stores them by profile key, fills
 * them from three preset levels and pushes them into the running engine. The index ties it all
 * together: it picks the row with key and default, the column of a preset and the case in
 * ApplyGraphicsSetting, so these must keep one order. Load, Store and ApplyPreset never reach the
 * engine; values take effect when ApplyAll or ApplyChanged passes them on. ApplyChanged needs the
 * record as it was before the edit.
 */
#include "engine/Facade/GraphicsSettings.h"

#include <algorithm>

#include "engine/Facade/ProfileValues.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Landscape/MonoGeomNode.h"
#include "engine/Renderer/tB_Sun.h"
#include "engine/Vegetation/VegetationSwitches.h"
#include "engine/Vegetation/crvSpeedTreeForest.h"

namespace {

struct SettingInfo {
  const char* key;
  int32_t defaultValue;
};

// Rows are found by position alone. A row left out at the end would still compile, with a null key
// and a default of 0.
constexpr SettingInfo kSettings[GraphicsSettings::kCount] = {
    {"settings/graphics/Anisotropy", 0},
    {"settings/graphics/Brightness", 50},
    {"settings/graphics/Shadows", 0},
    {"settings/graphics/ModelsQuality", 0},
    {"settings/graphics/TexturesQuality", 0},
    {"settings/graphics/ShadersQuality", 0},
    {"settings/graphics/GrassEnabled", 1},
    {"settings/graphics/PhysicsQuality", 1},
    {"settings/graphics/TreesShadowsEnabled", 1},
    {"settings/graphics/TrailsEnabled", 1},
    {"settings/graphics/TreesQuality", 0},
    {"settings/graphics/ReflectionsEnabled", 1},
    {"settings/graphics/WaterQuality", 0},
    {"settings/graphics/SunFlaresEnabled", 0},
};

// Presets by level, in index order; Brightness (index 1) is never taken from them.
constexpr int32_t kPresets[3][GraphicsSettings::kCount] = {
    // Aniso, Bright, Shadows, Models, Textures, Shaders, Grass, Physics, TreeShadows, Trails,
    // Trees, Reflections, Water, SunFlares
    {0, 0, -1, 2, 1, 2, 0, 3, 0, 0, 2, 0, 1, 0},
    {0, 0, 1, 1, 1, 1, 0, 3, 0, 1, 1, 0, 0, 1},
    {4, 0, 0, 0, 0, 0, 1, 3, 1, 1, 0, 1, 0, 1},
};

// Shadows: 0, 1 and 2 give texture sides 2048, 1024 and 512; every other value switches them off
// (the presets use -1). TexturesQuality: 0, 1 and 2 divide textures by 1, 2 and 4.
constexpr int32_t kShadowsOff = -1;
constexpr int32_t kMaxShadows = 2;
constexpr int32_t kMaxTexturesQuality = 2;

// Values out of range turn shadows off instead of moving to the nearest bound: 3 gives -1, not 2.
int32_t ClampShadows(int32_t value) {
  return value >= 0 && value <= kMaxShadows ? value : kShadowsOff;
}

// There is no "off" here, so values move to the nearest end: 7 becomes 2 and -3 becomes 0.
int32_t ClampTexturesQuality(int32_t value) { return std::clamp(value, 0, kMaxTexturesQuality); }

}  // namespace

GraphicsSettings::GraphicsSettings() {
  for (int32_t i = 0; i < kCount; ++i) m_values[i] = kSettings[i].defaultValue;
}

const char* GraphicsSettings::Key(int32_t index) { return IsIndex(index) ? kSettings[index].key : ""; }

int32_t GraphicsSettings::DefaultValue(int32_t index) {
  return IsIndex(index) ? kSettings[index].defaultValue : 0;
}

void GraphicsSettings::Load(const app::ProfileValues& profile) {
  for (int32_t i = 0; i < kCount; ++i) m_values[i] = profile.GetInt(kSettings[i].key, kSettings[i].defaultValue);
  // A damaged file must not reach a shift by an out-of-range count.
  m_values[Shadows] = ClampShadows(m_values[Shadows]);
  m_values[TexturesQuality] = ClampTexturesQuality(m_values[TexturesQuality]);
}

// Goes on after a failed key so that the others are still written; false means at least one
// failed, not that nothing was stored.
bool GraphicsSettings::Store(app::ProfileValues& profile) const {
  bool allWritten = true;
  for (int32_t i = 0; i < kCount; ++i) {
    if (!profile.SetInt(kSettings[i].key, m_values[i])) allWritten = false;
  }
  return allWritten;
}

// Levels 1 to 3 select rows 0 to 2; any other level leaves the record as it was. Level 3, for
// instance, sets Anisotropy to 4 and Shadows to 0, but keeps the user's Brightness.
void GraphicsSettings::ApplyPreset(int32_t level) {
  if (level < 1 || level > 3) return;
  for (int32_t i = 0; i < kCount; ++i) {
    if (i != Brightness) m_values[i] = kPresets[level - 1][i];
  }
}

// Skips Brightness just as ApplyPreset does, so a record still matches its preset after only the
// brightness was moved.
bool GraphicsSettings::Equals(const GraphicsSettings& other) const {
  for (int32_t i = 0; i < kCount; ++i) {
    if (i != Brightness && m_values[i] != other.m_values[i]) return false;
  }
  return true;
}

void GraphicsSettings::ApplyAll() const {
  for (int32_t i = 0; i < kCount; ++i) ApplyGraphicsSetting(i, m_values[i]);
}

// Shadows go before Anisotropy, then the rest from ModelsQuality up. Brightness is not among them:
// a new value reaches the engine through ApplyAll or a direct ApplyGraphicsSetting call.
void GraphicsSettings::ApplyChanged(const GraphicsSettings& previous) const {
  auto applyIfChanged = [&](int32_t index) {
    if (m_values[index] != previous.m_values[index]) ApplyGraphicsSetting(index, m_values[index]);
  };
  applyIfChanged(Shadows);
  applyIfChanged(Anisotropy);
  for (int32_t i = ModelsQuality; i < kCount; ++i) applyIfChanged(i);
}

void ApplyGraphicsSetting(int32_t index, int32_t value) {
  // Factors in single precision, as the engine computes them.
  const float v = static_cast<float>(value);
  switch (index) {
    case GraphicsSettings::Anisotropy:
      corvidEngSetAnisotropy(value);
      break;
    case GraphicsSettings::Brightness:
      // Brighter means a lower gamma: 0 gives 1.5, the default 50 gives 1.0 and 100 gives 0.5.
      corvidEngSetGamma(1.5f - v * 0.01f);
      break;
    case GraphicsSettings::Shadows: {
      // As unsigned, -1 becomes 4294967295 and fails the test, so one comparison rejects negative
      // and too large values and the shift count stays within 0 to 2.
      const bool enable = static_cast<uint32_t>(value) <= static_cast<uint32_t>(kMaxShadows);
      corvidEngActivateShadows(enable, enable ? 2048u >> value : 2048u);
      break;
    }
    case GraphicsSettings::ModelsQuality:
      corvidEngSetModelsLodsDistScale(1.0f - v * 0.2f);
      break;
    case GraphicsSettings::TexturesQuality:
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
      // Mode 0 doubles as "off": the presets' value 3 therefore disables physics, while the
      // default 1 enables it with mode 32.
      const int32_t mode = value == 0 ? 64 : value == 1 ? 32 : value == 2 ? 16 : 0;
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
      // Each step takes 0.4 off the limit: 0 gives 1.0, 1 gives 0.6 and 2 gives 0.2.
      crv::crvSpeedTreeForest::setMaxLod(crv::crvSpeedTreeForest::current(), 1.0f - v * 0.4f);
      break;
    case GraphicsSettings::ReflectionsEnabled:
      // The flag means "no reflections", hence the inverted test: the setting's 0 raises it.
      corvidEngSetFlag(128, value == 0);
      break;
    case GraphicsSettings::WaterQuality:
      corvidEngSetFlag(64, value != 0);
      break;
    case GraphicsSettings::SunFlaresEnabled:
      crv::SetSunFlaresEnabled(value != 0);
      corvidEngSetFlag(1024, value != 0);
      break;
    default:
      break;
  }
}

int32_t MultisamplingForLevel(int32_t level) { return level == 3 ? 4 : 0; }
