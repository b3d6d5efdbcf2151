#pragma once
// The display commands of map entities besides weapon hits: an entity's destruction
// (dsp::cmd::DestroyMapEntity), line segments shown over the ground (dsp::cmd::ShowMapEntities) and
// infantry jumping over an obstacle (dsp::cmd::JumpInfantry). The display side runs them.
#include <cstdint>
#include <list>

#include "dsp/Commands/UnitCommands.h"

namespace dsp::cmd {

// A map entity was destroyed: its id, the push that throws its pieces and its property word. By
// its properties the item is thrown through the physics simulation (4), felled (2, which wins) or
// shown in two damage stages; at the end its record goes and the item is released to the back end,
// which keeps its geometry. Its steps are the dispatcher's (dsp/Units/MapEntitySteps.cpp).
class DestroyMapEntity : public DestroyBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::DestroyMapEntity";
  // The phases: 0 start, 10 and 11 thrown, 20 felled, 30 to 33 the damage stages.
  static constexpr int32_t kPhaseThrow = 10;
  static constexpr int32_t kPhaseThrown = 11;
  static constexpr int32_t kPhaseFell = 20;
  static constexpr int32_t kPhaseDestroy = 30;
  static constexpr int32_t kPropertyThrown = 4;
  static constexpr int32_t kPropertyFelled = 2;
  static constexpr int32_t kNever = 2147483647;

  CmdBase* Clone() const override { return new DestroyMapEntity(); }
  bool Process(CmdDispatcherBase* dispatcher) override;
  void Interrupt(int32_t /*channel*/) override {}
  // "BaseClass<DestroyBase>(*this)", "m_Phase", "m_InitialTime", "m_entityProperties",
  // "m_createCmdTime".
  void Serialize(kv::Archive& ar) override;

  int32_t m_Phase = 0;
  int32_t m_InitialTime = kNever;                // game time in ms at which the current wait began
  int32_t m_createCmdTime = CreationTimeNow();   // game time in ms at construction
  uint32_t m_entityProperties = 0;

 private:
  static int32_t CreationTimeNow();
};

// Coloured line segments over the ground, shown as engine wireframes until the next such command
// draws its own. Only the command factory makes it (a saved display queue, a tool). The class keeps
// the count of commands that drew; the wireframes themselves belong to the display layer, which
// installs the operation that removes them all (dsp/Units/MapEntitySteps.cpp).
class ShowMapEntities : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::ShowMapEntities";
  struct StSegmentInfo {
    uint32_t dwColor = 0;
    float logicSegment[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // logic x1, y1, x2, y2
    // "dwColor", "logicSegment", "s_listFrames", "s_nGlobalShowMapEntitiesCommandCounter".
    void Serialize(kv::Archive& ar);
  };
  using FramesClearer = void (*)();
  using FramesCounter = int32_t (*)();

  // The current display's wireframes go with it.
  ~ShowMapEntities() override;
  bool Process(CmdDispatcherBase* dispatcher) override;
  CmdBase* Clone() const override { return new ShowMapEntities(); }
  // "BaseClass<CmdBase>(*this)", "m_listSegmentsInfo", "m_nLocalCommandCounter".
  void Serialize(kv::Archive& ar) override;

  // The display layer's removal of every shown wireframe and its count of them (null: none shown).
  // Installed while the logic thread does not run.
  static void SetFrameOperations(FramesClearer clear, FramesCounter count);
  static void ClearFrames();
  static int32_t s_nGlobalShowMapEntitiesCommandCounter;

  std::list<StSegmentInfo> m_listSegmentsInfo;
  int32_t m_nLocalCommandCounter = -2;  // the global counter when this command drew; -2 not yet
};

// An infantry unit jumps over an obstacle at a game time.
class JumpInfantry : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::JumpInfantry";
  // The default time: never reached, so a command the logic did not fill never jumps.
  static constexpr float kNever = 1e20f;
  CmdBase* Clone() const override { return new JumpInfantry(); }
  // The dispatcher's step (dsp/Commands/CmdDispatcherBase.h).
  bool Process(CmdDispatcherBase* dispatcher) override;
  // Losing the unit's channel ends the command at its next step.
  void Interrupt(int32_t) override { m_logicalID = -1; }
  // "BaseClass<CmdBase>(*this)", "m_currentAnimation", "m_logicalID", "m_time".
  void Serialize(kv::Archive& ar) override;

  int32_t m_currentAnimation = -1;  // saved; the display does not read it
  int32_t m_logicalID = -1;
  float m_time = kNever;            // game time in seconds at which the unit passes the obstacle
};

}  // namespace dsp::cmd
