#include "Transport/Transport.h"

#include "Events/kvEventManager.h"
#include "Log/kvLog.h"
#include "Subsystem/SubsystemRegistry.h"
#include "System/Clock.h"
#include "Transport/TransportSettings.h"
#include "Transport/hrxNetLayerLoopback.h"

namespace app {

Transport::~Transport() { Stop(); }

bool Transport::Initialize() {
  // The application main process and the online engine join the prerequisites once they exist.
  if (!kv::SubsystemRegistry::Require(this, kv::kvEventManager::Instance(),
                                      "app::Transport::Initialize", "kvEventManager")) {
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
  platform::SleepMilliseconds(kTickSleepMs);
}

}  // namespace app
