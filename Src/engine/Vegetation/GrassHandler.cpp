// crv::GrassHandler: the instanced grass node of a scene and the events it follows.
#include "engine/Vegetation/GrassHandler.h"

#include <string>

#include "engine/Core/EngineConsoleVariables.h"
#include "engine/Core/Timer.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Vegetation/GrassNode.h"
#include "engine/Vegetation/VegetationSwitches.h"

namespace crv {
namespace {

constexpr size_t kMaxName = 259;
// These three kinds are matched by number in handleEvent and all lead to the effects being loaded
// again.
constexpr int32_t kShadowsSwitched = 10;
constexpr int32_t kFlagsChanged = 18;
constexpr int32_t kShadersReloading = 24;

}  // namespace

GrassHandler::GrassHandler(SceneManager* scene) : m_scene(scene) {}

// The removal goes through m_scene, so a handler that still holds a node must be destroyed while
// its scene can take the call.
GrassHandler::~GrassHandler() { removeGrass(); }

// Defined here because the conversion to the base pointer needs the complete GrassNode type, which
// the header only declares.
GeometryNode* GrassHandler::geometryNode() const { return m_node.get(); }

void GrassHandler::addLayer(const char16_t* texture, float halfWidth, float height, float step,
                            const char16_t* densityMap, int32_t planes) {
  // Without a scene the node is still made and collects layers, but it is not inserted; setScene
  // only stores the pointer.
  if (!m_node) {
    m_node = new GrassNode();
    if (m_scene != nullptr) m_scene->insertGlobalGeometryNode(m_node.get());
  }
  m_node->addLayer(texture, halfWidth, height, step, densityMap, planes);
}

void GrassHandler::removeGrass() {
  if (!m_node) return;
  // The local reference keeps the node alive until the scene has let go of it, and m_node is
  // already null during that call.
  const Pointer<GrassNode> node = std::move(m_node);
  m_node = nullptr;
  if (m_scene != nullptr) m_scene->removeGlobalGeometryNode(node.get());
}

void GrassHandler::removeGrassAround(float x, float z, float radius) {
  if (m_node) m_node->removeGrassAround(x, z, radius);
}

void GrassHandler::handleEvent(int32_t kind, int32_t /*subCommand*/, void* /*userData*/) {
  // Events that arrive before the first layer is added, or after removal, have nothing to act on.
  if (!m_node) return;
  switch (kind) {
    case EngineEvent::kDeviceReset:
      m_node->initializeLayers();
      break;
    case EngineEvent::kDeviceLost:
    case EngineEvent::kDeviceDestroyed:
      m_node->releaseDeviceObjects();
      break;
    case EngineEvent::kFrameMove:
      if (GrassSwitches::GrassDetailEnabled()) m_node->updateWind(crv::getEngineTimer()->getGameTime());
      break;
    case kShadowsSwitched:
    case kFlagsChanged:
    case kShadersReloading:
      m_node->reloadEffects();
      break;
    default:
      break;
  }
}

void crvAddNewGrass(const char16_t* texture, float halfWidth, float height, float step, const char16_t* densityMap) {
  SceneManager* scene = SceneManager::instance();
  if (scene == nullptr) return;
  // A null name becomes an empty string, since a string cannot be built from null. A layer with an
  // empty density map name fails to initialise.
  const std::u16string textureName = std::u16string(texture != nullptr ? texture : u"").substr(0, kMaxName);
  const std::u16string mapName = std::u16string(densityMap != nullptr ? densityMap : u"").substr(0, kMaxName);
  // One camera-facing plane per tuft, planted closer together, in the light grass mode.
  const bool light = GetEngineConsoleVariables().GrassMode.Get() != 0;
  // A step of 0.6 becomes 0.4 in light mode: about 2.25 times the grid points with a third of the
  // planes, so roughly three quarters of the quads.
  scene->grassHandler().addLayer(textureName.c_str(), halfWidth, height, light ? step / 1.5f : step, mapName.c_str(),
                                 light ? 1 : 3);
}

void crvRemoveNewGrass() {
  if (SceneManager* scene = SceneManager::instance()) scene->grassHandler().removeGrass();
}

}  // namespace crv
