#pragma once
// The display commands that frame and build a battle's scene while the loading screen is up. They
// carry data only: the display layer does the work (loading the landscape, the models). The logic
// fills one of each and pushes it onto the one queue; the stand-in processes them as finished.
// Rules: created and pushed like every display command; processed on the main thread.
#include <cstdint>
#include <list>
#include <memory>
#include <set>
#include <utility>

#include "dsp/Commands/BaseController.h"
#include "dsp/Commands/CmdBase.h"
#include "zorez/Text/kvString.h"

namespace dsp::cmd {

// Begins (m_bBegin true) or ends a long batch of set-up commands; the dispatcher keeps drawing
// frames between the two.
class ExecutionProgress : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::ExecutionProgress";
  // The dispatcher's step: its frame drawing on (begin) or off; finished at once.
  bool Process(CmdDispatcherBase* dispatcher) override;
  CmdBase* Clone() const override;
  // "BaseClass<CmdBase>(*this)", "m_bBegin".
  void Serialize(kv::Archive& ar) override;

  bool m_bBegin = false;
};

// Builds the scene of the battle (m_bPostinitMode false: loads the landscape through the graphics
// back end, starts the camera's view and re-reads the damage display settings) or finishes it once
// every other set-up command ran (m_bPostinitMode true: rebuilds the physics terrain from the
// loaded landscape). Each writes its status line. The work is the dispatcher's step
// (dsp/Units/SceneSteps.cpp); finished after one call.
class SceneInit : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::SceneInit";
  SceneInit() = default;
  explicit SceneInit(bool postinitMode) : m_bPostinitMode(postinitMode) {}
  bool Process(CmdDispatcherBase* dispatcher) override;
  void Interrupt(int32_t /*channel*/) override {}
  CmdBase* Clone() const override;
  // "BaseClass<CmdBase>(*this)", "m_wWidth", "m_wHeight", "m_sLandscapePath", "m_bPostinitMode",
  // "m_bNightScene".
  void Serialize(kv::Archive& ar) override;

  uint32_t m_wWidth = 1;   // the map's width in map units
  uint32_t m_wHeight = 1;  // the map's height
  bool m_bNightScene = false;
  kv::kvString m_sLandscapePath;
  bool m_bPostinitMode = false;
};

// The display's damage settings: process-wide, replaced at every landscape load from the settings
// store, each keeping its value when the store has none.
struct DamageDisplaySettings {
  float damage_range_power_begin = 20.0f;                 // impulse power for destructiveness 0
  float damage_range_power_end = 80.0f;                   // impulse power for destructiveness 1
  int32_t event_delay_after_effect_for_unit = 400;        // milliseconds
  int32_t event_delay_after_effect_for_map_entity = 200;  // milliseconds
  float force_multiplier = 1.0f;                          // scale of a map entity's push
};
DamageDisplaySettings& GetDamageDisplaySettings();
// Re-reads the five settings from the settings store, each keeping its value when the store has
// none (a landscape load does).
void ReadDamageDisplaySettings();
// Whether the battle's scene is a night scene (the last landscape load's flag; false at start).
bool IsNightScene();
void SetNightScene(bool night);

// Loads the models of the battle's units while the loading screen is up, so that a unit's first
// showing reads no file: the first step creates one item of every unit model ("...entity.lua",
// not "...fullentity.lua") in the folders of the named prototypes' models (all of
// "data/Models/UnitsGerman" and "data/Models/UnitsUSA" when none is named), the second, a frame
// later, releases them. The steps are the dispatcher's (dsp/Units/SceneSteps.cpp). Not registered
// by name: a saved queue keeps it as a plain command.
class UnitPrecaching : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::UnitPrecaching";
  UnitPrecaching() = default;
  explicit UnitPrecaching(std::set<kv::kvString> units) : m_units(std::move(units)) {}
  bool Process(CmdDispatcherBase* dispatcher) override;
  CmdBase* Clone() const override;
  // "BaseClass<CmdBase>(*this)", "m_bFirstRun", "m_listItemsCreated" (each an owned object),
  // "m_units".
  void Serialize(kv::Archive& ar) override;

  // The items the first step made, released by the second; owned (a command deleted between the
  // two deletes them with itself).
  std::list<std::unique_ptr<BaseController>> m_listItemsCreated;
  // Unit prototype names whose model folders are loaded; empty: every unit model.
  std::set<kv::kvString> m_units;
  bool m_bFirstRun = true;  // the next step is the first
};

}  // namespace dsp::cmd

// A console line to run on the main thread (start-up scripts and commands of a scenario).
class dspCmd_RunConsoleInAppThread : public dsp::CmdBase {
 public:
  static constexpr const char* kTypeName = "class dspCmd_RunConsoleInAppThread";
  // Runs the text through the console, once; finished after this call.
  bool Process(dsp::CmdDispatcherBase* dispatcher) override;
  dsp::CmdBase* Clone() const override;
  // "BaseClass<CmdBase>(*this)", "m_sCommand".
  void Serialize(kv::Archive& ar) override;

  kv::kvString m_sCommand;
};
