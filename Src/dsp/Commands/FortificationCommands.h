#pragma once
// The display commands through which the fortification code shows what happens to houses,
// firepoints and the units that occupy them: a firepoint unit appears at its window
// (CreateFortFirepoint), a house is shown occupied or free (UpdateFortState), a unit goes into or
// out of its fortification (FortOccupy, FortLeave). Each runs on a display in one step (the last
// two in dsp/Units/TransportSteps.cpp).
// Rules: created and filled on the logic thread, pushed under the queue's lock, run on the main
// thread (dsp/Commands/CmdBase.h).
#include <cstdint>

#include "dsp/Commands/UnitCommands.h"

namespace dsp::cmd {

// A firepoint unit appears at its window: an invisible unit without an engine item (the
// dispatcher's step). Always created directly: Interrupt and Clone are those of Create.
class CreateFortFirepoint : public Create {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::CreateFortFirepoint";
  bool Process(CmdDispatcherBase* dispatcher) override;
  // "BaseClass<Create>(*this)", "m_nLogicID", "m_Position", "m_DeltaH".
  void Serialize(kv::Archive& ar) override;

  int32_t m_nLogicID = -1;                   // the unit
  float m_Position[3] = {0.0f, 0.0f, 0.0f};  // the window's x, y and angle
  float m_DeltaH = 0.0f;                     // the window's height
};

// A house's map entity is shown occupied by a company, or free.
class UpdateFortState : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::UpdateFortState";
  // Rewrites the map entity's record at once (the dispatcher's step); finished in one call.
  bool Process(CmdDispatcherBase* dispatcher) override;
  // The record's new fort word: bit 20 says the state is known, bit 21 that the house is
  // occupied, bits 0..19 hold the company (cut to its low 20 bits); higher bits are kept.
  int32_t ApplyTo(int32_t fortFlags) const;
  // "BaseClass<CmdBase>(*this)", "m_bOccupied", "m_nMELogicID", "m_CompanyID".
  void Serialize(kv::Archive& ar) override;

  bool m_bOccupied = false;
  int32_t m_nMELogicID = -1;  // the map entity
  int32_t m_CompanyID = -1;   // the occupying company, -1 when free
};

// A firepoint's shot: the phases of FireBase, with the muzzle effect played in the world at the
// firepoint along the line of fire (a firepoint's controller has no item to play it on).
class FireFirepoint : public FireBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::FireFirepoint";
  CmdBase* Clone() const override { return new FireFirepoint(); }
  // The dispatcher's step (dsp/Commands/CmdDispatcherBase.h).
  bool Process(CmdDispatcherBase* dispatcher) override;
  // "BaseClass<FireBase>(*this)".
  void Serialize(kv::Archive& ar) override;
};

// What entering and leaving share: the unit, and whether its fortification is a house.
class FortUnitCommand : public CmdBase {
 public:
  // "BaseClass<CmdBase>(*this)", "m_nUnitID", "m_bClosedFort".
  void Serialize(kv::Archive& ar) override;

  int32_t m_nUnitID = -1;
  bool m_bClosedFort = false;
};

// A unit has reached its place inside a fortification.
class FortOccupy : public FortUnitCommand {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::FortOccupy";
  // A new default command of this class (a prototype's pattern).
  CmdBase* Clone() const override { return new FortOccupy(); }
  bool Process(CmdDispatcherBase* dispatcher) override;
};

// A unit leaves its fortification.
class FortLeave : public FortUnitCommand {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::FortLeave";
  // A new default command of this class (a prototype's pattern).
  CmdBase* Clone() const override { return new FortLeave(); }
  bool Process(CmdDispatcherBase* dispatcher) override;
};

}  // namespace dsp::cmd
