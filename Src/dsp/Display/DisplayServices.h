#pragma once
// The display command dispatcher ("dsp::CmdDispatcher"), which start-up creates beside the graphics
// back end (dsp/Display/CrvInterfaceGraphic.h) and which runs the display commands once per
// frame. The display entities and the drawing arrive with the display layer; until then the
// dispatcher runs and deletes commands and has no entities to destroy. The engine start, a layer
// below, reaches the dispatcher as app::DisplayDispatcher; display commands and the logic as
// dsp::CmdDispatcherBase.
// Rules: main thread only, except the graphics back-end pointer (dsp/Commands/CmdDispatcherBase.h).
#include <cstdint>

#include "app/Engine/DisplayDispatcher.h"
#include "dsp/Commands/CmdBase.h"
#include "dsp/Commands/CmdDispatcherBase.h"
#include "dsp/Commands/InterfaceGraphic.h"
#include "dsp/Display/HeadlessBattleReport.h"
#include "zorez/Subsystem/Subsystem.h"

namespace dsp {

class CmdDispatcher : public kv::SubsystemImpl<CmdDispatcher>,
                      public app::DisplayDispatcher,
                      public CmdDispatcherBase {
 public:
  static constexpr const char* kTypeName = "dsp::CmdDispatcher";

  CmdDispatcher();
  // Deletes the commands still pending.
  ~CmdDispatcher() override;

  // Prerequisites: the application main process, then the graphics back end. Clears the graphics
  // pointer and enters the dispatcher's update into the main process's frames.
  bool Initialize() override;
  // Removes the frame step, deletes the pending and the queued commands, destroys the entities and
  // clears the graphics pointer. True.
  bool Shutdown() override;
  // One frame: a pass over the commands, and a second pass when a command destroyed the entities
  // (it discards everything queued meanwhile).
  void Update() override;
  // Pushes a dsp::cmd::MemInfo with the interval onto the command queue.
  void QueueMemoryReport(float intervalSeconds) override;
  // One pass: takes the whole queue, merges it into the pending commands (new bucket-0 commands
  // before the first pending bucket-1 command, new bucket-1 commands last) and gives each pending
  // command one Process step; a finished one is deleted at once. While processing is disabled
  // (after DestroyEntities) every command the pass reaches is deleted unprocessed. Not reentrant.
  void ProcessCommands();

  // Disables command processing for the rest of this frame's passes; the entity tables arrive with
  // the display layer.
  void DestroyEntities() override;
  // The registered graphics back end, or null.
  void AttachGraphics() override;
  // No command pending and none queued.
  bool IsIdle() const override;

  // True when no command is pending.
  bool IsEmpty() const { return m_Head.m_pNext == nullptr; }
  // Number of pending commands.
  uint32_t GetCommandCount() const { return m_CmdCount; }

 private:
  // Inserts the command before `before` (null: at the end of the pending list).
  void InsertBefore(CmdBase* command, CmdBase* before);
  // Unlinks the command from the pending list and deletes it.
  void Discard(CmdBase* command);
  void DeletePending();

  // Sentinel of the pending list; m_pTail is its last command (the sentinel when empty).
  CmdBase m_Head;
  CmdBase* m_pTail = &m_Head;
  uint32_t m_CmdCount = 0;
  bool m_bDisableCmdProcessing = false;
  bool m_bInPass = false;
  // Until the display exists: the battle's course in the log and on the terminal.
  HeadlessBattleReport m_report;
};

}  // namespace dsp
