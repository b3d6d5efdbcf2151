#pragma once
// The Internet slots' and stage pages' tests: the multiplayer jobs' hub and engines, the sample's
// screen files (the slot rows, the pages, the waiting dialog) with the Internet screen's controls,
// a data tree with two races, and the message boxes recorded. Players are other engines on the
// hub: connected, in the group room, listing the games.
#include <memory>
#include <string>
#include <vector>

#include "platform/System/MessageBox.h"
#include "tests/ui/Multiplayer/ChatPanelSupport.h"
#include "tests/ui/Multiplayer/MultiplayerJobsFixture.h"
#include "ui/Multiplayer/UIInetSlotsContainer.h"

namespace test {

class InetSlotsFixture : public MultiplayerJobsTest, public kv::UIProvider {
 protected:
  void SetUp() override;
  void TearDown() override;
  kv::XWinLua* CreateControl(kv::XWinLua* parent, const char* typeName, const kv::kvString& controlName) override;

  // Another copy whose player is connected, in the group room and listing the games.
  MultiplayerEngine& Player(const char16_t* nick, int32_t profile);
  // The engine's player hosts a staging room (with the password).
  bool Host(MultiplayerEngine& engine, const char16_t* password = u"");
  // The engine's player joins the staging room of the host.
  bool JoinRoom(MultiplayerEngine& engine, const char16_t* host, const char16_t* password = u"");
  // The copy's container on the root, its rows built, laid out 2 x 2.
  template <class Container>
  Container* Slots(MultiplayerEngine& engine) {
    auto* container = new Container(scripts->root, kv::kvString(u"cntSlots"), &engine);
    container->onGUICreate();
    container->setLayout(2, 2);
    return container;
  }
  // Player nick in each row ("-" for none).
  static std::string Seating(UISlotsContainer& container);

  std::unique_ptr<ChatPanelScripts> scripts;
  std::vector<std::string> boxes;

 private:
  platform::MessageBoxSink m_sink;
};

}  // namespace test
