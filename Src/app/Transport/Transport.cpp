#include "app/Transport/Transport.h"

#include "zorez/Events/kvEventManager.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "platform/System/Clock.h"
#include "app/Main/MainProcess.h"
#include "app/Transport/OnlineWork.h"
#include "app/Transport/TransportSettings.h"
#include "app/Transport/hrxNetLayerLoopback.h"

namespace app {

Transport::~Transport() { Stop(); }

bool Transport::Initialize() {
  constexpr const char* kMethod = "app::Transport::Initialize";
  if (!kv::SubsystemRegistry::Require(this, kv::kvEventManager::Instance(), kMethod, "kvEventManager") ||
      !kv::SubsystemRegistry::Require(this, MainProcess::Instance(), kMethod, "app::MainProcess")) {
    return false;
  }
  // The online engine lives in a layer above; it is the one implementation of OnlineWork.
  m_onlineWork = kv::SubsystemRegistry::Require<OnlineWork>(this, kMethod);
  if (m_onlineWork == nullptr) return false;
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
  m_onlineWork = nullptr;
  return true;
}

void Transport::Tick() {
  hrxTransport::Tick();
  if (m_onlineWork != nullptr) m_onlineWork->Think();
  platform::SleepMilliseconds(kTickSleepMs);
}

}  // namespace app
