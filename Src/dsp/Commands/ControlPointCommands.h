#pragma once
// The display commands of the control points: a point created at the mission's set-up, its owner
// changed, its capture progressing, its highlight fading in and out. (Shown or hidden:
// dsp::cmd::ShowControlPoint, with the mission commands.) What each does to the point's display
// entity (dsp/Entities/ControlPointEntity.h) is the dispatcher's step of its class
// (dsp/Display/ControlPointSteps.cpp); without a display each is finished at once.
// The commands that colour the ring wait, unfinished and without effect, while the dispatcher has
// no colour profile (the visible HUD gives it one).
// The Clone of the first three makes a fresh command of the same class with the defaults below;
// it copies no member. The selection command keeps the base's Clone.
// Rules: created and filled on the logic thread (the selection command also by the interface and
// by the capture command on the main thread), pushed under the queue's lock, run on the main
// thread (dsp/Commands/CmdBase.h).
#include <cstdint>
#include <string>

#include "dsp/Commands/CmdBase.h"
#include "dsp/Commands/MissionCommands.h"

namespace dsp::cmd {

// A point's ring and flag at its place, in its owner's colours (the "neutral" race's flag for no
// owner; the flag is raised unless the point is neutral).
class CreateControlPoint : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::CreateControlPoint";
  CmdBase* Clone() const override { return new CreateControlPoint(); }
  bool Process(CmdDispatcherBase* dispatcher) override;
  // "BaseClass<CmdBase>(*this)", "m_pointID", "m_combatantID", "m_point", "m_radius",
  // "m_flagTexture".
  void Serialize(kv::Archive& ar) override;

  int32_t m_pointID = -1;
  int32_t m_combatantID = -1;  // the owner, -1 none
  MapPoint m_point;            // x, z of the ring's centre
  float m_radius = 0.1f;
  std::u16string m_flagTexture;
};

// A point went from one owner to another (-1: none): the new owner's colour over the whole ring
// and the flag raised (lowered for no owner).
class ChangePlayerControlPoint : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::ChangePlayerControlPoint";
  CmdBase* Clone() const override { return new ChangePlayerControlPoint(); }
  bool Process(CmdDispatcherBase* dispatcher) override;
  // "BaseClass<CmdBase>(*this)", "m_pointID", "m_oldCombatantID", "m_newCombatantID",
  // "m_progress", "m_fullTime", "m_bFirstRun"; the flag texture is not saved.
  void Serialize(kv::Archive& ar) override;

  int32_t m_pointID = -1;
  int32_t m_oldCombatantID = -1;
  int32_t m_newCombatantID = -1;
  // Saved, read by nothing.
  float m_progress = 0.0f;
  float m_fullTime = 0.0f;
  bool m_bFirstRun = false;
  // The flag the display raises; the logic sends it empty, and then the point keeps the flag its
  // capture left on the pole. Not saved with the command.
  std::u16string m_flagTexture;
};

// A point's capture runs toward m_newCombatantID (m_isMinus: the progress falls back) over
// m_captureTime seconds of game time, from wherever the ring stands; one second after the ring is
// full (or empty) the flag is set to its final height. Holds channel 0 of the point's entity: a
// newer capture takes over and this one ends.
class ProcessControlPoint : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::ProcessControlPoint";
  CmdBase* Clone() const override { return new ProcessControlPoint(); }
  bool Process(CmdDispatcherBase* dispatcher) override;
  // "BaseClass<CmdBase>(*this)", "m_newCombatantID", "m_oldCombatantID", "m_bFirstRun",
  // "m_isMinus", "m_pointID", "m_lastTime", "m_captureTime", "m_endTime", "m_isEnd",
  // "m_newFlagTexture", "m_oldFlagTexture".
  void Serialize(kv::Archive& ar) override;

  int32_t m_newCombatantID = -1;  // the capturer, -1: the point is being neutralised
  int32_t m_oldCombatantID = -1;  // the owner
  bool m_bFirstRun = true;
  bool m_isMinus = false;
  int32_t m_pointID = -1;
  float m_lastTime = 0.0f;     // game time of the previous step, s
  float m_captureTime = 0.0f;  // seconds a full capture takes; not above 0: done in the first step
  std::u16string m_newFlagTexture;
  std::u16string m_oldFlagTexture;
  float m_isEnd = 0.0f;   // 1 once the ring is full or empty (a float in the saved form)
  float m_endTime = 0.0f;  // game time after which the flag settles, s
};

// Fades a point's highlight (channel 1 of its entity, the newest request wins) on real time:
// mode 1 out over 3.0 s, 2 in over 0.7 s, 3 in while a capture runs and then to the point's
// selected state; any other mode ends at once. A request of mode 1 or 2 while a capture runs is
// dropped, the selected state it asks for kept.
class SelectionControlPoint : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::SelectionControlPoint";
  static constexpr int32_t kModeOut = 1;
  static constexpr int32_t kModeIn = 2;
  static constexpr int32_t kModeCapture = 3;
  SelectionControlPoint() = default;
  SelectionControlPoint(int32_t mode, int32_t point) : m_mode(mode), m_pointID(point) {}
  bool Process(CmdDispatcherBase* dispatcher) override;
  // "BaseClass<CmdBase>(*this)", "m_mode", "m_pointID", "m_lastTime", "m_isFirstRun".
  void Serialize(kv::Archive& ar) override;

  int32_t m_mode = 0;
  int32_t m_pointID = -1;
  float m_lastTime = 0.0f;  // real time of the previous step, s
  bool m_isFirstRun = true;
};

}  // namespace dsp::cmd
