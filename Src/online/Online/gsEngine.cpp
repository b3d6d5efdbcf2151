#include "Online/gsEngine.h"

#include "Events/kvEventManager.h"
#include "Http/HttpClient.h"
#include "Profile/Profile.h"
#include "Subsystem/SubsystemRegistry.h"

namespace gs {

bool Engine::Initialize() {
  constexpr const char* kMethod = "gs::Engine::Initialize";
  return kv::SubsystemRegistry::Require(this, app::Profile::Instance(), kMethod, "app::Profile") &&
         kv::SubsystemRegistry::Require(this, kv::kvEventManager::Instance(), kMethod, "kvEventManager") &&
         kv::SubsystemRegistry::Require(this, app::HttpClient::Instance(), kMethod, "app::HttpClient");
}

}  // namespace gs
