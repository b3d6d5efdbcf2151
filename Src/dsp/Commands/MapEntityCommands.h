#pragma once
// The display commands of map entities besides weapon hits: an entity's destruction
// (dsp::cmd::DestroyMapEntity), line segments shown over the ground (dsp::cmd::ShowMapEntities) and
// infantry jumping over an obstacle (dsp::cmd::JumpInfantry). The display side runs them.
#include <cstdint>
#include <list>
#include <vector>

#include "dsp/Commands/UnitCommands.h"

namespace crv {
class crvWireframe;
}  // namespace crv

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
  static constexpr uint32_t kNever = 2147483647u;

  CmdBase* Clone() const override { return new DestroyMapEntity(); }
  bool Process(CmdDispatcherBase* dispatcher) override;
  void Interrupt(int32_t /*channel*/) override {}
  // "BaseClass<DestroyBase>(*this)", "m_Phase", "m_InitialTime", "m_entityProperties",
  // "m_createCmdTime".
  void Serialize(kv::Archive& ar) override;

  int32_t m_Phase = 0;
  uint32_t m_InitialTime = kNever;               // engine game time in ms at which the current wait began
  uint32_t m_createCmdTime = CreationTimeNow();  // engine game time in ms at construction; saved, so the
                                                 // wait for the entity counts from the first creation
  int32_t m_entityProperties = 0;

 private:
  static uint32_t CreationTimeNow();
};

// Coloured line segments over the ground, shown as engine wireframes until the next such command
// draws its own. Only the command factory makes it (a saved display queue, a tool). The class keeps
// the count of commands that drew and the wireframes on screen, one per drawn segment; the display
// layer, which sits above the engine, installs the operations that release them all and that carry
// them through an archive (dsp/Units/MapEntitySteps.cpp).
class ShowMapEntities : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::ShowMapEntities";
  // The local counter of a command that has not drawn (-2 as a signed value).
  static constexpr uint32_t kNotDrawn = 4294967294u;
  // A segment in logic map coordinates: (x1, y1) to (x2, y2).
  struct LineSegment {
    static constexpr const char* kTypeName = "class common::LineSegmentT<float>";
    float x1 = 0.0f;
    float y1 = 0.0f;
    float x2 = 0.0f;
    float y2 = 0.0f;
    // The four values, unnamed.
    void Serialize(kv::Archive& ar);
  };
  struct StSegmentInfo {
    static constexpr const char* kTypeName = "struct dsp::cmd::ShowMapEntities::StSegmentInfo";
    uint32_t dwColor = 0;
    LineSegment logicSegment;
    // "dwColor", "logicSegment", then the class-wide "s_listFrames" and
    // "s_nGlobalShowMapEntitiesCommandCounter": every segment carries them, and loading each one
    // sets them again.
    void Serialize(kv::Archive& ar);
  };
  using FramesClearer = void (*)();
  using FramesArchiver = void (*)(kv::Archive& ar);

  // The current display's wireframes go with it.
  ~ShowMapEntities() override;
  bool Process(CmdDispatcherBase* dispatcher) override;
  CmdBase* Clone() const override { return new ShowMapEntities(); }
  // "BaseClass<CmdBase>(*this)", "m_listSegmentsInfo", "m_nLocalCommandCounter".
  void Serialize(kv::Archive& ar) override;

  // The display layer's release of every wireframe of s_listFrames (the list emptied) and its
  // archive form of the list: a count, then each wireframe as an owned engine object with its
  // class name, one of another class coming back as a null entry. Installed at start-up.
  static void SetFrameOperations(FramesClearer clear, FramesArchiver archive);
  static void ClearFrames();

  // Commands that have drawn, of the whole process.
  static uint32_t s_nGlobalShowMapEntitiesCommandCounter;
  // The wireframes on screen, one per segment of the current display, owned by the class (one
  // reference each); null entries come from a load.
  static std::vector<crv::crvWireframe*> s_listFrames;

  std::list<StSegmentInfo> m_listSegmentsInfo;       // still to draw; emptied when drawn
  uint32_t m_nLocalCommandCounter = kNotDrawn;       // the global counter when this command drew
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
