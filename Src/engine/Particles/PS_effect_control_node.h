#pragma once
// crv::PS_effect_control_node: a scene node that carries level-of-detail particle effects and,
// whenever the scene collects it for drawing, gives them its world position, direction (its
// third axis) and world matrix. The effects belong to the particle root; the node only refers to
// them (its list is each effect's containing list, so an ended effect leaves by itself). The first
// update that finds the node empty queues it for removal; the particle binding flushes that queue
// once per frame (PS_FlushEffectNodeRemovals), which detaches the node from its parent and clears
// its host's tPS_effectController, so a later AttachEffect on that host makes a new node.
// The node keeps its item's effect-node count right and saves the identities of its effects with
// the engine scene; after the particle state is loaded, PS_RelinkEffectNodes puts them back.
// crv::tPS_effectController: what a host node owns to find its effect node (not owned).
// Rules: main thread.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Particles/tPS_list.h"
#include "engine/Scene/Nodes.h"
#include "engine/Renderer/tEffectsController.h"

namespace crv {

struct ParticleLodEffectDesc;
class tPS_Element;
class tPS_Lod_Effect;

class PS_effect_control_node : public Node1 {
 public:
  static constexpr const char* kTypeName = "class PS_effect_control_node";
  static constexpr const char* kRegisteredName = "PS_effect_control_node";
  // Option bit: keep a copy of the description of each added effect.
  static constexpr int32_t kKeepDescription = 0x1;
  // The type code of a node made by the effect interface.
  static constexpr int32_t kInterfaceType = 5;
  // Effects a loaded node takes back at most.
  static constexpr int32_t kMaxRelinked = 32;
  // The element flag that keeps an effect's own world matrix.
  static constexpr uint32_t kKeepsMatrix = 0x10000000;
  // The mark word bit of the effect that "replace the marked effect" lets go of.
  static constexpr uint32_t kReplaceMark = 0x4;

  // Options 0, the Node1 type code (the class factory's node).
  PS_effect_control_node();
  // The effect interface's node: type code 5.
  explicit PS_effect_control_node(int32_t options);
  // The item's count goes down, every carried effect expires (lifetime -1) and is let go.
  ~PS_effect_control_node() override;

  void serialize(kv::Archive& ar) override;
  void onParentChanged(Node1* parent, Item* item) override;
  void update(float time, float elapsed, SceneManager* manager) override;
  void collectRenderables(GeometryManager* context) override;
  void notifyFunctionFlags(Item* item) override;

  // The first carried effect with that effect id, null when none.
  tPS_Lod_Effect* Find(int32_t effectId);
  // Lets go of the effect (it keeps running).
  void Remove(tPS_Element* effect);
  // Lets go of the first effect whose mark word has kReplaceMark.
  void LetGoOfMarked();
  void Add(tPS_Lod_Effect* effect);

  tPS_list& Effects() { return m_effects; }
  int32_t Options() const { return m_options; }
  const ParticleLodEffectDesc* DescriptionCopy() const { return m_description.get(); }
  // The node whose tPS_effectController names this node (null for none); cleared at removal.
  void SetHost(Node1* host) { m_host = host; }
  Node1* Host() const { return m_host; }

 private:
  std::unique_ptr<ParticleLodEffectDesc> m_description;
  tPS_list m_effects{tPS_list::kReferring};
  int32_t m_options = 0;
  Node1* m_host = nullptr;
};

class tPS_effectController : public tEffectsController {
 public:
  explicit tPS_effectController(PS_effect_control_node* node) : m_node(node) {}
  // The effect node forgets its host, which is going.
  ~tPS_effectController() override;
  PS_effect_control_node* Node() const { return m_node; }

 private:
  PS_effect_control_node* m_node;
};

// ---- The binding's per-frame and load-time work ----
// Detaches every queued node from its parent (clearing its host's controller) and drops the
// queue's references.
void PS_FlushEffectNodeRemovals();
size_t PS_PendingEffectNodeRemovals();
// For every node loaded since the last call, the re-created effects of its saved identities (the
// load remap list) go back on it; identities without an element are skipped. Empties the list.
void PS_RelinkEffectNodes();
size_t PS_PendingEffectNodeRelinks();
// Forgets the relink records without applying them (a particle state that failed to load).
void PS_DropEffectNodeRelinks();
// Forgets both lists (scene clean-up, shutdown and tests).
void PS_ResetEffectNodeLists();

}  // namespace crv
