/*
 * Implements the test plug-ins that feed contacts into the messenger core and record what it
 * sends. Contacts enter through Announce, which hands them to the provider's AddContact; outgoing
 * text reaches TestProtocol, which keeps it only when the contact's kind matches.
 */
#include "tests/ui/Messenger/MessengerTestSupport.h"

#include "ui/Messenger/IMMessengerPlayerList.h"

namespace fieldrun_test {

IMContact* TestProvider::Announce(const IMContactId& id, const char16_t* nick) {
  IMContact contact(this, id);
  if (nick != nullptr) contact.SetAttribute(IMContact::kAttrNick, nick);
  return AddContact(contact);
}

bool TestProtocol::SendMessage(const IMContact& to, const char16_t* text) {
  if (to.GetId().kind != m_AcceptedKind) return false;
  sent.push_back(to.GetId().kind + u":" + to.GetId().id + u":" + text);
  return true;
}

uint32_t TestMessengerCore::GetGameChatKey(bool all) const {
  if (playerList == nullptr) return kNoBuddy;
  return all ? playerList->GetAllKey() : playerList->GetTeamKey();
}

TestProvider& TestMessengerCore::MakeProvider(const kv::kvString& name) {
  auto provider = std::make_unique<TestProvider>(this, name);
  // Taken before the move: the object stays at its heap address, so the reference holds for as
  // long as the messenger keeps the provider.
  TestProvider& stored = *provider;
  AddProvider(std::move(provider));
  return stored;
}

TestProtocol& TestMessengerCore::MakeProtocol(const kv::kvString& name, const kv::kvString& acceptedKind) {
  auto protocol = std::make_unique<TestProtocol>(this, name, acceptedKind);
  TestProtocol& stored = *protocol;
  AddProtocol(std::move(protocol));
  return stored;
}

}  // namespace fieldrun_test
