#pragma once
// app::Transport: the application's one transport, a subsystem with a thread of its own.
// Activation registers the loopback layer (layer id 0, so it is asked first about every URI) and
// starts the transport thread, which polls the net layers, runs the events and interprocess
// commands queued for it and sleeps 10 ms per turn. Shutdown stops the thread and waits for it.
//
// Rules: Initialize and Shutdown run on the main thread, called by the subsystem registry; Tick
// runs only on the transport thread. It registers as "hrxTransport" (hrxTransport::Instance()).
// The online engine lives in a layer above: the transport reaches it through app::OnlineWork.
#include "app/Transport/hrxTransport.h"

namespace app {

class OnlineWork;

class Transport : public hrxTransport {
 public:
  // Milliseconds the transport thread sleeps at the end of every turn.
  static constexpr uint32_t kTickSleepMs = 10;

  Transport() = default;
  // Stops the thread if Shutdown has not, before the transport's tables go.
  ~Transport() override;

  // Boots the event manager, the application main process and the online engine (found as
  // app::OnlineWork), takes the settings from the settings store (TransportSettings.h), registers
  // the loopback layer and starts the thread. False, with a log record, when a prerequisite
  // fails, and false when the layer or the thread cannot start.
  bool Initialize() override;
  // Stops the thread and waits for it to end; always true.
  bool Shutdown() override;

  bool OnThreadInit() override { return true; }
  void OnThreadExit() override {}
  // One turn: the layers and the queued events and commands (hrxTransport::Tick), then the online
  // engine's Think outside the transport lock, then the sleep.
  void Tick() override;

 private:
  // The online engine, set by Initialize before the thread starts and cleared by Shutdown after
  // it ended.
  OnlineWork* m_onlineWork = nullptr;
};

}  // namespace app
