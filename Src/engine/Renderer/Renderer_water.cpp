// The renderer's water: the set-up that builds the water surface and makes the main camera a
// water camera (and back), the switches the engine flags reach, the changes the scripts make and
// the per-frame update of the water camera.
#include <algorithm>
#include <cmath>
#include <memory>
#include <span>
#include <string>

#include "engine/Core/EngineServices.h"
#include "engine/Core/LogOutput.h"
#include "engine/Core/ScriptingEngine.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Renderer/ShaderParametersSet.h"
#include "engine/Renderer/crvWaterGeometry.h"
#include "engine/Renderer/tB_Sun.h"
#include "engine/Scene/CameraWater.h"
#include "engine/Scene/SceneManager.h"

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

// Whether the list draws the mesh this frame before `priority` with a body placed at rest (its
// owner's matrix the identity), so that it stands where its vertices say.
bool DrawsAtRestBefore(const RenderList& list, const Vertices* mesh, int32_t priority) {
  for (int32_t p = 0; p < priority && p < EN_PRIOR_TOTAL; ++p) {
    const bool drawn = list.cell(p).anyVertexCell([mesh](const VertexCell& vertices) {
      if (vertices.key().get() != mesh) return false;
      for (uint32_t b = 0; b < vertices.count(); ++b) {
        // What the body is drawn with: its owner's combined matrix.
        GeometryNode* owner = vertices.item(b).body->owner();
        if (owner != nullptr && owner->getCombinedMatrix() == kIdentityTransform) return true;
      }
      return false;
    });
    if (drawn) return true;
  }
  return false;
}

// The view the renderer draws with (its view matrix, a rotation and a translation, and the
// camera's perspective bounds) as the hiding of the water needs it; false for an orthographic
// camera or a matrix whose rotation part is not one.
bool ViewOf(const STRIDE_FLOAT16& matrix, const Camera1& camera, float depthStep, WaterView& view) {
  if (camera.orthographic() || !(depthStep > 0.0f)) return false;
  // Row vectors: the columns of the rotation part are the view's right, up and forward axes.
  const float* m = matrix.m;
  const crvVec3 right{m[0], m[4], m[8]}, up{m[1], m[5], m[9]}, forward{m[2], m[6], m[10]};
  const auto dot = [](const crvVec3& a, const crvVec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
  constexpr float kSlack = 1e-4f;
  for (const crvVec3* axis : {&right, &up, &forward}) {
    if (!(std::abs(dot(*axis, *axis) - 1.0f) < kSlack)) return false;
  }
  if (!(std::abs(dot(right, up)) < kSlack && std::abs(dot(up, forward)) < kSlack &&
        std::abs(dot(forward, right)) < kSlack && m[3] == 0.0f && m[7] == 0.0f && m[11] == 0.0f && m[15] == 1.0f)) {
    return false;
  }
  const Camera1::ProjectionBounds b = camera.getProjectionBounds();
  view.eye = (right * m[12] + up * m[13] + forward * m[14]) * -1.0f;
  view.nearZ = b.nearZ;
  view.farZ = b.farZ;
  view.depthStep = depthStep;
  const float sideways = std::max(std::abs(b.left), std::abs(b.right));
  const float upways = std::max(std::abs(b.bottom), std::abs(b.top));
  view.widestTangent = std::sqrt(sideways * sideways + upways * upways) / b.nearZ;
  const crvVec3 centre = view.eye + forward * b.nearZ;
  int corner = 0;
  for (const float x : {b.left, b.right}) {
    for (const float y : {b.bottom, b.top}) {
      view.nearCorners[static_cast<size_t>(corner++)] = centre + right * x + up * y;
    }
  }
  return true;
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

bool Renderer::setGroundMesh(Vertices* mesh) {
  m_groundMesh = nullptr;
  m_groundHeights.reset();
  if (mesh == nullptr) return true;
  const crvVec3* positions = mesh->peekPosition();
  const crvTriangle16* triangles = mesh->peekTriangles();
  const int32_t used = std::min(mesh->getUsedTriangles(), mesh->GetTrianglesQuantity());
  std::string why = "the mesh is no triangle list";
  if (positions != nullptr && triangles != nullptr && used > 0 && mesh->getPrimitiveType() == Vertices::kTriangleList) {
    m_groundHeights = GroundHeightGrid::FromMesh(
        std::span<const crvVec3>(positions, static_cast<size_t>(mesh->GetVerticesQuantity())),
        std::span<const crvTriangle16>(triangles, static_cast<size_t>(used)), why);
  }
  if (!m_groundHeights) {
    crvLogOutputF(u"Renderer::setGroundMesh: the ground hides nothing: %S", why.c_str());
    return false;
  }
  m_groundMesh = mesh;
  return true;
}

bool Renderer::waterPartsShown(CameraWater& camera, float depthStep, std::vector<GroundBox>& parts, float& lowY,
                               float& highY) const {
  parts.clear();
  crvWaterGeometry* surface = camera.waterGeometry();
  const GeometryBody* body = surface != nullptr ? surface->getBody(0) : nullptr;
  if (body == nullptr) return false;
  const BoundVolume& own = surface->localVolume();
  if (own.isEmpty()) return false;
  // The surface is drawn where its placed transform puts its own box: the box of those corners.
  const crvMat34 placed = surface->placedTransformation();
  crvVec3 low = placed.transform(own.minimum), high = low;
  for (int i = 1; i < 8; ++i) {
    const crvVec3 corner =
        placed.transform({(i & 1) != 0 ? own.maximum.x : own.minimum.x, (i & 2) != 0 ? own.maximum.y : own.minimum.y,
                          (i & 4) != 0 ? own.maximum.z : own.minimum.z});
    low = {std::min(low.x, corner.x), std::min(low.y, corner.y), std::min(low.z, corner.z)};
    high = {std::max(high.x, corner.x), std::max(high.y, corner.y), std::max(high.z, corner.z)};
  }
  lowY = low.y;
  highY = high.y;
  const GroundBox whole{low.x, low.z, high.x, high.z};
  WaterView view;
  if (!(high.y == low.y) || !m_groundHeights || &camera != getCurrentCamera() ||
      !DrawsAtRestBefore(camera.getRenderList().list(), m_groundMesh.get(), body->priority) ||
      !ViewOf(viewMatrix(), camera, depthStep, view)) {
    parts.push_back(whole);
    return true;
  }
  parts = WaterPartsShown(m_groundHeights.get(), low.y, whole, view);
  return true;
}

void Renderer::resetSceneEnvironment() {
  setGroundMesh(nullptr);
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
