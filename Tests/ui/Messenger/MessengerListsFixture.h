#pragma once
// The messenger's core published as the live messenger with three test providers (presence, group
// room, Internet game) and the players and friends lists under the root, kept in step with it.
#include <string>
#include <vector>

#include "tests/ui/Messenger/MessengerGuiFixture.h"
#include "tests/ui/Messenger/MessengerTestSupport.h"
#include "ui/Messenger/IMMessengerFriendsList.h"
#include "ui/Messenger/IMMessengerListItem.h"
#include "ui/Messenger/IMMessengerPlayerList.h"

namespace fieldrun_test {

class MessengerListsFixture : public MessengerGuiFixture {
 protected:
  void SetUp() override {
    MessengerGuiFixture::SetUp();
    messenger.Publish();
    players = new IMMessengerPlayerList(root, kv::kvString(u"lstPlayers"));
    friends = new IMMessengerFriendsList(root, kv::kvString(u"lstFriends"));
    messenger.playerList = players;
    for (IMMessengerContactList* list : {static_cast<IMMessengerContactList*>(players),
                                         static_cast<IMMessengerContactList*>(friends)}) {
      list->InitValue("step_y", kv::variant::FromInt(20));
      list->SetSize(220, 200);
      messenger.lists.push_back(list);
    }
  }
  void TearDown() override {
    // The lists go with the root, before the messenger.
    messenger.lists.clear();
    messenger.playerList = nullptr;
    MessengerGuiFixture::TearDown();
  }
  // The display names of the list's rows, in order.
  static std::vector<std::u16string> Rows(const IMMessengerContactList& list) {
    std::vector<std::u16string> names;
    for (int32_t i = 0; i < list.GetCount(); ++i) names.push_back(list.GetItemOf(i)->GetDisplayName());
    return names;
  }
  static bool Shown(const kv::XWin* window) { return window != nullptr && window->HasFlag(kv::XWin::kVisible); }

  TestMessengerCore messenger;
  TestProvider& presence = messenger.MakeProvider(u"ProvGP");
  TestProvider& room = messenger.MakeProvider(u"ProvPeerGR");
  TestProvider& game = messenger.MakeProvider(u"ProvGameInet");
  IMMessengerPlayerList* players = nullptr;
  IMMessengerFriendsList* friends = nullptr;
};

}  // namespace fieldrun_test
