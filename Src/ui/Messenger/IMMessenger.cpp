/*
 * Fills, updates and empties the two plug-in vectors, which own their objects, and composes the
 * names of the messenger's events. Each plug-in made here receives a pointer to this messenger, so
 * teardown runs while the messenger's members still exist.
 */
#include "ui/Messenger/IMMessenger.h"

#include <memory>

#include "ui/Messenger/IMChatProtocol.h"
#include "ui/Messenger/IMGPProtocol.h"
#include "ui/Messenger/IMGPProvider.h"
#include "ui/Messenger/IMGameInetProtocol.h"
#include "ui/Messenger/IMGameInetProvider.h"
#include "ui/Messenger/IMGameLANProtocol.h"
#include "ui/Messenger/IMGameLANProvider.h"
#include "ui/Messenger/IMPeerProtocol.h"
#include "ui/Messenger/IMPeerProvider.h"
#include "ui/Messenger/IMProtocol.h"
#include "ui/Messenger/IMProvider.h"
#include "ui/Messenger/IMSBProvider.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Events/kvEventer.h"

IMMessenger::IMMessenger() = default;

// The cast goes sideways: this class is no eventer itself, so the live object's derived class has
// to be one. A sender named "X" with "BodyStatusChanged" gives "X.BodyStatusChanged".
kv::kvString IMMessenger::EventName(const char16_t* event) {
  const auto* eventer = dynamic_cast<const kv::kvEventer*>(s_pInstance);
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  if (eventer == nullptr || event == nullptr || events == nullptr) return {};
  const kv::kvString sender = events->GetEventerName(eventer->GetEventerId());
  if (sender.empty()) return {};
  return kv::kvString::Format(u"%s.%s", sender.c_str(), event);
}

// The derived window is already gone here, so virtual calls made during the clean-up reach the
// core's versions. The instance pointer is cleared last, and only if it still names this object,
// so another published messenger stays reachable.
IMMessenger::~IMMessenger() {
  Cleanup();
  if (s_pInstance == this) s_pInstance = nullptr;
}

void IMMessenger::CreatePlugins() {
  // The protocols' order is the order in which sending tries them.
  AddProvider(std::make_unique<IMPeerProvider>(this, IMPeerProvider::kGroupRoom));
  AddProvider(std::make_unique<IMGameInetProvider>(this));
  AddProvider(std::make_unique<IMGPProvider>(this));
  AddProvider(std::make_unique<IMSBProvider>(this));
  AddProvider(std::make_unique<IMGameLANProvider>(this));
  AddProtocol(std::make_unique<IMPeerProtocol>(this));
  AddProtocol(std::make_unique<IMGameInetProtocol>(this));
  AddProtocol(std::make_unique<IMGPProtocol>(this));
  AddProtocol(std::make_unique<IMChatProtocol>(this));
  AddProtocol(std::make_unique<IMGameLANProtocol>(this));
}

// Null is dropped here, which lets the update loops dereference every entry unchecked.
void IMMessenger::AddProvider(std::unique_ptr<IMProvider> provider) {
  if (provider) m_Providers.push_back(std::move(provider));
}

void IMMessenger::AddProtocol(std::unique_ptr<IMProtocol> protocol) {
  if (protocol) m_Protocols.push_back(std::move(protocol));
}

// An update must not add or remove plug-ins, because changing a vector invalidates the loop
// running over it.
void IMMessenger::UpdatePlugins() {
  for (const std::unique_ptr<IMProvider>& provider : m_Providers) provider->Update();
  for (const std::unique_ptr<IMProtocol>& protocol : m_Protocols) protocol->Update();
}

void IMMessenger::Cleanup() {
  // Buddies refer to contacts by pointer, so they go before the providers that destroy those
  // contacts.
  m_Buddies.clear();
  // One at a time, front first: a provider's destructor reports its contacts' removal to a
  // messenger that may still list the other providers.
  while (!m_Providers.empty()) m_Providers.erase(m_Providers.begin());
  while (!m_Protocols.empty()) m_Protocols.erase(m_Protocols.begin());
}
