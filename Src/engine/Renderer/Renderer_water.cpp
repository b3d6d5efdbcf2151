// The renderer's water: the set-up that builds the water surface and makes the main camera a
// water camera (and back), the switches the engine flags reach, the changes the scripts make and
// the per-frame update of the water camera.
#include <algorithm>
#include <memory>

#include "engine/Core/EngineServices.h"
#include "engine/Renderer/crvWaterGeometry.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Renderer/ShaderParametersSet.h"
#include "engine/Scene/CameraWater.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Core/ScriptingEngine.h"
#include "engine/Renderer/tB_Sun.h"

namespace crv {
namespace {

// The water surface reaches this far beyond the scene bounds on every side.
constexpr float kWaterMargin = 1024.0f;

// What one camera shows, taken over by another: its placement, projection, viewport, pass type,
// level of detail and shader quality. The level of detail is the renderer's (the camera's getter
// answers the shift's signed root, not the value its setter takes).
void CopyCameraSetup(const Camera1& from, Camera1& to, float lodScale, float lodShift) {
  const Camera1::ProjectionBounds b = from.getProjectionBounds();
  if (from.orthographic()) {
    to.setOrthoOffCenter(b.left, b.right, b.bottom, b.top, b.nearZ, b.farZ);
  } else {
    to.setPerspectiveOffCenter(b.left, b.right, b.bottom, b.top, b.nearZ, b.farZ);
  }
  const std::array<float, 4>& viewport = from.getViewport();
  to.setViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  to.setPassType(from.getPassType());
  to.setLodDistScale(lodScale);
  to.setLodDistShift(lodShift);
  to.setShaderQuality(from.getShaderQuality());
  to.setTransformation(from.transformation());
}

// The parameter set of that name; when it is missing, the script of that name may make it.
ShaderParametersSet* FindOrScriptParametersSet(Renderer& renderer, const char16_t* name) {
  if (ShaderParametersSet* set = renderer.getShaderParametersSet(name)) return set;
  if (EngineServices::pScriptEngine == nullptr) return nullptr;
  EngineServices::pScriptEngine->ExecuteFile(name);
  return renderer.getShaderParametersSet(name);
}

WaterSettings SettingsOf(const WaterDescription& water, const WaterSpeed& speed) {
  WaterSettings kept;
  kept.shaderName = water.shaderName;
  kept.parametersSetName = water.parametersSetName;
  kept.height = water.height;
  std::copy(water.color, water.color + 4, kept.color);
  kept.speedX = speed.speedX;
  kept.speedZ = speed.speedZ;
  kept.scaleFirst = speed.scaleFirst;
  kept.scaleSecond = speed.scaleSecond;
  kept.visibility = water.visibility;
  return kept;
}

// The kept settings as a description, with or without their names.
WaterDescription DescriptionOf(const WaterSettings& kept, const WaterSpeed& speed, bool named) {
  WaterDescription water;
  if (named) {
    water.shaderName = kept.shaderName.c_str();
    water.parametersSetName = kept.parametersSetName.c_str();
  }
  water.height = kept.height;
  water.color = kept.color;
  water.speed = &speed;
  water.visibility = kept.visibility;
  return water;
}

WaterSpeed SpeedOf(const WaterSettings& kept) {
  return {kept.speedX, kept.speedZ, kept.scaleFirst, kept.scaleSecond};
}

}  // namespace

CameraWater* Renderer::waterMainCamera() const {
  if (!m_mainCamera || m_mainCamera->getType() != CRV_WATER_CAMERA) return nullptr;
  return static_cast<CameraWater*>(m_mainCamera.get());
}

void Renderer::setWater(const WaterDescription& water) {
  Shader* shader = nullptr;
  ShaderParametersSet* parameters = nullptr;
  if (water.shaderName != nullptr && water.parametersSetName != nullptr) {
    parameters = FindOrScriptParametersSet(*this, water.parametersSetName);
    shader = getShaderByName(water.shaderName);
    if (shader == nullptr) shader = loadShaderFromFile(water.shaderName);
  }
  if (shader != nullptr && parameters != nullptr && water.color != nullptr) {
    parameters->setColorVector(water.color[0], water.color[1], water.color[2], water.color[3]);
    const WaterSpeed speed = water.speed != nullptr ? *water.speed : WaterSpeed{};
    Pointer<crvWaterGeometry> surface(new crvWaterGeometry());
    const crvVec3& low = m_sunLightCamera.sceneBoxMin;
    const crvVec3& high = m_sunLightCamera.sceneBoxMax;
    if (!surface->build(shader, parameters, water.height, low.x - kWaterMargin, low.z - kWaterMargin,
                        high.x + kWaterMargin, high.z + kWaterMargin)) {
      return;
    }
    surface->setScale(speed.scaleFirst, speed.scaleSecond);
    surface->setWaves(speed.speedX, speed.speedZ);
    const bool shadows = m_sunLightCamera.shadowMode != 0;
    const auto equip = [&](CameraWater& camera) {
      camera.setWaterGeometry(surface.get(), water.height, shadows);
      camera.setScale(static_cast<float>(m_screenWidth), static_cast<float>(m_screenHeight), shadows);
      camera.setDepthScale(water.visibility);
    };
    if (CameraWater* current = waterMainCamera()) {
      equip(*current);
    } else {
      Pointer<CameraWater> camera(new CameraWater());
      equip(*camera);
      if (m_mainCamera) CopyCameraSetup(*m_mainCamera, *camera, m_lodScale, m_lodShift);
      // A pass the engine flags switched off before there was water stays off.
      if (!m_waterPassA) camera->switchPassA(true);
      if (!m_waterPassB) camera->switchPassB(true);
      setMainCamera(camera.get());
    }
    // Built before the old settings go: the description may point into them.
    auto kept = std::make_unique<WaterSettings>(SettingsOf(water, speed));
    m_waterSettings = std::move(kept);
    return;
  }
  // No water to build: a water main camera becomes a plain camera; the settings stay, so that
  // switching the water on again rebuilds it.
  if (CameraWater* old = waterMainCamera()) {
    Pointer<Camera1> plain(new Camera1());
    CopyCameraSetup(*old, *plain, m_lodScale, m_lodShift);
    setMainCamera(plain.get());
  }
}

void Renderer::changeWaterParams(float height, const float* colour, float visibility) {
  CameraWater* camera = waterMainCamera();
  if (camera == nullptr || colour == nullptr) return;
  camera->setWaterLevel(height, colour, visibility);
  if (m_waterSettings) {
    m_waterSettings->height = height;
    std::copy(colour, colour + 4, m_waterSettings->color);
    m_waterSettings->visibility = visibility;
  }
}

void Renderer::changeWaterSpeed(float x, float z) {
  CameraWater* camera = waterMainCamera();
  if (camera == nullptr) return;
  camera->setWaves(x, z);
  if (m_waterSettings) {
    m_waterSettings->speedX = x;
    m_waterSettings->speedZ = z;
  }
}

void Renderer::changeWaterScale(float first, float second) {
  CameraWater* camera = waterMainCamera();
  if (camera == nullptr) return;
  camera->setWaterParams(first, second);
  if (m_waterSettings) {
    m_waterSettings->scaleFirst = first;
    m_waterSettings->scaleSecond = second;
  }
}

bool Renderer::setWaterEnabled(bool on) {
  if (!m_waterSettings) {
    if (!on) setWater(WaterDescription{});
    return false;
  }
  // Copied first: a rebuilt water replaces the settings the description points into.
  const WaterSettings kept = *m_waterSettings;
  const WaterSpeed speed = SpeedOf(kept);
  if (!on) {
    setWater(DescriptionOf(kept, speed, false));
  } else if (waterMainCamera() == nullptr) {
    setWater(DescriptionOf(kept, speed, true));
  }
  return true;
}

bool Renderer::setWaterPassA(bool on) {
  m_waterPassA = on;
  CameraWater* camera = waterMainCamera();
  if (camera != nullptr) camera->switchPassA(!on);
  return camera != nullptr;
}

bool Renderer::setWaterPassB(bool on) {
  m_waterPassB = on;
  CameraWater* camera = waterMainCamera();
  if (camera != nullptr) camera->switchPassB(!on);
  return camera != nullptr;
}

void Renderer::updateWaterCamera(SceneManager* scene, float frameTime) {
  CameraWater* camera = waterMainCamera();
  if (camera == nullptr || scene == nullptr) return;
  camera->animateWater(frameTime);
  camera->orientPlanes();
  scene->collectVisible(&camera->reflectionCamera());
}

void Renderer::resetSceneEnvironment() {
  resetLights();
  m_sun->clear();
  if (CameraWater* camera = waterMainCamera()) camera->releaseWaterGeometry();
  if (m_waterSettings) {
    const WaterSettings kept = *m_waterSettings;
    const WaterSpeed speed = SpeedOf(kept);
    setWater(DescriptionOf(kept, speed, false));
  } else {
    setWater(WaterDescription{});
  }
  // Textures queued for the old scene are not built for the next.
  m_pendingConstructions.clear();
}

}  // namespace crv
