#include "app/Transport/hrxTransportConnector.h"

#include <algorithm>

#include "zorez/Events/kvEventManager.h"
#include "app/Transport/hrxTransport.h"

hrxTransportConnector::~hrxTransportConnector() { DisconnectAll(0, nullptr); }

bool hrxTransportConnector::Attach(int32_t sessionId) {
  if (GetEventerId() == -1) return false;
  Attached entry;
  entry.sessionId = sessionId;
  if (hrxTransport* transport = hrxTransport::Instance()) {
    entry.onConnect = transport->GetOnConnectEvent(sessionId);
    entry.onDisconnect = transport->GetOnDisconnectEvent(sessionId);
    entry.onReceive = transport->GetOnReceiveEvent(sessionId);
  }
  if (kv::kvEventManager* events = kv::kvEventManager::Instance()) {
    const int32_t owner = GetEventerId();
    const int32_t queue = GetEventQueue();
    entry.onConnect = events->AddListener<hrxTransportConnector>(
        entry.onConnect, owner, this, &hrxTransportConnector::OnConnect, queue);
    entry.onDisconnect = events->AddListener<hrxTransportConnector>(
        entry.onDisconnect, owner, this, &hrxTransportConnector::OnDisconnect, queue);
    entry.onReceive = events->AddListener<hrxTransportConnector>(
        entry.onReceive, owner, this, &hrxTransportConnector::OnReceive, queue);
  } else {
    entry.onConnect = entry.onDisconnect = entry.onReceive = -1;
  }
  m_attached.push_back(entry);
  if (entry.onConnect == -1 || entry.onDisconnect == -1 || entry.onReceive == -1) {
    Disconnect(sessionId, 0, nullptr);
    return false;
  }
  return true;
}

void hrxTransportConnector::Disconnect(int32_t sessionId, int32_t code, const char16_t* text) {
  if (hrxTransport* transport = hrxTransport::Instance()) {
    transport->CloseSession(sessionId, code, text);
  }
  const auto it = std::find_if(m_attached.begin(), m_attached.end(),
                               [&](const Attached& a) { return a.sessionId == sessionId; });
  if (it != m_attached.end()) m_attached.erase(it);
}

bool hrxTransportConnector::Detach(int32_t sessionId) {
  const auto it = std::find_if(m_attached.begin(), m_attached.end(),
                               [&](const Attached& a) { return a.sessionId == sessionId; });
  if (it == m_attached.end()) return false;
  if (kv::kvEventManager* events = kv::kvEventManager::Instance()) {
    const int32_t owner = GetEventerId();
    events->RemoveListener<hrxTransportConnector>(it->onConnect, owner, this,
                                                  &hrxTransportConnector::OnConnect);
    events->RemoveListener<hrxTransportConnector>(it->onDisconnect, owner, this,
                                                  &hrxTransportConnector::OnDisconnect);
    events->RemoveListener<hrxTransportConnector>(it->onReceive, owner, this,
                                                  &hrxTransportConnector::OnReceive);
  }
  m_attached.erase(it);
  return true;
}

void hrxTransportConnector::DisconnectAll(int32_t code, const char16_t* text) {
  if (kv::kvEventManager* events = kv::kvEventManager::Instance()) {
    events->RemoveListenerBindings(GetEventerId());
  }
  while (!m_attached.empty()) {
    const int32_t sessionId = m_attached.front().sessionId;
    if (hrxTransport* transport = hrxTransport::Instance()) {
      transport->CloseSession(sessionId, code, text);
    }
    m_attached.erase(m_attached.begin());
  }
}

void hrxTransportConnector::DetachAll() {
  if (kv::kvEventManager* events = kv::kvEventManager::Instance()) {
    events->RemoveListenerBindings(GetEventerId());
  }
  m_attached.clear();
}
