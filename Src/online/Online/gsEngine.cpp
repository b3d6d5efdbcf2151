#include "online/Online/gsEngine.h"

#include <string_view>

#include "zorez/Events/kvEventManager.h"
#include "app/Http/HttpClient.h"
#include "app/Profile/Profile.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace gs {

static_assert(std::string_view(Engine::kTypeName) == app::OnlineWork::kTypeName,
              "the transport finds the online engine under the name of its interface");
static_assert(std::string_view(Engine::kTypeName) == app::OnlineSession::kTypeName,
              "the logic finds the online engine under the name of its interface");

bool Engine::Initialize() {
  constexpr const char* kMethod = "gs::Engine::Initialize";
  return kv::SubsystemRegistry::Require(this, app::Profile::Instance(), kMethod, "app::Profile") &&
         kv::SubsystemRegistry::Require(this, kv::kvEventManager::Instance(), kMethod, "kvEventManager") &&
         kv::SubsystemRegistry::Require(this, app::HttpClient::Instance(), kMethod, "app::HttpClient");
}

int32_t Engine::GetMode() const {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  return m_mode;
}

void Engine::SetMode(int32_t mode) {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  m_mode = mode;
}

kv::kvString Engine::GetUniqueId() const {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  return m_uniqueId;
}

void Engine::SetUniqueId(const kv::kvString& uid) {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  m_uniqueId = uid;
}

}  // namespace gs
