/*
 * Resolves names and ids to particle resources held by the root, then plays them at a point or
 * builds LOD effects on effect nodes. The by-name calls look up an id first and hand over to the
 * by-id ones. Attaching to a scene node and creating a loose effect node meet in StartOn, which
 * builds the effect and gives it to both the root and the node. The one piece of state here is the
 * pointer to the current interface instance, set on construction.
 */
#include "engine/Particles/aPS_Effect_interface.h"

#include <memory>
#include <string>

#include "engine/Particles/PS_Globals.h"
#include "engine/Particles/PS_Log.h"
#include "engine/Particles/PS_Play.h"
#include "engine/Particles/PS_Resources.h"
#include "engine/Particles/PS_effect_control_node.h"
#include "engine/Particles/ParticleDescriptions.h"
#include "engine/Particles/ParticleRecords.h"
#include "engine/Particles/tPS_Effect.h"
#include "engine/Particles/tPS_main.h"

namespace crv {

namespace {

aPS_Effect_interface* g_interface = nullptr;

const ParticleResource* ResourceByName(const char16_t* name, bool reload) {
  tPS_main* root = PS_Root();
  if (root == nullptr || name == nullptr) return nullptr;
  return root->Resources().GetResource(name, reload);
}

const ParticleResource* ResourceById(int32_t id) {
  tPS_main* root = PS_Root();
  return root != nullptr ? root->Resources().ById(id) : nullptr;
}

// Decides by the record kind in the raw bytes, so a resource can be sorted out before its
// description is read.
bool IsLodRecord(const ParticleResource& resource) {
  return RecordKindOf(resource.bytes.data(), resource.bytes.size()) == ParticleLodEffectDesc::kKind;
}

// A LOD effect of the resource (id given, the description kept), handed to the root and added to
// the node with the mark bit of the flags; false when the record builds nothing.
bool StartOn(PS_effect_control_node& node, const ParticleResource& resource, int32_t flags) {
  // The description is a local, so the effect is asked to keep its own copy (the true argument
  // below).
  ParticleLodEffectDesc desc;
  desc.InitDefaults();
  if (ReadLodEffectRecord(resource.bytes.data(), resource.bytes.size(), desc) == 0) return false;
  tPS_Lod_Effect* effect = CreateLodEffectFromDesc(&desc, true);
  if (effect == nullptr) return false;
  // AttachEffect later looks for a running effect by this id, so it is set before the effect joins
  // the node.
  effect->SetEffectId(resource.id);
  // The root is not checked here: callers get their resource through the root and so have already
  // found it.
  PS_Root()->AddEmitter(effect);
  node.Add(effect);
  // Only the kReplaceMark bit is taken from the flags, and it is OR-ed in so that bits already in
  // the mark word survive.
  effect->SetMarkWord(effect->MarkWord() | (static_cast<uint32_t>(flags) & PS_effect_control_node::kReplaceMark));
  return true;
}

}  // namespace

aPS_Effect_interface* PS_EffectInterface() { return g_interface; }

aPS_Effect_interface::aPS_Effect_interface() { g_interface = this; }

aPS_Effect_interface::~aPS_Effect_interface() {
  // A later instance may have taken over the pointer; destroying the earlier one then leaves the
  // later one installed.
  if (g_interface == this) g_interface = nullptr;
}

int32_t aPS_Effect_interface::PlayEffectByName(const char16_t* name, const crvVec3* position) {
  const ParticleResource* resource = ResourceByName(name, false);
  if (resource == nullptr) return -1;
  // A resource with a negative id is not played, but its id is still returned to the caller.
  if (resource->id >= 0) PlayEffectById(resource->id, position, nullptr);
  return resource->id;
}

void aPS_Effect_interface::PlayEffectById(int32_t id, const crvVec3* position, const crvMat33* orientation) {
  if (PS_IsFrameMovePaused()) return;
  // Without a position the effect plays at the default vector; of the orientation only the y row
  // is used, as the direction.
  const crvVec3 at = position != nullptr ? *position : crvVec3{};
  const crvVec3* direction = orientation != nullptr ? &orientation->y : nullptr;
  if (!PlayEffect(id, at.x, at.y, at.z, direction)) PS_LogError("PS:: ERROR : resource not found;");
}

int32_t aPS_Effect_interface::AttachEffect(Node1* node, int32_t id, int32_t flags) {
  if (PS_IsFrameMovePaused() || node == nullptr) return -1;
  const ParticleResource* resource = ResourceById(id);
  if (resource == nullptr) return -1;
  PS_effect_control_node* effects = nullptr;
  // A controller of another type counts as none: effects stays null, and the branch below installs
  // a new controller in its place.
  if (auto* controller = dynamic_cast<tPS_effectController*>(node->effectsController())) {
    effects = controller->Node();
  }
  if (effects != nullptr) {
    if (tPS_Lod_Effect* running = effects->Find(id)) {
      // A lifetime of -1 makes the effect's next FrameMove expire its children, while Remove takes
      // it off this node, so a restart does not find the old run again.
      running->SetLifetime(-1.0f);
      effects->Remove(running);
      if ((flags & kStopOnly) != 0) return id;
    } else if ((flags & kStopOnly) != 0) {
      // A stop request with nothing running under this id answers -1, whereas one that stopped
      // something answers the id.
      return -1;
    }
  } else {
    // Checked before the allocation, so a stop request never creates an effect node.
    if ((flags & kStopOnly) != 0) return -1;
    effects = new PS_effect_control_node(0);
    node->setEffectsController(std::make_unique<tPS_effectController>(effects));
    effects->SetHost(node);
    node->attachChild(effects);
  }
  // Another kind of record starts nothing: the empty node removes itself later.
  if (!IsLodRecord(*resource)) return id;
  // Comes before StartOn, because the new effect may carry the mark bit itself and must not be on
  // the node yet.
  if ((flags & kReplaceMarked) != 0) effects->LetGoOfMarked();
  StartOn(*effects, *resource, flags);
  // The new effect takes the node's place at once.
  node->collectRenderables(nullptr);
  return id;
}

int32_t aPS_Effect_interface::AttachEffectByName(Node1* node, const char16_t* name, int32_t flags) {
  if (PS_IsFrameMovePaused()) return -1;
  const ParticleResource* resource = ResourceByName(name, (flags & kReload) != 0);
  if (resource == nullptr) return -1;
  // A negative id goes back unchanged and no node is touched.
  if (resource->id < 0) return resource->id;
  return AttachEffect(node, resource->id, flags);
}

int32_t aPS_Effect_interface::GetEffectId(const char16_t* name) {
  const ParticleResource* resource = ResourceByName(name, false);
  return resource != nullptr ? resource->id : -1;
}

int32_t aPS_Effect_interface::FindEffectId(const char16_t* name) { return GetEffectId(name); }

Node1* aPS_Effect_interface::CreateEffectNode(int32_t id, int32_t flags) {
  if (PS_IsFrameMovePaused() || id < 0) return nullptr;
  const ParticleResource* resource = ResourceById(id);
  if (resource == nullptr) return nullptr;
  if (!IsLodRecord(*resource)) {
    PS_LogError("PS: (effect id) != FUID_PS_LOD_EFFECT ");
    return nullptr;
  }
  auto* node = new PS_effect_control_node(0);
  StartOn(*node, *resource, flags);
  return node;
}

Node1* aPS_Effect_interface::CreateEffectNodeByName(const char16_t* name, int32_t* id, int32_t flags) {
  if (PS_IsFrameMovePaused()) return nullptr;
  const ParticleResource* resource = ResourceByName(name, (flags & kReload) != 0);
  const int32_t found = resource != nullptr ? resource->id : -1;
  // The id is reported even when no node can be built, as -1 for an unknown name; while the system
  // is paused, the early return leaves the caller's variable as it was.
  if (id != nullptr) *id = found;
  return found >= 0 ? CreateEffectNode(found, flags) : nullptr;
}

void aPS_Effect_interface::SetFogDistances(float nearDistance, float farDistance) {
  PS_SetFogDistances(nearDistance, farDistance);
}

void aPS_Effect_interface::SetFogColor(float r, float g, float b) { PS_SetFogColor(r, g, b, 1.0f); }

void aPS_Effect_interface::SetPreloadMode(bool on) {
  if (tPS_main* root = PS_Root()) root->Resources().SetPreRegister(on);
}

}  // namespace crv
