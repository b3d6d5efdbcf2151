#pragma once
// crv::tPS_Effect_interface: the one door through which the engine plays, attaches and configures
// particle effects. The engine does not know the particle system: it holds one instance of this
// interface (ItemControllersManager::setParticleEffectInterface); the base class installed at
// start does nothing and reports failure, and the particle system replaces it when it starts.
// Rules: main thread; an installed instance belongs to the engine (the next installation deletes
// it). Ids are the particle system's resource ids, -1 for none.
#include <cstdint>

#include "engine/Math/crvMatrix.h"
#include "engine/Math/crvVec.h"

namespace crv {

class Node1;

class tPS_Effect_interface {
 public:
  // Flags of the attach and create calls.
  static constexpr int32_t kStopOnly = 0x1;       // attach: end the running instance of the id, start nothing
  static constexpr int32_t kReload = 0x2;         // by name: load the effect file again (the id stays)
  static constexpr int32_t kReplaceMarked = 0x4;  // let the node's marked effect go; the new one takes the mark

  virtual ~tPS_Effect_interface() = default;

  // Plays the named effect at the position; its id, or -1 when there is none.
  virtual int32_t PlayEffectByName(const char16_t* /*name*/, const crvVec3* /*position*/) { return -1; }
  // Plays the effect at the position; a given rotation's second axis (its up axis) becomes the
  // effect's direction.
  virtual void PlayEffectById(int32_t /*id*/, const crvVec3* /*position*/, const crvMat33* /*orientation*/) {}
  // Hangs a levelled particle effect on the node (ending the instance of the id already there);
  // the id or -1.
  virtual int32_t AttachEffect(Node1* /*node*/, int32_t /*id*/, int32_t /*flags*/) { return -1; }
  virtual int32_t AttachEffectByName(Node1* /*node*/, const char16_t* /*name*/, int32_t /*flags*/) { return -1; }
  virtual int32_t GetEffectId(const char16_t* /*name*/) { return -1; }
  virtual int32_t FindEffectId(const char16_t* /*name*/) { return -1; }
  // A new effect node (the caller attaches it and holds the reference), or null.
  virtual Node1* CreateEffectNode(int32_t /*id*/, int32_t /*flags*/) { return nullptr; }
  // As CreateEffectNode by name; the id goes to `id` when one is given (-1 when there is none).
  virtual Node1* CreateEffectNodeByName(const char16_t* /*name*/, int32_t* /*id*/, int32_t /*flags*/) { return nullptr; }
  virtual void SetFogDistances(float /*nearDistance*/, float /*farDistance*/) {}
  virtual void SetFogColor(float /*r*/, float /*g*/, float /*b*/) {}
  // Brackets a renewal of every cached id.
  virtual void SetPreloadMode(bool /*on*/) {}
};

}  // namespace crv
