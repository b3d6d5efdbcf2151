// The LAN players' provider and the LAN chat protocol on two real copies: the provider lists the
// browsing copies (a copy without a name as "unnamed", the own one marked); the protocol writes a
// line that arrives as typed, and passes a received line on only when it is of the messenger's
// room, names a uid, and came from the address the browser lists that uid at.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/Version/AppVersion.h"
#include "online/Online/gsNetLayerGT2.h"
#include "online/Online/gsSBWrapper.h"
#include "tests/ui/Messenger/LanMessengerFixture.h"
#include "ui/Messenger/IMContactId.h"
#include "ui/Messenger/IMSBProvider.h"
#include "zorez/Text/kvDataStorage.h"

namespace fieldrun_test {
namespace {

using kv::kvString;

struct Incoming {
  std::u16string uid, text, target;
  int32_t id = 0;
  bool operator==(const Incoming&) const = default;
};

// The chat protocol, recording what its checks let through before the base handles it.
class RecordingChat final : public IMChatProtocol {
 public:
  explicit RecordingChat(IMMessenger* messenger) : IMChatProtocol(messenger) {}
  void OnIncomingMessage(const char16_t* uid, const char16_t* text, const char16_t* target, int32_t id) override {
    incoming.push_back({uid, text, target, id});
    IMChatProtocol::OnIncomingMessage(uid, text, target, id);
  }
  std::vector<Incoming> incoming;
};

class LanPluginsTest : public LanMessengerFixture {
 protected:
  void SetUp() override {
    LanMessengerFixture::SetUp();
    auto chat = std::make_unique<RecordingChat>(core.get());
    protocol = chat.get();
    core->AddProtocol(std::move(chat));
    auto players = std::make_unique<IMSBProvider>(core.get());
    provider = players.get();
    core->AddProvider(std::move(players));
    core->UpdatePlugins();
    ASSERT_TRUE(provider->IsAvailable());
    ASSERT_TRUE(protocol->IsAvailable());
  }
  kvString AnnId() const { return ann->GetUniqueId(); }
  kvString BobId() const { return bob->GetUniqueId(); }
  const IMContact* Contact(const kvString& uid) { return provider->FindContact(MakeServerContactId(uid)); }
  static std::u16string Attribute(const IMContact* contact, int32_t key) {
    const kvString* value = nullptr;
    return contact != nullptr && contact->GetAttribute(key, value) ? std::u16string(*value) : u"<none>";
  }

  // The connections both copies' layers hold.
  int32_t ConnectionCount() { return ann->GetGT2Layer()->ConnectionCount() + bob->GetGT2Layer()->ConnectionCount(); }

  RecordingChat* protocol = nullptr;
  IMSBProvider* provider = nullptr;
};

TEST_F(LanPluginsTest, BrowsingCopiesAreListedUnnamedOnesSoAndTheOwnMarked) {
  const IMContact* own = Contact(AnnId());
  const IMContact* other = Contact(BobId());
  ASSERT_NE(own, nullptr);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(Attribute(own, IMContact::kAttrNick), u"Ann");
  EXPECT_EQ(Attribute(own, IMContact::kAttrLocalUser), u"1");
  EXPECT_EQ(Attribute(other, IMContact::kAttrNick), u"unnamed") << "a copy that publishes no name";
  EXPECT_EQ(Attribute(other, IMContact::kAttrLocalUser), u"<none>");
  EXPECT_EQ(Attribute(other, IMContact::kAttrStatus), u"0");
  EXPECT_NE(Attribute(other, IMContact::kAttrAddress), u"<none>") << "the address its uid resolves to";

  gs::SBServerInfo entry;
  entry.version = GetAppVersionString();
  entry.nick = kvString(u"");
  EXPECT_EQ(provider->CreateContact(kvString(u"nameless"), entry), nullptr) << "an empty name is not listed";
  entry.nick = kvString(u"Eve");
  EXPECT_EQ(provider->CreateContact(kvString(u""), entry), nullptr) << "nor an empty key";
  entry.version = GetAppVersionString() + u"x";
  EXPECT_EQ(provider->CreateContact(kvString(u"other"), entry), nullptr) << "nor another version";

  // A copy that starts a stage leaves the players list with the browser's next list.
  Report(*bob, nullptr, u"client_waiting");
  EXPECT_TRUE(TickUntil([&] { return Contact(BobId()) == nullptr; }));
  EXPECT_TRUE(Listed(*bob, u"client_waiting"));
  EXPECT_NE(Contact(AnnId()), nullptr);
}

// Ann's line to Bob's uid goes to Bob's browsed address; the one chat service of the process
// hears it as sent from Ann's socket, which the browser lists under Ann's uid.
TEST_F(LanPluginsTest, ALineArrivesAsTypedAndItsTargetUnchanged) {
  protocol->SetSenderResolver(Resolver());
  const IMContact* other = Contact(BobId());
  ASSERT_NE(other, nullptr);
  const std::u16string typed = u"50%25 off\nparams=all\r\nroom=3";
  ASSERT_TRUE(protocol->SendMessage(*other, typed.c_str()));
  EXPECT_EQ(Chat().QueuedCount(), 1u);
  ASSERT_TRUE(TickUntil([&] { return !protocol->incoming.empty(); }));
  ASSERT_EQ(protocol->incoming.size(), 1u);
  EXPECT_EQ(protocol->incoming[0].uid, AnnId());
  EXPECT_EQ(protocol->incoming[0].text, typed) << "the line break and the escape arrive as typed";
  EXPECT_EQ(protocol->incoming[0].target, u"") << "still a direct line";
  EXPECT_GE(protocol->incoming[0].id, 0);
  ASSERT_EQ(core->history.size(), 1u);
  EXPECT_TRUE(core->history[0].text.ends_with(typed));

  EXPECT_EQ(IMChatProtocol::FormatLine(kvString(u"u=1"), 7, kvString(u"a\nb%"), kvString(u"")),
            u"uid=u%3D1\nid=7\nmsg=a%0Ab%25\nparams=\nroom=4\n");
  IMContact peer(provider, IMContactId{u"GS", u"202"});
  EXPECT_FALSE(protocol->SendMessage(peer, u"hi")) << "not a LAN contact";
  EXPECT_FALSE(protocol->SendToPlayer(u"not-browsed", u"hi", nullptr));
  EXPECT_EQ(Chat().QueuedCount(), 0u);
}

// The copies' network threads go on while the main thread draws a frame: by the time the
// protocol reads a line, the refused connection it came in on is long closed. The line still
// names the address it came from.
TEST_F(LanPluginsTest, ALineReadAfterItsConnectionClosedStillComesFromItsSender) {
  protocol->SetSenderResolver(Resolver());
  const IMContact* other = Contact(BobId());
  ASSERT_NE(other, nullptr);
  ASSERT_TRUE(protocol->SendMessage(*other, u"late"));
  const int32_t connections = ConnectionCount();
  bool opened = false;
  for (int i = 0; i < 400 && !(opened && ConnectionCount() == connections); ++i) {
    Tick();
    opened = opened || ConnectionCount() > connections;
  }
  ASSERT_TRUE(opened && ConnectionCount() == connections) << "the line's connection came and went";
  EXPECT_TRUE(protocol->incoming.empty()) << "not read yet";
  ASSERT_TRUE(TickUntil([&] { return !protocol->incoming.empty(); }));
  EXPECT_EQ(protocol->incoming[0].uid, AnnId());
  EXPECT_EQ(protocol->incoming[0].text, u"late");
}

TEST_F(LanPluginsTest, OnlyLinesOfTheRoomWithAUidFromItsBrowsedAddressPass) {
  std::map<int32_t, kvString> addresses = {{1, Address(*ann)}, {2, Address(*bob)}, {3, kvString(u"10.9.8.7:44497")}};
  protocol->SetSenderResolver([&](const TransportRoute& route) { return addresses[route.connectionId]; });
  const std::u16string ann = AnnId(), bob = BobId();
  struct Row {
    std::u16string line;
    int32_t from;  // connection of the route
    bool passes;
    Incoming seen;
  };
  const Row rows[] = {
      {u"uid=" + ann + u"\nid=11\nmsg=hi\nparams=\nroom=4\n", 1, true, {ann, u"hi", u"", 11}},
      {u"uid=" + bob + u"\nid=12\nmsg=from bob\nparams=\nroom=4\n", 2, true, {bob, u"from bob", u"", 12}},
      {u"uid=" + bob + u"\nid=13\nmsg=forged\nparams=\nroom=4\n", 1, false, {}},  // Ann's address
      {u"uid=" + ann + u"\nid=14\nmsg=elsewhere\nparams=\nroom=4\n", 3, false, {}},
      {u"uid=ghost\nid=15\nmsg=unlisted\nparams=\nroom=4\n", 1, false, {}},
      {u"uid=" + ann + u"\nid=16\nmsg=other room\nparams=\nroom=3\n", 1, false, {}},
      {u"uid=" + ann + u"\nid=17\nmsg=no room\nparams=\n", 1, false, {}},
      {u"id=18\nmsg=no uid\nparams=\nroom=4\n", 1, false, {}},
      {u"uid=" + ann + u"\nid=19\nmsg=no target\nroom=4\n", 1, true, {ann, u"no target", u">Empty<", 19}},
      {u"uid=" + ann + u"\nmsg=no id\nparams=\nroom=4\n", 1, true, {ann, u"no id", u"", 0}},
      {u"uid=" + ann + u"\nid=20\nparams=\nroom=4\n", 1, true, {ann, u">Empty<", u"", 20}},
  };
  for (const Row& row : rows) {
    protocol->incoming.clear();
    Receive(row.line, TransportRoute{77, row.from});
    if (row.passes) {
      ASSERT_EQ(protocol->incoming.size(), 1u) << kvString(row.line).ToUtf8();
      EXPECT_EQ(protocol->incoming[0], row.seen) << kvString(row.line).ToUtf8();
    } else {
      EXPECT_TRUE(protocol->incoming.empty()) << kvString(row.line).ToUtf8();
    }
  }
  // Shown: the two direct lines, the one without an id and the one without a text; the line
  // without "params" is a game message nobody takes.
  std::vector<std::u16string> shown;
  for (const HistoryRecord& record : core->history) shown.push_back(record.text);
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_TRUE(shown[0].ends_with(u"hi"));
  EXPECT_TRUE(shown[1].ends_with(u"from bob"));
  EXPECT_TRUE(shown[2].ends_with(u"no id"));
  EXPECT_TRUE(shown[3].ends_with(u">Empty<"));
}

}  // namespace
}  // namespace fieldrun_test
