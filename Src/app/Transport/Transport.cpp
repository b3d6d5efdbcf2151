#include "app/Transport/Transport.h"

#include <atomic>

#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "platform/System/Clock.h"
#include "app/Transport/TransportSettings.h"
#include "app/Transport/hrxNetLayerLoopback.h"

namespace app {
namespace {

std::atomic<Transport::OnlineWork> g_onlineWork{nullptr};

}  // namespace

void Transport::SetOnlineWork(OnlineWork work) { g_onlineWork.store(work); }

Transport::~Transport() { Stop(); }

bool Transport::Initialize() {
  // The main process and the online engine are reached by their registered names: the online
  // engine lives in a layer above, and so the transport can be tested without either.
  constexpr const char* kMethod = "app::Transport::Initialize";
  if (!kv::SubsystemRegistry::Require(this, kv::kvEventManager::Instance(), kMethod, "kvEventManager") ||
      !kv::SubsystemRegistry::Require(this, kv::SubsystemRegistry::Find("app::MainProcess"), kMethod,
                                      "app::MainProcess") ||
      !kv::SubsystemRegistry::Require(this, kv::SubsystemRegistry::Find("gs::Engine"), kMethod, "gs::Engine")) {
    return false;
  }
  SetSettings(ReadTransportSettings());
  auto* loopback = new hrxNetLayerLoopback();
  if (loopback->Register() == -1) {
    delete loopback;
    return false;
  }
  // From here on the layer belongs to the transport, which deletes it when it goes.
  return StartThread();
}

bool Transport::Shutdown() {
  Stop();
  return true;
}

void Transport::Tick() {
  hrxTransport::Tick();
  if (const OnlineWork work = g_onlineWork.load()) work();
  platform::SleepMilliseconds(kTickSleepMs);
}

}  // namespace app
