#pragma once
// The display commands of the control points: a point created at the mission's set-up, its owner
// changed, its capture progressing. (Shown or hidden: dsp::cmd::ShowControlPoint, with the mission
// commands.) Data classes until the display shows the points: each is finished at once.
// Their Clone makes a fresh command of the same class with the defaults below; it copies no member.
// Rules: created and filled on the logic thread, pushed under the queue's lock, run on the main
// thread (dsp/Commands/CmdBase.h).
#include <cstdint>
#include <string>

#include "dsp/Commands/CmdBase.h"
#include "dsp/Commands/MissionCommands.h"

namespace dsp::cmd {

// A point's flag at its place, in its owner's colours (the "neutral" race's flag for no owner).
class CreateControlPoint : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::CreateControlPoint";
  CmdBase* Clone() const override { return new CreateControlPoint(); }

  int32_t m_pointID = -1;
  int32_t m_combatantID = -1;  // the owner, -1 none
  MapPoint m_point;
  float m_radius = 0.1f;
  std::u16string m_flagTexture;
};

// A point went from one owner to another (-1: none).
class ChangePlayerControlPoint : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::ChangePlayerControlPoint";
  CmdBase* Clone() const override { return new ChangePlayerControlPoint(); }

  int32_t m_pointID = -1;
  int32_t m_oldCombatantID = -1;
  int32_t m_newCombatantID = -1;
  // The display's own state while it shows the change.
  float m_progress = 0.0f;
  float m_fullTime = 0.0f;
  bool m_bFirstRun = false;
  // The flag the display raises; the logic sends it empty. Not saved with the command.
  std::u16string m_flagTexture;
};

// A point's capture runs toward m_newCombatantID (m_isMinus: the progress falls back).
class ProcessControlPoint : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::ProcessControlPoint";
  CmdBase* Clone() const override { return new ProcessControlPoint(); }

  int32_t m_newCombatantID = -1;
  int32_t m_oldCombatantID = -1;
  bool m_bFirstRun = true;
  bool m_isMinus = false;
  int32_t m_pointID = -1;
  float m_lastTime = 0.0f;     // the display's own state
  float m_captureTime = 0.0f;  // seconds a full capture takes
  std::u16string m_newFlagTexture;
  std::u16string m_oldFlagTexture;
  bool m_isEnd = false;
  float m_endTime = 0.0f;      // the display's own state
};

}  // namespace dsp::cmd
