/*
 * Turns a picture path into a flat cache name, then shows the cached file or starts a download
 * behind a wait frame. SetImage calls StartDownload, which records the request in m_pending; the
 * completion event leads to OnRequestDone, which checks the answer, writes the cache file and
 * switches the sprite to it. Several downloads may run at once, and m_currentRequest and m_state
 * together decide which one may still change the picture.
 */
#include "ui/Screens/UIHttpSprite.h"

#include <cstring>
#include <string>

#include "app/Http/HttpClient.h"
#include "ui/Screens/UIDialogs.h"
#include "ui/Screens/UIUserFiles.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Settings/kvEnvironmentVariables.h"
#include "zorez/Stream/kvStream.h"

namespace {

// The cache folder as a real folder, made when missing; false without it.
bool CacheFolderReady() {
  kv::kvResourceManager* resources = kv::kvResourceManager::Instance();
  kv::kvString real;
  return resources != nullptr && resources->GetMountedFolder(kv::kvString(UIHttpSprite::kCacheFolder), real, true);
}

kv::kvString CachePath(const kv::kvString& name) { return kv::kvString(UIHttpSprite::kCacheFolder) + u"/" + name; }

// Compares the first six characters without regard to ASCII case: "Image/PNG" passes, "text/html"
// fails at its first letter.
bool IsImageType(const kv::kvString& type) {
  constexpr std::u16string_view kImage = u"image/";
  if (type.size() < kImage.size()) return false;
  for (size_t i = 0; i < kImage.size(); ++i) {
    char16_t c = type[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != kImage[i]) return false;
  }
  return true;
}

}  // namespace

UIHttpSprite::UIHttpSprite(kv::XWin* parent, const kv::kvString& name) : kv::XSprite(parent, name) {}

UIHttpSprite::~UIHttpSprite() {
  // Each request was sent with this sprite as its receiver, so none may outlive it.
  app::HttpClient* client = app::HttpClient::Instance();
  if (client != nullptr) {
    for (const auto& [id, file] : m_pending) client->CancelRequest(id);
  }
  m_pending.clear();
}

kv::kvString UIHttpSprite::CacheName(const kv::kvString& path) {
  kv::kvString name = path;
  for (char16_t& c : name) {
    if (c == u'\\' || c == u'/' || c == u'?') c = u'@';
  }
  return name;
}

// Leaving kStateWaiting also keeps a download still running from replacing the failure frame
// later.
void UIHttpSprite::ShowFailure() {
  SetSprite(kv::kvString(kErrorSprite));
  m_state = kStateFailed;
}

bool UIHttpSprite::SetImage(const kv::kvString& path) {
  const kv::kvString name = CacheName(path);
  // Only a plain name stays inside the cache folder.
  if (!IsPlainFileName(name)) {
    ShowFailure();
    return false;
  }
  if (CacheFolderReady()) {
    kv::kvResourceManager* resources = kv::kvResourceManager::Instance();
    // Opened and closed only to test that the file can be read; the sprite is given its path.
    const int32_t handle = resources->Open(CachePath(name), kv::kvOpenForReading);
    if (handle != -1) {
      resources->Close(handle);
      SetSprite(CachePath(name));
      m_state = kStateCached;
      return true;
    }
  }
  if (!StartDownload(u"/images/" + path, name)) {
    ShowFailure();
    return false;
  }
  SetSprite(kv::kvString(kWaitSprite));
  m_state = kStateWaiting;
  return true;
}

bool UIHttpSprite::StartDownload(const kv::kvString& serverPath, const kv::kvString& fileName) {
  kv::kvEnvironmentVariables& settings = kv::kvEnvironmentVariables::Instance();
  const kv::kvString host = settings.Get(u"stats_image_host", kv::kvString());
  // Only the exact text "http" makes this false; a misspelt or differently cased value keeps it
  // true.
  const bool secure = settings.Get(u"stats_image_scheme", kv::kvString(u"https")) != u"http";
  app::HttpClient* client = app::HttpClient::Instance();
  // Cleared before the checks, so after a failed start no older download counts as current.
  m_currentRequest = -1;
  // No host, no request: there is no statistics service unless one is named.
  if (host.empty() || client == nullptr) return false;
  m_currentRequest = client->CreateRequest(app::HttpClient::kGet, host, serverPath, secure);
  if (m_currentRequest == -1) return false;
  if (!client->SendRequest(m_currentRequest, GetEventerId(), this, &UIHttpSprite::OnRequestDone, GetEventQueue(),
                           kTimeoutSeconds)) {
    // The id is not in m_pending yet, so the destructor would not cancel it.
    client->CancelRequest(m_currentRequest);
    m_currentRequest = -1;
    return false;
  }
  m_pending[m_currentRequest] = fileName;
  return true;
}

void UIHttpSprite::OnRequestDone() {
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  app::HttpClient* client = app::HttpClient::Instance();
  const kv::kvEventManager::CurrentEvent* event = events != nullptr ? events->GetCurrentEvent(GetEventQueue()) : nullptr;
  if (event == nullptr || event->size != 4 || event->payload == nullptr || client == nullptr) return;
  int32_t id = -1;
  // Copied byte by byte, so the payload's alignment does not matter.
  std::memcpy(&id, event->payload, 4);
  const auto pending = m_pending.find(id);
  if (pending == m_pending.end()) {
    client->CancelRequest(id);
    return;
  }
  // Copied first, because erase destroys the map's string.
  const kv::kvString name = pending->second;
  m_pending.erase(pending);
  // Both tests are needed: a later SetImage that found its picture in the cache leaves
  // m_currentRequest as it was and only changes m_state.
  const bool current = id == m_currentRequest && m_state == kStateWaiting;
  const int32_t size = client->GetReceivedSize(id);
  bool shown = false;
  if (client->GetRequestState(id) == app::HttpClient::kStateFinished && client->GetRequestError(id) == 0 && size > 0 &&
      IsImageType(client->GetContentType(id))) {
    std::string body(static_cast<size_t>(size), '\0');
    uint32_t done = 0;
    // The cache holds whole pictures only: a short read or a failed write leaves no file.
    if (client->ReadResponse(id, body.data(), static_cast<uint32_t>(size), 0, &done) &&
        done == static_cast<uint32_t>(size)) {
      if (CacheFolderReady() && ui::WriteResourceFileAtomically(kv::kvString(kCacheFolder), name, body)) {
        shown = true;
        if (current) {
          SetSprite(CachePath(name));
          m_state = kStateCached;
        }
      } else {
        kv::kvLog::Error(u"UIHttpSprite::OnRequestDone: Can't write the picture cache file '%s'!",
                         CachePath(name).c_str());
      }
    }
  }
  // A download of an earlier call no longer changes the picture.
  if (!shown && current) ShowFailure();
  client->CancelRequest(id);
}
