#pragma once
// app::DisplayDispatcher: the display command dispatcher ("dsp::CmdDispatcher") as the engine
// start sees it. The dispatcher lives in the display layer above and runs commands against the
// engine's items, so the engine start records it as the engine's dependant (shut down first); it
// implements this interface and is found through SubsystemRegistry::Find<DisplayDispatcher>.
// Rules: main thread only (QueueMemoryReport: any thread, it only queues).

namespace app {

class DisplayDispatcher {
 public:
  // The registry name of the display command dispatcher.
  static constexpr const char* kTypeName = "dsp::CmdDispatcher";

  virtual ~DisplayDispatcher() = default;
  // Runs the display commands the logic has queued; once per frame, from the main process's
  // frame steps.
  virtual void Update() = 0;
  // Queues the memory report command: the allocator report every intervalSeconds (once when not
  // above 0) and the heap report every frame until then (the console's "meminfo").
  virtual void QueueMemoryReport(float intervalSeconds) = 0;
};

}  // namespace app
