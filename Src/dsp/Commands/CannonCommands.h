#pragma once
// The display commands of guns (artillery pieces and antiaircraft guns): on screen a gun is its
// own item plus the gunner items that stand at it, hung on a multi-unit controller, and that die
// one by one when the gun is destroyed. Each class is its base's command with the gunners, the
// firing stance or the antiaircraft barrel added; their steps are the dispatcher's
// (dsp/Units/CannonSteps.cpp).
// Rules: cloned from their patterns and filled on the logic thread, run on the main thread
// (dsp/Commands/CmdBase.h).
#include <cstdint>
#include <string>

#include "dsp/Commands/DestructionCommands.h"
#include "dsp/Commands/UnitCommands.h"

namespace dsp::cmd {

// The gunner model of a gun's model path: the gun's file name loses the four characters that
// begin 14 before the end of the path, and the gunner is looked for in a folder named after what
// is left of the name, "<dir>/<name>_gunner/<name>_gunner<rest>" (models/gun/gunfullentity.lua
// gives models/gun/gun_gunner/gun_gunnerentity.lua). A path without a folder is its own gunner
// path; a file name shorter than 14 characters has no gunner model (empty), since the cuts would
// fall before the name.
std::u16string GetGunnerModelPath(const std::u16string& modelPath);
// The group the gunners hang under on the gun: 4 for a unit class whose bits 8-11 are 1 and bit
// 12 clear (artillery, rocket artillery, infantry), else 40.
int32_t GetGunnerGroupKey(uint32_t unitClass);
// The member flags of the n-th gunner (from 0): 0x101, 0x201, 0x401, ...
constexpr int32_t GunnerMemberFlags(int32_t n) { return static_cast<int32_t>((0x100u << n) | 1u); }

// The gun's item, then its gunners on a multi-unit controller.
class CreateCannon : public Create {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::CreateCannon";
  CmdBase* Clone() const override { return new CreateCannon(); }
  bool Process(CmdDispatcherBase* dispatcher) override;
  // "BaseClass<Create>(*this)".
  void Serialize(kv::Archive& ar) override;
};

// A gun moves as any unit does.
class MoveCannon : public MoveBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::MoveCannon";
  CmdBase* Clone() const override { return new MoveCannon(); }
  // "BaseClass<MoveBase>(*this)".
  void Serialize(kv::Archive& ar) override;
};

// A gun's shot: the first shot of a burst takes firing channel 4, sets the firing stance and
// plays the aim and shot clips; every shot refreshes the time of the last shot.
class FireCannon : public FireBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::FireCannon";
  CmdBase* Clone() const override { return new FireCannon(); }
  bool Process(CmdDispatcherBase* dispatcher) override;
  // "BaseClass<FireBase>(*this)".
  void Serialize(kv::Archive& ar) override;
};

// After its delay the gun returns to its idle pose; the firing stance ends 10.6 s after the last
// shot. Phases: 0 not started, 1 waiting, 2 applying; any other ends the command.
class IdleCannon : public IdleBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::IdleCannon";
  CmdBase* Clone() const override { return new IdleCannon(); }
  bool Process(CmdDispatcherBase* dispatcher) override;
  // "BaseClass<IdleBase>(*this)", "m_fTimeToStart", "m_Phase".
  void Serialize(kv::Archive& ar) override;

  float m_fTimeToStart = -1.0f;  // seconds of engine game time
  int32_t m_Phase = 0;
};

// A gun's change of state with its transition clips (kinds 21, then 20 and the idle kind).
class ChangeStateCannon : public ChangeStateBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::ChangeStateCannon";
  CmdBase* Clone() const override { return new ChangeStateCannon(); }
  bool Process(CmdDispatcherBase* dispatcher) override;
  // "BaseClass<ChangeStateBase>(*this)".
  void Serialize(kv::Archive& ar) override;
};

// An antiaircraft gun's change of state: the barrel of weapon 0 rises to 0.55 x pi / 2 in state 1
// and falls to 0 in state 0, at 0.5 rad a second of frame time (scratch block 1 holds it).
class ChangeStateAntiaircraft : public ChangeStateCannon {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::ChangeStateAntiaircraft";
  CmdBase* Clone() const override { return new ChangeStateAntiaircraft(); }
  bool Process(CmdDispatcherBase* dispatcher) override;
  // "BaseClass<ChangeStateCannon>(*this)".
  void Serialize(kv::Archive& ar) override;
};

// A gun destroyed: every gunner becomes a body (or is deleted in the "InTransport" state), then
// the gun's own destruction runs, its wreck staying 40 s.
class DestroyCannon : public DestroyByDamage {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::DestroyCannon";
  DestroyCannon() { m_LAST_PHASE_TIME = 40000; }
  CmdBase* Clone() const override { return new DestroyCannon(); }
  bool Process(CmdDispatcherBase* dispatcher) override;
  // "BaseClass<DestroyByDamage>(*this)".
  void Serialize(kv::Archive& ar) override;
};

}  // namespace dsp::cmd
