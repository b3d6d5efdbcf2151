// The kit's web-services part: logins answered by the hub's presence face (or "not available"
// without a hub), kept pending until WebServicesThink runs their completions.
#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/GameSpy/PresenceHub.h"
#include "platform/GameSpy/ServiceHub.h"
#include "platform/GameSpy/WebServices.h"

namespace platform::gamespy {

namespace {

struct PendingLogin {
  WebLoginId id = 0;
  int32_t httpResult = 0;
  WebLoginReply reply;
  WebLoginCallback done = nullptr;
  void* context = nullptr;
};

std::mutex g_lock;
std::vector<PendingLogin> g_pending;
WebLoginId g_nextId = 1;

bool Missing(const char16_t* text) { return text == nullptr || *text == u'\0'; }

}  // namespace

int32_t WebServicesLogin(int32_t /*partner*/, int32_t /*nameSpace*/, const char16_t* nick, const char16_t* email,
                         const char16_t* password, const char16_t* /*extra*/, WebLoginCallback done, void* context,
                         WebLoginId* id) {
  if (id == nullptr) return kWebLoginInvalidParameters;
  *id = 0;
  ServiceHub* hub = InstalledServiceHub();
  if (hub == nullptr) return kWebLoginNotAvailable;
  if (Missing(nick) || Missing(email) || Missing(password)) return kWebLoginInvalidParameters;
  PendingLogin login;
  login.reply = hub->Presence().WebLogin(nick, email, password, &login.httpResult);
  login.done = done;
  login.context = context;
  std::lock_guard<std::mutex> hold(g_lock);
  login.id = g_nextId++;
  if (g_nextId == 0) g_nextId = 1;
  *id = login.id;
  g_pending.push_back(login);
  return kWebLoginSuccess;
}

void WebServicesCancel(WebLoginId id) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_pending.erase(std::remove_if(g_pending.begin(), g_pending.end(),
                                 [id](const PendingLogin& login) { return login.id == id; }),
                  g_pending.end());
}

void WebServicesThink() {
  // One at a time, each taken under the lock, so that a completion that withdraws another login
  // (its wrapper goes) keeps that one from running.
  size_t count = 0;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    count = g_pending.size();
  }
  for (size_t i = 0; i < count; ++i) {
    PendingLogin login;
    {
      std::lock_guard<std::mutex> hold(g_lock);
      if (g_pending.empty()) return;
      login = g_pending.front();
      g_pending.erase(g_pending.begin());
    }
    if (login.done != nullptr) login.done(login.httpResult, login.reply, login.context);
  }
}

int32_t WebServicesCheckCertificate(const WebCertificate& certificate) {
  return InstalledServiceHub() != nullptr && certificate == PresenceHub::IssuedCertificate() ? 1 : 0;
}

}  // namespace platform::gamespy
