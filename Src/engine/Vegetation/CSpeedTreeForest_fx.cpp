/*
 * Turns the forest's settings, fog range, wind counts and billboard counts into preprocessor
 * defines and loads the effect with them. InitFx gathers the values into one set-up, and
 * EffectDefines builds the list from that alone. The wind, base trees and 360 coordinates must be
 * in place first, as their counts are read once here. Without a drawing side the load fails, and
 * only the logged text depends on whether the file can be read.
 */
#include <string>

#include "engine/Vegetation/CSpeedTreeForest.h"
#include "engine/Vegetation/ForestEffectFile.h"
#include "engine/Vegetation/ForestSettings.h"
#include "zorez/Log/kvLog.h"

std::vector<crv::EffectDefine> CSpeedTreeForest::EffectDefines(const SEffectSetup& setup) {
  std::vector<crv::EffectDefine> defines;
  const auto define = [&](const char* name, std::string value = "1") { defines.push_back({name, std::move(value)}); };
  define("IDV_DIRECTX9");
  if (setup.instancing) define("SM_30_INSTANCING");
  // Shadows in the vertex shader come only with the instanced shaders.
  if (setup.instancing && setup.vsShadows) define("VS_SHADOWS");
  define("UPVECTOR_POS_Y");
  // A value of -1 at either end leaves fog out.
  if (setup.fogStart != -1.0f && setup.fogEnd != -1.0f) define("USE_FOG");
  define("HORZ_BILLBOARDS");
  if (setup.cloudsLayer) define("CLOUDS_LAYER");
  if (setup.staticShadowLayer) define("STATIC_SHADOW_LAYER");
  define("NUM_WIND_MATRICES", std::to_string(setup.windMatrices));
  define("MAX_NUM_LEAF_ANGLES", std::to_string(setup.leafAngles));
  // At least 1, even when there are no images.
  define("NUM_360_IMAGES", std::to_string(setup.images > 1 ? setup.images : 1));
  // Whole-number division: 2 trees with 3 images give 1 and no define, with 4 images they give 2.
  if (setup.trees > 0 && setup.images / setup.trees >= 2) define("SUPPORT_360_BILLBOARDS");
  return defines;
}

bool CSpeedTreeForest::InitFx() {
  SEffectSetup setup;
  setup.instancing = m_instancing;
  setup.vsShadows = crv::TheForestSettings().vsShadows;
  setup.fogStart = m_fogStart;
  setup.fogEnd = m_fogEnd;
  setup.cloudsLayer = crv::TheForestSettings().cloudsLayer;
  setup.staticShadowLayer = crv::TheForestSettings().staticShadowLayer;
  setup.windMatrices = m_wind.GetNumWindMatrices();
  setup.leafAngles = m_wind.GetNumLeafAngleMatrices();
  // Four floats make one image, so 32 floats count as 8.
  setup.images = static_cast<int32_t>(m_360Coords.size() / 4);
  setup.trees = BaseTreeCount();
  const std::vector<crv::EffectDefine> defines = EffectDefines(setup);
  // The effect's set-up goes to the log: the terminal is the player's.
  kv::kvLog::MessageA("CSpeedTreeForest::InitFx: %d wind matrices, %d 360 billboards", setup.windMatrices,
                      setup.images);
  // Must match the SUPPORT_360_BILLBOARDS test, since DrawBillboards draws its second set by this
  // flag.
  m_supports360 = setup.trees > 0 && setup.images / setup.trees >= 2;

  // Cleared first, so a failed reload does not leave the flag set.
  m_effectLoaded = false;
  std::string error;
  if (m_drawing != nullptr) {
    std::vector<crv::ForestDrawing::Define> named;
    for (const auto& define : defines) named.push_back({define.name, define.definition});
    error = m_drawing->loadEffect(m_effectPath, named);
  } else if (!ReadForestEffectFile(m_effectPath)) {
    // The texts the Direct3D 9 effect loader gives, so that a headless run logs what it logged.
    error = "Shader file [" + m_effectPath + "] does not exist";
  } else {
    error = "No Direct3D device to make " + m_effectPath + " on";
  }
  if (!error.empty()) {
    kv::kvLog::ErrorA("Failed to load FX file [%s]: %s\n", m_effectPath.c_str(), error.c_str());
    return false;
  }
  // The drawing side finds its techniques and variables by name.
  m_effectLoaded = true;
  return true;
}
