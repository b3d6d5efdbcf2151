#pragma once
// crv::NodeBase: the common base of scene nodes (crv::Node1) and geometry (crv::GeometryNode): an
// engine object with a render priority and an owned bounding volume.
// Rules: main thread; reference counted.
#include <cstdint>
#include <memory>

#include "engine/Core/Object.h"
#include "engine/Renderer/BoundVolume.h"
#include "engine/Renderer/tEffectsController.h"

namespace crv {

class NodeBase : public Object {
 public:
  static constexpr const char* kTypeName = "class crv::NodeBase";

  // The render priority of a new node: the word the render lists sort by.
  static constexpr int32_t kDefaultPriority = 4;

  NodeBase() = default;
  ~NodeBase() override;

  // Script-visible as setPriority.
  virtual void setPriority(int32_t priority) { m_priority = priority; }
  int32_t getPriority() const { return m_priority; }

  // Archived: the crv::Object part, then the render priority (int32). The owned volume is not
  // archived: the classes that use it make it again.
  void serialize(kv::Archive& ar) override;

  // The owned volume, null until one is made.
  BoundVolume* boundVolume() const { return m_boundVolume.get(); }
  // The owned volume, made (all zeros) on first use.
  BoundVolume& ensureBoundVolume();
  // The target takes the priority and the owned volume (this node is left without one).
  void moveVolumeAndPriorityTo(NodeBase& target) {
    target.setPriority(m_priority);
    target.m_boundVolume = std::move(m_boundVolume);
  }
  // The controller through which the node finds the particle effects hanging on it; owned, null
  // for none. Display only, not saved.
  tEffectsController* effectsController() const { return m_effectsController.get(); }
  // Deletes the controller held before.
  void setEffectsController(std::unique_ptr<tEffectsController> controller) {
    m_effectsController = std::move(controller);
  }

 private:
  int32_t m_priority = kDefaultPriority;
  std::unique_ptr<BoundVolume> m_boundVolume;
  std::unique_ptr<tEffectsController> m_effectsController;
};

}  // namespace crv
