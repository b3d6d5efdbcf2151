#pragma once
// gs::Engine: the online engine ("gs::Engine") that the transport thread ticks and whose net
// layers carry remote play. Its online services, job processors and net layers arrive with online
// play; until then it has no work, the transport carries sessions in process only, and only the
// off mode can be entered. The query-and-report and server-browser wrappers are made on first
// request and kept until the mode changes or the engine goes.
// The transport, a layer below, reaches it as app::OnlineWork through the subsystem registry.
// Rules: Initialize and Shutdown on the main thread; Think on the transport thread.
#include <memory>
#include <mutex>

#include "app/Transport/OnlineSession.h"
#include "app/Transport/OnlineWork.h"
#include "app/Process/gsLocable.h"
#include "online/Online/gsQRWrapper.h"
#include "online/Online/gsSBWrapper.h"
#include "online/Statistics/gsStatService.h"
#include "zorez/Subsystem/Subsystem.h"

namespace gs {

class Engine : public kv::SubsystemImpl<Engine>,
               public app::OnlineWork,
               public app::OnlineSession,
               public Locable {
 public:
  Engine();
  ~Engine() override;

  static constexpr const char* kTypeName = "gs::Engine";
  // Prerequisites: app::Profile, the event manager, app::HttpClient.
  bool Initialize() override;
  // The online engine's per-tick work (none yet); the transport thread runs it every turn while
  // the transport, which depends on this engine, is active.
  void Think() override {}

  // The online mode (0 off, 1 LAN, 2 Internet). Switching tears down the wrappers of the old
  // mode. The off mode always succeeds; the LAN and Internet modes need the net layers of online
  // play and answer false ("gs::Engine::SetMode: online play is not available") until they exist.
  int32_t GetMode() const override;
  bool SetMode(int32_t mode) override;
  // The local player's unique id; the lobby sets it once online play exists. Read without the
  // engine's lock (the transport's callbacks ask for it inside the transport lock, which comes
  // after the engine's), under a lock of its own that guards nothing else.
  kv::kvString GetUniqueId() const override;
  void SetUniqueId(const kv::kvString& uid);
  // The engine's lock (the Locable part).
  std::recursive_mutex& GetLock() override { return Section(); }
  // The wrappers, made on first request under the engine's lock; never null.
  QRWrapper* GetQRWrapper();
  SBWrapper* GetSBWrapper();
  app::CombatStatistics* GetStatistics() override { return &m_statistics; }
  StatService& GetStatService() { return m_statistics; }

 protected:
  // The wrappers' makers, called once per slot by the getters.
  virtual std::unique_ptr<QRWrapper> MakeQRWrapper();
  virtual std::unique_ptr<SBWrapper> MakeSBWrapper();
  // Records the mode and, when it changes, deletes the wrappers of the old one.
  void EnterMode(int32_t mode);

 private:
  Locable& Self() const { return const_cast<Engine&>(*this); }

  int32_t m_mode = kModeOff;
  std::unique_ptr<QRWrapper> m_qr;
  std::unique_ptr<SBWrapper> m_sb;
  mutable std::mutex m_uniqueIdLock;
  kv::kvString m_uniqueId;
  StatService m_statistics;
};

}  // namespace gs
