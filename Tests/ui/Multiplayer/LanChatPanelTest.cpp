// The LAN chat panel over the chat service for real: three copies of the program as online
// engines in one process on 127.0.0.1 (their GT2 sockets, report and browser), the panel on the
// first. A line goes to the browsed addresses of its recipients, escaped so that it arrives as
// typed; a received line shows only when it is of the panel's room and came from an address the
// browser lists, under that entry's nick, whatever its "from" says.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "online/Online/gsChatService.h"
#include "online/Online/gsQRWrapper.h"
#include "tests/online/Online/LanServicesFixture.h"
#include "tests/ui/Multiplayer/ChatPanelSupport.h"
#include "ui/Multiplayer/UILANChat.h"
#include "ui/Screens/UIAutoWrappedListBox.h"
#include "zorez/Text/kvDataStorage.h"
#include "zorez/XWin/XEdit.h"

namespace {

using kv::kvString;

// The chat service's received messages with the address each came from.
struct Deliveries : kv::kvEventer {
  Deliveries(int32_t eventId, int32_t queue, UILANChat::SenderResolver resolve)
      : m_queue(queue), m_resolve(std::move(resolve)) {
    SetName(this, kvString(u"Deliveries"));
    kv::kvEventManager::Instance()->AddListener(eventId, GetEventerId(), this, &Deliveries::Heard, queue);
  }
  void Heard() {
    const auto* event = kv::kvEventManager::Instance()->GetCurrentEvent(m_queue);
    gs::ChatReceived received;
    ASSERT_TRUE(gs::ChatService::ReadReceived(event->payload, event->size, received));
    texts.push_back(received.text);
    sources.push_back(m_resolve(received.sender));
  }
  std::vector<std::u16string> texts;
  std::vector<std::u16string> sources;

 private:
  int32_t m_queue;
  UILANChat::SenderResolver m_resolve;
};

class LanChatPanelTest : public test::LanServicesTest {
 protected:
  static constexpr int32_t kRoom = 5;

  void SetUp() override {
    LanServicesTest::SetUp();
    scripts = std::make_unique<test::ChatPanelScripts>(true);
    anna = &LanEngine();
    bert = &LanEngine();
    cleo = &LanEngine();
    anna->SetInstance(anna);
    Report(*anna, u"Anna");
    Report(*bert, u"Bert");
    Report(*cleo, u"Cleo");
    {
      gs::LocableGuard hold(*anna);
      ASSERT_TRUE(anna->GetSBWrapper()->Start());
    }
    for (int i = 0; i < 300 && !(Listed(*anna) && Listed(*bert) && Listed(*cleo)); ++i) {
      Tick();
      Process();
    }
    ASSERT_TRUE(Listed(*anna) && Listed(*bert) && Listed(*cleo)) << "the browser lists all three copies " << Listed(*anna) << Listed(*bert) << Listed(*cleo);
    panel = scripts->Make<UILANChat>(scripts->root);
    panel->SetRoom(kRoom);
    panel->SetSenderResolver(Resolver());
  }
  void TearDown() override {
    scripts.reset();
    anna->SetInstance(nullptr);
    LanServicesTest::TearDown();
  }

  static void Report(gs::Engine& engine, const char16_t* nick) {
    gs::LocableGuard hold(engine);
    engine.GetQRWrapper()->SetKey(5, engine.GetUniqueId());
    engine.GetQRWrapper()->SetKey(0, kvString(nick));
    engine.GetQRWrapper()->SetKey(2, kvString(u"browse"));  // an entry needs a status
  }
  bool Listed(gs::Engine& copy) {
    gs::LocableGuard hold(*anna);
    gs::SBWrapper* sb = anna->GetSBWrapper();
    gs::LocableGuard browsed(*sb);
    const gs::SBServerInfo* entry = nullptr;
    return sb->FindServer(copy.GetUniqueId(), &entry) == 3;
  }
  static kvString Address(gs::Engine& copy) { return kvString::FromUtf8("127.0.0.1:" + std::to_string(GT2Port(copy))); }
  // The copies share the process: a line may come in through any of their GT2 layers.
  UILANChat::SenderResolver Resolver() {
    return [this](const TransportRoute& route) {
      for (gs::Engine* copy : {anna, bert, cleo}) {
        const kvString address = UILANChat::GT2SenderAddress(copy->GetGT2Layer(), route);
        if (!address.empty()) return address;
      }
      return kvString();
    };
  }
  gs::ChatService& Chat() { return *anna->GetChatService(); }
  std::vector<std::u16string> Lines() const {
    std::vector<std::u16string> lines;
    UIAutoWrappedListBox* list = panel->GetMessageList();
    for (int32_t i = 0; i < list->GetCount(); ++i) lines.emplace_back(list->GetItemText(i));
    return lines;
  }
  void Send(const char16_t* text) {
    panel->GetEdit()->SetText(kvString(text), false);
    panel->GetEdit()->SetFocus();
    EXPECT_EQ(panel->onKeyDown(UIChat::kKeyEnter, 0), 0);
  }
  // A received message as the service posts it: the text, a NUL, the route.
  void Receive(const std::u16string& text, TransportRoute route) {
    std::vector<uint8_t> payload;
    for (char16_t unit : text) payload.insert(payload.end(), {static_cast<uint8_t>(unit), static_cast<uint8_t>(unit >> 8)});
    payload.insert(payload.end(), {0, 0});
    for (int32_t value : {route.layerId, route.connectionId})
      for (int shift = 0; shift < 32; shift += 8) payload.push_back(static_cast<uint8_t>(value >> shift));
    kv::kvEventManager::Instance()->PostEvent(Chat().GetReceiveEventId(), Chat().GetEventerId(), payload.data(),
                                              static_cast<uint32_t>(payload.size()));
    Process();
  }
  std::vector<std::string>& Played() { return scripts->sounds->played; }

  std::unique_ptr<test::ChatPanelScripts> scripts;
  gs::Engine* anna = nullptr;
  gs::Engine* bert = nullptr;
  gs::Engine* cleo = nullptr;
  UILANChat* panel = nullptr;
};

TEST_F(LanChatPanelTest, RecipientsAreOthersOnlyInTheOrderGiven) {
  panel->AddRecipient(anna->GetUniqueId());
  panel->AddRecipient(bert->GetUniqueId());
  panel->AddRecipient(bert->GetUniqueId());
  EXPECT_EQ(panel->GetRecipients(), (std::vector<kvString>{bert->GetUniqueId(), bert->GetUniqueId()}))
      << "not the own id; another one as often as given";
  panel->ClearRecipients();
  EXPECT_TRUE(panel->GetRecipients().empty());
}

// The one process hears its own line at the two addresses it went to: it came from the own
// browsed address, so it shows under the own nick, as typed and in the sender's room.
TEST_F(LanChatPanelTest, ALineGoesToTheBrowsedRecipientsEscapedAndArrivesAsTyped) {
  Deliveries deliveries(Chat().GetReceiveEventId(), m_queue, Resolver());
  panel->SetRoom(UILANChat::kNoRoom);
  Send(u"no room");
  EXPECT_EQ(Chat().QueuedCount(), 0u) << "without a room nothing is sent";
  EXPECT_TRUE(Lines().empty());
  panel->SetRoom(kRoom);

  panel->AddRecipient(bert->GetUniqueId());
  panel->AddRecipient(kvString(u"not-browsed"));
  panel->AddRecipient(cleo->GetUniqueId());
  // The edit box keeps one line; a typed escape sequence must not turn into a line break.
  const std::u16string typed = u"50%0Aroom=9";
  Played().clear();
  Send(typed.c_str());
  EXPECT_EQ(Played(), std::vector<std::string>{"chat_send"});
  EXPECT_EQ(Lines(), std::vector<std::u16string>{u"[Anna]\u00A0" + typed}) << "shown once at once";
  EXPECT_EQ(Chat().QueuedCount(), 1u);
  for (int i = 0; i < 300 && deliveries.texts.size() < 2; ++i) {
    Tick();
    Process();
  }
  ASSERT_EQ(deliveries.texts.size(), 2u) << "one request per browsed recipient";
  const std::u16string line = UILANChat::FormatLine(kvString(u"Anna"), kvString(typed), kRoom);
  EXPECT_EQ(line, u"from=Anna\nmsg=50%250Aroom%3D9\nroom=5");
  EXPECT_EQ(deliveries.texts, (std::vector<std::u16string>{line, line}));
  EXPECT_EQ(deliveries.sources, (std::vector<std::u16string>{Address(*anna), Address(*anna)})) << "from the own socket";
  const kv::kvDataStorage arrived(line.c_str());
  EXPECT_EQ(arrived.Get(u"msg"), kvString(typed));
  EXPECT_EQ(arrived.GetInt(u"room"), kRoom) << "the typed \"room=9\" adds no key";
  EXPECT_EQ(Lines(), (std::vector<std::u16string>(3, u"[Anna]\u00A0" + typed)));
  // A pasted line break (a name is published data too) stays inside its value.
  const kv::kvDataStorage broken(
      UILANChat::FormatLine(kvString(u"An\nna"), kvString(u"a\r\nroom=9\nfrom=Cleo"), kRoom).c_str());
  EXPECT_EQ(broken.Get(u"from"), kvString(u"An\nna"));
  EXPECT_EQ(broken.Get(u"msg"), kvString(u"a\r\nroom=9\nfrom=Cleo"));
  EXPECT_EQ(broken.GetInt(u"room"), kRoom);
}

TEST_F(LanChatPanelTest, OnlyLinesOfTheRoomFromABrowsedAddressShowUnderThatEntrysNick) {
  std::map<int32_t, kvString> addresses = {{1, Address(*bert)}, {2, kvString(u"10.1.2.3:44497")}};
  panel->SetSenderResolver([&](const TransportRoute& route) { return addresses[route.connectionId]; });
  const TransportRoute fromBert{77, 1}, fromElsewhere{77, 2};
  struct Row {
    const char16_t* text;
    TransportRoute route;
    const char16_t* shown;  // null: nothing
  };
  const Row rows[] = {
      {u"from=Bert\nmsg=hi\nroom=5", fromBert, u"[Bert]\u00A0hi"},
      {u"from=Cleo\nmsg=I am Cleo\nroom=5", fromBert, u"[Bert]\u00A0I am Cleo"},
      {u"msg=nameless\nroom=5", fromBert, u"[Bert]\u00A0nameless"},
      {u"from=Bert\nroom=5", fromBert, u"[Bert]\u00A0>Empty<"},
      {u"from=Bert\nmsg=elsewhere\nroom=6", fromBert, nullptr},
      {u"from=Bert\nmsg=no room", fromBert, nullptr},
      {u"", fromBert, nullptr},
      {u"from=Bert\nmsg=spoofed\nroom=5", fromElsewhere, nullptr},
  };
  for (const Row& row : rows) {
    const size_t before = Lines().size();
    Played().clear();
    Receive(row.text, row.route);
    if (row.shown != nullptr) {
      ASSERT_EQ(Lines().size(), before + 1) << kvString(row.text).ToUtf8();
      EXPECT_EQ(Lines().back(), row.shown);
      EXPECT_EQ(Played(), std::vector<std::string>{"chat_incoming"});
    } else {
      EXPECT_EQ(Lines().size(), before) << kvString(row.text).ToUtf8();
      EXPECT_TRUE(Played().empty());
    }
  }
  panel->SetRoom(UILANChat::kNoRoom);
  const size_t before = Lines().size();
  Receive(u"from=Bert\nmsg=no room", fromBert);
  EXPECT_EQ(Lines().size(), before) << "a panel without a room takes no line without one";
}

}  // namespace
