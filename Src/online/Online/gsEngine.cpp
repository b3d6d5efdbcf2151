#include "online/Online/gsEngine.h"

#include <string_view>

#include "zorez/Events/kvEventManager.h"
#include "app/Http/HttpClient.h"
#include "app/Profile/Profile.h"
#include "zorez/Log/kvLog.h"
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

Engine::Engine() = default;

// The wrappers go before the lock they may still be waiting on.
Engine::~Engine() {
  m_sb.reset();
  m_qr.reset();
}

int32_t Engine::GetMode() const {
  LocableGuard hold(&Self(), true);
  return m_mode;
}

bool Engine::SetMode(int32_t mode) {
  LocableGuard hold(this, true);
  if (mode != kModeOff) {
    // The LAN and Internet modes run on net layers that online play brings.
    kv::kvLog::Error(u"gs::Engine::SetMode: online play is not available");
    return false;
  }
  EnterMode(mode);
  return true;
}

void Engine::EnterMode(int32_t mode) {
  LocableGuard hold(this, true);
  if (mode == m_mode) return;
  m_sb.reset();
  m_qr.reset();
  m_mode = mode;
}

QRWrapper* Engine::GetQRWrapper() {
  LocableGuard hold(this, true);
  if (m_qr == nullptr) m_qr = MakeQRWrapper();
  return m_qr.get();
}

SBWrapper* Engine::GetSBWrapper() {
  LocableGuard hold(this, true);
  if (m_sb == nullptr) m_sb = MakeSBWrapper();
  return m_sb.get();
}

std::unique_ptr<QRWrapper> Engine::MakeQRWrapper() { return std::make_unique<QRWrapper>(); }

std::unique_ptr<SBWrapper> Engine::MakeSBWrapper() { return std::make_unique<SBWrapper>(); }

kv::kvString Engine::GetUniqueId() const {
  std::lock_guard<std::mutex> hold(m_uniqueIdLock);
  return m_uniqueId;
}

void Engine::SetUniqueId(const kv::kvString& uid) {
  LocableGuard engine(this, true);
  std::lock_guard<std::mutex> hold(m_uniqueIdLock);
  m_uniqueId = uid;
}

}  // namespace gs
