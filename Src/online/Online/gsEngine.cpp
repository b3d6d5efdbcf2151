#include "online/Online/gsEngine.h"

#include "zorez/Events/kvEventManager.h"
#include "app/Http/HttpClient.h"
#include "app/Profile/Profile.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "app/Transport/Transport.h"

namespace gs {

namespace {

// The transport thread's share of the online engine: its Think, while the engine exists.
void RunThink() {
  if (Engine* engine = Engine::Instance()) engine->Think();
}

}  // namespace

bool Engine::Initialize() {
  constexpr const char* kMethod = "gs::Engine::Initialize";
  if (!kv::SubsystemRegistry::Require(this, app::Profile::Instance(), kMethod, "app::Profile") ||
      !kv::SubsystemRegistry::Require(this, kv::kvEventManager::Instance(), kMethod, "kvEventManager") ||
      !kv::SubsystemRegistry::Require(this, app::HttpClient::Instance(), kMethod, "app::HttpClient")) {
    return false;
  }
  app::Transport::SetOnlineWork(&RunThink);
  return true;
}

bool Engine::Shutdown() {
  app::Transport::SetOnlineWork(nullptr);
  return true;
}

}  // namespace gs
