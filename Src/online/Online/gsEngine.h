#pragma once
// gs::Engine: the online engine ("gs::Engine") that the transport thread ticks and whose net
// layers carry remote play. Its online services, job processors and net layers arrive with online
// play; until then it has no work, and the transport carries sessions in process only.
// Rules: Initialize and Shutdown on the main thread; Think on the transport thread.
#include "zorez/Subsystem/Subsystem.h"

namespace gs {

class Engine : public kv::SubsystemImpl<Engine> {
 public:
  static constexpr const char* kTypeName = "gs::Engine";
  // Prerequisites: app::Profile, the event manager, app::HttpClient.
  // Also hands Think to the transport thread's turn.
  bool Initialize() override;
  // Takes Think off the transport thread's turn (the transport, which depends on this engine, has
  // stopped its thread by now).
  bool Shutdown() override;
  // The online engine's per-tick work (none yet); the transport thread runs it every turn.
  void Think() {}
};

}  // namespace gs
