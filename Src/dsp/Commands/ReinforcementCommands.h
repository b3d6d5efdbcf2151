#pragma once
// The display commands of companies that join a battle:
// - CallReinforcement: marks where a bought company arrives on its combatant's minimap for four
//   seconds of game time (a pause holds it): an animated sprite started by the HUD script's
//   "InitReinforcementMarker", placed on the minimap (app::MinimapWindow::PlaceChildAt). Without the
//   interface, the HUD or its minimap it shows nothing and is finished at once.
// - FLChangeFLUnitsToLUnits: a scripted scene's unit becomes a logic unit: the scene unit's item
//   (or a new one when the scene unit is gone) gets the logic unit's model and a new entity under
//   the logic unit's id (the dispatcher's step, dsp/Units/SceneUnitSteps.cpp); at its first step,
//   without a delay. Without a display it is finished at once.
// Rules: created on the logic thread, run on the main thread (dsp/Commands/CmdBase.h).
#include <cstdint>

#include "dsp/Commands/CmdBase.h"

namespace dsp::cmd {

class CallReinforcement : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::CallReinforcement";
  // The screen reference the marker is started with.
  static constexpr const char16_t* kMarkerScreen = u"data/GUI/Game/UICombatantHuman.lua:InitReinforcementMarker";

  CallReinforcement() = default;
  CallReinforcement(const CallReinforcement&) = delete;
  CallReinforcement& operator=(const CallReinforcement&) = delete;
  // A marker still shown goes with the command.
  ~CallReinforcement() override;
  // First run: the marker at the point, the remove time now + 4 s; then waits until the game
  // time has passed it, and the marker goes.
  bool Process(CmdDispatcherBase* dispatcher) override;
  CmdBase* Clone() const override { return new CallReinforcement(); }
  // "BaseClass<CmdBase>(*this)", "m_point", "m_combatantID", "m_bFirstRun", "m_removeTime".
  void Serialize(kv::Archive& ar) override;

  float m_point[2] = {0.0f, 0.0f};  // where the company arrives
  int32_t m_combatantID = -1;       // whose minimap
  bool m_bFirstRun = true;
  float m_removeTime = 0.0f;  // game-time seconds at which the marker goes

 private:
  // Destroys the marker when its window is still there.
  void RemoveMarker();
  // The marker's window id, 0 for none; looked up when it goes (the minimap may have taken it
  // down with itself). Not saved: a loaded command waits out its time without a marker.
  int32_t m_markerId = 0;
};

class FLChangeFLUnitsToLUnits : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::FLChangeFLUnitsToLUnits";
  CmdBase* Clone() const override { return new FLChangeFLUnitsToLUnits(); }
  bool Process(CmdDispatcherBase* dispatcher) override;
  void Interrupt(int32_t) override {}
  // "BaseClass<CmdBase>(*this)", then the seven ids below in their order, without names.
  void Serialize(kv::Archive& ar) override;

  int32_t m_flUnitID = -1;          // the scene unit replaced
  int32_t m_unitID = -1;            // the logic unit that takes its place
  int32_t m_companyID = -1;
  int32_t m_companyPrototype = -1;  // company prototype index
  int32_t m_unitPrototype = -1;     // unit prototype index
  int32_t m_combatantID = -1;
  int32_t m_stateID = -1;           // the logic unit's display state
};

}  // namespace dsp::cmd
