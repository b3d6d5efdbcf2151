#pragma once
// gs::Engine: the online engine ("gs::Engine") that the transport thread ticks and whose net
// layers carry remote play. Its online services, job processors and net layers arrive with online
// play; until then it has no work, and the transport carries sessions in process only.
// The transport, a layer below, reaches it as app::OnlineWork through the subsystem registry.
// Rules: Initialize and Shutdown on the main thread; Think on the transport thread.
#include "app/Transport/OnlineSession.h"
#include "app/Transport/OnlineWork.h"
#include "online/Online/gsStatService.h"
#include "zorez/Subsystem/Subsystem.h"

namespace gs {

class Engine : public kv::SubsystemImpl<Engine>, public app::OnlineWork, public app::OnlineSession {
 public:
  static constexpr const char* kTypeName = "gs::Engine";
  // Prerequisites: app::Profile, the event manager, app::HttpClient.
  bool Initialize() override;
  // The online engine's per-tick work (none yet); the transport thread runs it every turn while
  // the transport, which depends on this engine, is active.
  void Think() override {}

  // The online mode (0 off, 1 LAN, 2 Internet), the local player's unique id and the lock; the
  // lobby sets them once online play exists.
  int32_t GetMode() const override;
  void SetMode(int32_t mode) override;
  kv::kvString GetUniqueId() const override;
  void SetUniqueId(const kv::kvString& uid);
  std::recursive_mutex& GetLock() override { return m_lock; }
  app::CombatStatistics* GetStatistics() override { return &m_statistics; }
  StatService& GetStatService() { return m_statistics; }

 private:
  mutable std::recursive_mutex m_lock;
  int32_t m_mode = kModeOff;
  kv::kvString m_uniqueId;
  StatService m_statistics;
};

}  // namespace gs
