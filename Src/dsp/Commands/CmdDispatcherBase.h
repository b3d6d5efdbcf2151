#pragma once
// dsp::CmdDispatcherBase: what display commands and the logic reach of the display command
// dispatcher ("dsp::CmdDispatcher"), which lives in the display layer above. The dispatcher
// implements it; the logic finds it through SubsystemRegistry::Find<CmdDispatcherBase>().
// Rules: main thread, except the graphics back-end pointer, which the logic thread attaches when
// it starts and detaches when it ends while commands read it on the main thread.
#include <atomic>

namespace dsp {

class InterfaceGraphic;

class CmdDispatcherBase {
 public:
  // The registry name of the dispatcher.
  static constexpr const char* kTypeName = "dsp::CmdDispatcher";

  virtual ~CmdDispatcherBase() = default;

  // Deletes every display entity and discards the commands of the running pass unprocessed.
  virtual void DestroyEntities() = 0;
  // Points the graphics back-end pointer at the registered graphics back end (null when there is
  // none). Called by the logic thread when it starts.
  virtual void AttachGraphics() = 0;
  // True when the dispatcher has no command left to run, pending or queued. Read while the main
  // thread is parked (a game restart waits for it).
  virtual bool IsIdle() const = 0;
  // Clears the graphics back-end pointer. Called by the logic thread when it ends.
  void DetachGraphics() { m_pGraphics.store(nullptr, std::memory_order_release); }
  // The graphics back end display commands draw through: set only while the logic thread runs.
  InterfaceGraphic* GetGraphics() const { return m_pGraphics.load(std::memory_order_acquire); }

 protected:
  std::atomic<InterfaceGraphic*> m_pGraphics{nullptr};
};

}  // namespace dsp
