/*
 * Keeps a node's particle effects in step with its transform, its item's effect count, its host's
 * controller and the saved scene. Collecting the node pushes its transform into the effects, while
 * updating an empty node only queues it for PS_FlushEffectNodeRemovals. Loading takes two steps:
 * serialize notes the saved identities, and PS_RelinkEffectNodes turns them into effects, so it
 * has to run after the particle state has filled the remap list. Both kinds of waiting work sit in
 * static lists shared by all nodes.
 */
#include "engine/Particles/PS_effect_control_node.h"

#include <algorithm>

#include "engine/Archive/EngineArchive.h"
#include "engine/Particles/PS_StateArchive.h"
#include "engine/Particles/PS_WorldMatrix.h"
#include "engine/Particles/ParticleDescriptions.h"
#include "engine/Particles/ParticleRecords.h"
#include "engine/Particles/tPS_Effect.h"
#include "engine/Particles/tPS_main.h"
#include "engine/Scene/Item.h"
#include "platform/D3D9/D3DXMathRecords.h"
#include "zorez/Archive/ArchiveItems.h"

namespace crv {

namespace {

// A node loaded with the scene waits here for the particle state's re-created effects.
struct RelinkRecord {
  // The reference keeps the node alive until the record is applied or dropped.
  Pointer<PS_effect_control_node> node;
  std::vector<uint32_t> identities;
};

std::vector<Pointer<PS_effect_control_node>>& PendingRemovals() {
  static std::vector<Pointer<PS_effect_control_node>> pending;
  return pending;
}

std::vector<RelinkRecord>& Relinks() {
  static std::vector<RelinkRecord> relinks;
  return relinks;
}

// The list can hold null slots, so its Size() is not the number of effects: effect, null, effect
// has size 3 and counts as 2.
size_t CarriedCount(const tPS_list& list) {
  size_t count = 0;
  for (size_t i = 0; i < list.Size(); ++i) count += list.At(i) != nullptr ? 1 : 0;
  return count;
}

// The host's controller goes when it names the node.
void LeaveHost(PS_effect_control_node& node) {
  Node1* host = node.Host();
  if (host == nullptr) return;
  // The node forgets its host before the controller is cleared. A controller of another type, or
  // one naming another node, stays on the host.
  node.SetHost(nullptr);
  auto* controller = dynamic_cast<tPS_effectController*>(host->effectsController());
  if (controller != nullptr && controller->Node() == &node) host->setEffectsController(nullptr);
}

}  // namespace

tPS_effectController::~tPS_effectController() {
  // The pointer is not owning. It does not outlive the node while the host link is set, because
  // the node's destructor goes through LeaveHost first.
  if (m_node != nullptr) m_node->SetHost(nullptr);
}

PS_effect_control_node::PS_effect_control_node() {
  setName(u"PS_effect_control_node");
  // Without the update on every frame, an emptied node would not notice that it can be removed.
  markUpdatesEveryFrame();
}

PS_effect_control_node::PS_effect_control_node(int32_t options) : PS_effect_control_node() {
  m_options = options;
  setType(kInterfaceType);
}

PS_effect_control_node::~PS_effect_control_node() {
  LeaveHost(*this);
  if (Item* item = ownerItem()) item->removeEffectNode();
  // The effects must expire before Clear, since afterwards the list no longer reaches them and
  // they would run on without a node.
  m_effects.SetLifetime(-1.0f);
  m_effects.Clear();
}

void PS_effect_control_node::onParentChanged(Node1* parent, Item* item) {
  if (item != nullptr) {
    item->addEffectNode();
  } else if (Item* current = ownerItem()) {
    current->removeEffectNode();
  }
  Node1::onParentChanged(parent, item);
}

// The old item gives up one count before the new one gains it, so being passed the same item
// leaves its count unchanged.
void PS_effect_control_node::notifyFunctionFlags(Item* item) {
  if (Item* current = ownerItem()) current->removeEffectNode();
  if (item != nullptr) item->addEffectNode();
  Node1::notifyFunctionFlags(item);
}

void PS_effect_control_node::update(float time, float elapsed, SceneManager* manager) {
  Node1::update(time, elapsed, manager);
  if (CarriedCount(m_effects) != 0) return;
  std::vector<Pointer<PS_effect_control_node>>& pending = PendingRemovals();
  const bool queued = std::any_of(pending.begin(), pending.end(),
                                  [this](const Pointer<PS_effect_control_node>& p) { return p.get() == this; });
  // The node can be updated again before the queue is flushed, so it is added only if it is not
  // there yet.
  if (!queued) pending.emplace_back(this);
}

void PS_effect_control_node::collectRenderables(GeometryManager* context) {
  Node1::collectRenderables(context);
  // The transform was just recomputed: getWorldTransformation would recompute a queued tree by
  // collecting it again.
  const crvMat34 w = compose(*placement().transform, modelTransform());
  const D3DXMATRIX m = PS_WorldMatrix(w);
  for (size_t i = 0; i < m_effects.Size(); ++i) {
    tPS_Element* effect = m_effects.At(i);
    if (effect == nullptr) continue;
    effect->SetDirection(w.z.x, w.z.y, w.z.z);
    // An effect with kKeepsMatrix keeps its own matrix but still takes the node's direction and
    // position.
    if ((effect->Flags() & kKeepsMatrix) == 0) effect->SetWorldMatrix(m);
    effect->SetPosition(w.translation.x, w.translation.y, w.translation.z);
  }
}

tPS_Lod_Effect* PS_effect_control_node::Find(int32_t effectId) {
  for (size_t i = 0; i < m_effects.Size(); ++i) {
    tPS_Element* effect = m_effects.At(i);
    // The class code is tested because the list holds plain elements and the cast below is
    // unchecked.
    if (effect != nullptr && effect->EffectId() == effectId && effect->ClassCode() == tPS_Element::kLodEffectCode) {
      return static_cast<tPS_Lod_Effect*>(effect);
    }
  }
  return nullptr;
}

void PS_effect_control_node::Remove(tPS_Element* effect) { m_effects.Remove(effect); }

void PS_effect_control_node::LetGoOfMarked() {
  for (size_t i = 0; i < m_effects.Size(); ++i) {
    tPS_Element* effect = m_effects.At(i);
    if (effect != nullptr && (effect->MarkWord() & kReplaceMark) != 0) {
      m_effects.Remove(effect);
      // Stops after one removal, so the loop does not go on over a list that has just changed.
      return;
    }
  }
}

void PS_effect_control_node::Add(tPS_Lod_Effect* effect) {
  if (effect == nullptr) return;
  m_effects.Append(effect);
  // There is one copy per node: each added effect with a description replaces the last copy, and
  // one without leaves it alone.
  if ((m_options & kKeepDescription) != 0 && effect->KeptDescription() != nullptr) {
    auto copy = std::make_unique<ParticleLodEffectDesc>();
    CopyLodEffectDesc(*effect->KeptDescription(), *copy);
    m_description = std::move(copy);
  }
}

void PS_effect_control_node::serialize(kv::Archive& ar) {
  archive::baseClass<Node1>(ar, *this);
  archive::value(ar, m_options);
  if (ar.Failed()) return;
  if (ar.IsSaving()) {
    int32_t count = static_cast<int32_t>(CarriedCount(m_effects));
    archive::value(ar, count);
    for (size_t i = 0; i < m_effects.Size(); ++i) {
      tPS_Element* effect = m_effects.At(i);
      if (effect == nullptr) continue;
      // Only a running effect comes back on this node when the particle state loads.
      if (!effect->IsFinished()) effect->SetFlags2(tPS_Element::kRelinkOnLoad);
      // A finished effect's identity is written too, which keeps the number of values equal to the
      // count. The flag set above reaches the saved element only if the particle state is written
      // after the scene.
      int32_t identity = static_cast<int32_t>(PS_SaveIdentity(effect));
      archive::value(ar, identity);
    }
    return;
  }
  m_effects.Clear();
  int32_t count = 0;
  archive::value(ar, count);
  if (ar.Failed()) return;
  if (count < 0) {
    ar.MarkFailed("PS_effect_control_node::serialize", "a negative effect count");
    return;
  }
  if (!ar.CheckCount(static_cast<uint32_t>(count), kv::Detail::MinElementBytes<int32_t>(ar), "effect identities")) return;
  RelinkRecord record;
  record.node = this;
  for (int32_t i = 0; i < count && !ar.Failed(); ++i) {
    int32_t identity = 0;
    archive::value(ar, identity);
    // All identities are read even beyond the limit, so the archive stays in step: of 40 saved, 40
    // are read and 32 kept.
    if (i < kMaxRelinked) record.identities.push_back(static_cast<uint32_t>(identity));
  }
  // Without a particle root there are no effects to come back, so the record is dropped.
  if (!ar.Failed() && PS_Root() != nullptr) Relinks().push_back(std::move(record));
}

void PS_FlushEffectNodeRemovals() {
  std::vector<Pointer<PS_effect_control_node>> pending;
  // Swapping first means a node queued during this loop waits for the next call. The local
  // references keep each node alive while it is detached from its parent.
  pending.swap(PendingRemovals());
  for (const Pointer<PS_effect_control_node>& node : pending) {
    LeaveHost(*node);
    if (Node1* parent = node->parent()) parent->detachChild(node.get());
  }
}

size_t PS_PendingEffectNodeRemovals() { return PendingRemovals().size(); }

void PS_RelinkEffectNodes() {
  std::vector<RelinkRecord> relinks;
  relinks.swap(Relinks());
  for (const RelinkRecord& record : relinks) {
    for (uint32_t identity : record.identities) {
      // An identity gives null when its element was not flagged or not re-created, and it is then
      // passed over.
      tPS_Element* effect = PS_FindRemappedElement(identity);
      if (effect != nullptr && effect->ClassCode() == tPS_Element::kLodEffectCode) {
        record.node->Add(static_cast<tPS_Lod_Effect*>(effect));
      }
    }
  }
}

size_t PS_PendingEffectNodeRelinks() { return Relinks().size(); }

void PS_DropEffectNodeRelinks() { Relinks().clear(); }

void PS_ResetEffectNodeLists() {
  PendingRemovals().clear();
  Relinks().clear();
}

}  // namespace crv
