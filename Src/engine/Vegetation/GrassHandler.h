#pragma once
// crv::GrassHandler: the scene's instanced grass. The first AddNewGrass makes its grass node (a
// global geometry node of the engine) and every call adds a layer to it; RemoveNewGrass takes
// the node out of the scene again. The handler hears the engine's events: device reset, loss and
// destruction, the frame's wind, and the events after which the layers' effects load again.
// Rules: main thread; one handler per scene manager. An engine event handler.
#include <cstdint>

#include "engine/Core/Pointer.h"
#include "engine/Core/crvEventHandler.h"

namespace kv {
class Archive;
}  // namespace kv

namespace crv {

class GeometryNode;
class GrassNode;
class SceneManager;

class GrassHandler : public crvEventHandler {
 public:
  static constexpr const char* kTypeName = "class crv::GrassHandler";

  // The handler of the scene manager that owns it (its global geometry takes the node).
  explicit GrassHandler(SceneManager* scene = nullptr);
  // Takes the node out of the scene.
  ~GrassHandler() override;

  // Makes the node on first use (priority 11, a global geometry node), then adds the layer to it.
  void addLayer(const char16_t* texture, float halfWidth, float height, float step, const char16_t* densityMap,
                int32_t planes);
  // Takes the node out of the scene and forgets it; nothing without one.
  void removeGrass();
  // Every layer clears its planting bits within the radius of the point.
  void removeGrassAround(float x, float z, float radius);
  GrassNode* grassNode() const { return m_node.get(); }
  // The scene manager a loaded handler (made without one) belongs to.
  void setScene(SceneManager* scene) { m_scene = scene; }
  GeometryNode* geometryNode() const;

  // 1 reset: the layers initialise again; 2, 3 lost and destroyed: they give up their device
  // objects; 4 frame: the node's wind while instanced grass is on; 10, 18, 24: the effects again.
  void handleEvent(int32_t kind, int32_t subCommand, void* userData) override;
  // The node as an owned object; a loaded node replaces the one in the scene.
  virtual void serialize(kv::Archive& ar);

 private:
  SceneManager* m_scene;  // the owner
  Pointer<GrassNode> m_node;
};

// The script functions' doors: AddNewGrass (the names at most 259 characters; GrassMode non-zero
// plants every step / 1.5 with one camera-facing plane, else three crossed planes) and
// RemoveNewGrass, on the scene manager's handler; nothing without a scene.
void crvAddNewGrass(const char16_t* texture, float halfWidth, float height, float step, const char16_t* densityMap);
void crvRemoveNewGrass();

}  // namespace crv
