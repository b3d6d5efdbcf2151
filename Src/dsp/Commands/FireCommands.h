#pragma once
// The fire commands of the infantry and of the guns that lay their barrel for a shot, and the
// visible projectile a shot sends to its target. The logic clones a unit prototype's fire pattern
// (FireBase, dsp/Commands/UnitCommands.h, or one of these), fills it and queues it; the display
// plays it in timed phases (dsp/Units/FireSteps.cpp). A Bullet is made only by the shot itself.
// Rules: created on the logic or main thread, run on the main thread (dsp/Commands/CmdBase.h).
#include <cstdint>
#include <memory>

#include "dsp/Commands/BaseController.h"
#include "dsp/Commands/UnitCommands.h"
#include "engine/Math/crvVec.h"

namespace dsp::cmd {

// A soldier's shot: marks the unit firing, plays its aim and fire clips and holds its posture and
// firing channels (3 and 4) from the shot to the end. The firing flag stays set afterwards.
class FireInfantry : public FireBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::FireInfantry";
  CmdBase* Clone() const override { return new FireInfantry(); }
  bool Process(CmdDispatcherBase* dispatcher) override;
  // "BaseClass<FireBase>(*this)".
  void Serialize(kv::Archive& ar) override;
};

// A gun's shot that first raises its barrel toward the target (primary weapon only).
class FireVerticalPointing : public FireBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::FireVerticalPointing";
  CmdBase* Clone() const override { return new FireVerticalPointing(); }
  bool Process(CmdDispatcherBase* dispatcher) override;
  // "BaseClass<FireBase>(*this)".
  void Serialize(kv::Archive& ar) override;
};

// A shell or tracer in flight: a shell model and a trace effect moved along a parabola from the
// muzzle to 1 unit above the target in the flight time, following a target unit that moves.
class Bullet : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::Bullet";

  // One engine axis over the curve parameter s (0 at the muzzle, m_fDistance at the aim point):
  // a·s² + b·s + c, its slope d·s + b with d = 2a. A plain record of four floats; its saved form
  // is the four values without names.
  class Parabola : public kv::UsingClassFactory<Parabola> {
   public:
    static constexpr const char* kTypeName = "class dsp::cmd::Bullet::Parabola";
    virtual ~Parabola() = default;
    virtual void Serialize(kv::Archive& ar);
    void Set(float newA, float newB, float newC) {
      a = newA;
      b = newB;
      c = newC;
      d = 2.0f * newA;
    }
    float At(float s) const { return (a * s + b) * s + c; }
    float SlopeAt(float s) const { return d * s + b; }

    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 0.0f;
  };

  Bullet() = default;
  ~Bullet() override;
  CmdBase* Clone() const override { return new Bullet(); }
  bool Process(CmdDispatcherBase* dispatcher) override;
  // Nothing holds a channel.
  void Interrupt(int32_t) override {}
  // "BaseClass<CmdBase>(*this)", "m_pParaX", "m_pParaY", "m_pParaZ", "m_pTrace", "m_pItem",
  // "m_iUnitID", "m_iTargetUnitID", "m_fStartTime", "m_fTripTime", "m_afStart", "m_afStartDir",
  // "m_fDistance", "m_fRotationSpeed", "ProtoID(m_iWeaponPrototype)".
  void Serialize(kv::Archive& ar) override;
  // Makes the shell and trace and aims at the target from the shooter's muzzle node (node
  // function). False when there is nothing to show (no display, no model and no trace): the
  // caller deletes the bullet unqueued.
  virtual bool Launch(float tripTime, int32_t weaponPrototype, int32_t shooterID, int32_t nodeFunction,
                      const crvVec3& target, int32_t targetUnitID, CmdDispatcherBase* dispatcher);
  // Sets the three parabolas from the muzzle toward the target (engine coordinates).
  void Aim(const crvVec3& target, bool grenade);

  kv::OwnerPtr<Parabola> m_pParaX;
  kv::OwnerPtr<Parabola> m_pParaY;
  kv::OwnerPtr<Parabola> m_pParaZ;
  kv::OwnerPtr<BaseController> m_pTrace;  // the trace effect, or null
  kv::OwnerPtr<BaseController> m_pItem;   // the shell model, or null
  int32_t m_iUnitID = -1;                 // the shooter
  int32_t m_iTargetUnitID = -1;           // followed in flight; -1 none
  float m_fStartTime = 0.0f;              // game time at launch
  float m_fTripTime = 0.0f;               // seconds
  float m_fRotationSpeed = 0.0f;          // tumbling, radians a second; 0 none
  float m_afStart[3] = {0.0f, 0.0f, 0.0f};     // muzzle position
  float m_afStartDir[3] = {0.0f, 0.0f, 1.0f};  // muzzle direction
  int32_t m_iWeaponPrototype = -1;
  float m_fDistance = 0.0f;  // horizontal, muzzle to target
};

}  // namespace dsp::cmd
