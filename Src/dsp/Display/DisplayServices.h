#pragma once
// The display layer's services that start-up creates: the graphics back end
// ("dsp::InterfaceGraphic", implemented over the engine by dsp::CrvInterfaceGraphic) and the
// display command dispatcher ("dsp::CmdDispatcher"), which runs the logic's display commands
// once per frame. The commands and the drawing arrive with the display layer; until then the
// dispatcher's queue is always empty. The engine start, a layer below, reaches the dispatcher as
// app::DisplayDispatcher.
// Rules: main thread only.
#include "app/Engine/DisplayDispatcher.h"
#include "zorez/Subsystem/Subsystem.h"

namespace dsp {

class InterfaceGraphic : public kv::SubsystemImpl<InterfaceGraphic> {
 public:
  static constexpr const char* kTypeName = "dsp::InterfaceGraphic";
  // Prerequisite: the application main process.
  bool Initialize() override;
};

// The engine's back end.
class CrvInterfaceGraphic : public InterfaceGraphic {};

class CmdDispatcher : public kv::SubsystemImpl<CmdDispatcher>, public app::DisplayDispatcher {
 public:
  static constexpr const char* kTypeName = "dsp::CmdDispatcher";
  // Prerequisites: the application main process, then the graphics back end. Enters the
  // dispatcher's update into the main process's frames.
  bool Initialize() override;
  // Removes the frame step. True.
  bool Shutdown() override;
  // Runs the queued display commands; none exist until the display layer brings them.
  void Update() override {}
};

}  // namespace dsp
