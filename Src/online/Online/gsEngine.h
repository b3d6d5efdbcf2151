#pragma once
// gs::Engine: the online engine ("gs::Engine") that the transport thread ticks and whose net
// layers carry remote play. Its online services, job processors and net layers arrive with online
// play; until then it has no work, and the transport carries sessions in process only.
// The transport, a layer below, reaches it as app::OnlineWork through the subsystem registry.
// Rules: Initialize and Shutdown on the main thread; Think on the transport thread.
#include "app/Transport/OnlineWork.h"
#include "zorez/Subsystem/Subsystem.h"

namespace gs {

class Engine : public kv::SubsystemImpl<Engine>, public app::OnlineWork {
 public:
  static constexpr const char* kTypeName = "gs::Engine";
  // Prerequisites: app::Profile, the event manager, app::HttpClient.
  bool Initialize() override;
  // The online engine's per-tick work (none yet); the transport thread runs it every turn while
  // the transport, which depends on this engine, is active.
  void Think() override {}
};

}  // namespace gs
