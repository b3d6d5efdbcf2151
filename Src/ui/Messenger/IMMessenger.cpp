#include "ui/Messenger/IMMessenger.h"

#include <memory>

#include "ui/Messenger/IMGPProtocol.h"
#include "ui/Messenger/IMGPProvider.h"
#include "ui/Messenger/IMPeerProtocol.h"
#include "ui/Messenger/IMPeerProvider.h"
#include "ui/Messenger/IMProtocol.h"
#include "ui/Messenger/IMProvider.h"

IMMessenger::IMMessenger() = default;

IMMessenger::~IMMessenger() {
  Cleanup();
  if (s_pInstance == this) s_pInstance = nullptr;
}

void IMMessenger::CreatePlugins() {
  // The concrete providers (peer group room, Internet game, presence, server browser, LAN game)
  // and protocols (peer, Internet game, presence, LAN chat, LAN game) join here, in that order,
  // as they come.
  AddProvider(std::make_unique<IMPeerProvider>(this, IMPeerProvider::kGroupRoom));
  AddProvider(std::make_unique<IMGPProvider>(this));
  AddProtocol(std::make_unique<IMPeerProtocol>(this));
  AddProtocol(std::make_unique<IMGPProtocol>(this));
}

void IMMessenger::AddProvider(std::unique_ptr<IMProvider> provider) {
  if (provider) m_Providers.push_back(std::move(provider));
}

void IMMessenger::AddProtocol(std::unique_ptr<IMProtocol> protocol) {
  if (protocol) m_Protocols.push_back(std::move(protocol));
}

void IMMessenger::UpdatePlugins() {
  for (const std::unique_ptr<IMProvider>& provider : m_Providers) provider->Update();
  for (const std::unique_ptr<IMProtocol>& protocol : m_Protocols) protocol->Update();
}

void IMMessenger::Cleanup() {
  m_Buddies.clear();
  // One at a time, front first: a provider's destructor reports its contacts' removal to a
  // messenger that may still list the other providers.
  while (!m_Providers.empty()) m_Providers.erase(m_Providers.begin());
  while (!m_Protocols.empty()) m_Protocols.erase(m_Protocols.begin());
}
