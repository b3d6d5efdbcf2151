// The presence plug-ins on the service hub, Ann logged in and online. The provider lists buddies
// and requests once per profile with their request kind and status, and announces requests and
// revocations of known profiles; the protocol hands buddy messages that came while it was not
// listening to the messenger in their order once it is available, and leaves a text for a
// profile that is no buddy to the next protocol.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Localization/Localization.h"
#include "online/Online/gsPresenceWrapper.h"
#include "tests/ui/Messenger/MessengerPresenceFixture.h"
#include "tests/ui/Messenger/MessengerTestSupport.h"
#include "ui/Messenger/IMBuddy.h"
#include "ui/Messenger/IMGPProtocol.h"
#include "ui/Messenger/IMGPProvider.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Text/Placeholder.h"
#include "zorez/Text/kvDataStorage.h"

namespace fieldrun_test {
namespace {

using kv::kvString;

// Builds a messenger core with the real presence protocol and provider, and a test protocol and
// provider beside them. The order in SetUp matters: the presence protocol is added first, so it is
// offered a text before ProtChat, and next->sent holds what it declined. No plug-in is updated
// here; each test decides when one becomes available.
class PresencePluginsTest : public MessengerPresenceFixture {
 protected:
  void SetUp() override {
    MessengerPresenceFixture::SetUp();
    ASSERT_EQ(Presence().SetStatus(1, u"", u""), 3);
    // Bob becomes a buddy before the core and its plug-ins exist. Cid is left out, and the tests
    // use him as the profile that is no buddy.
    Hub().AddBuddy(kAnn, kBob);
    Pump(2);
    ASSERT_TRUE(Presence().IsBuddy(kBob));
    core = std::make_unique<TestMessengerCore>();
    core->Publish();
    auto protocol = std::make_unique<IMGPProtocol>(core.get());
    presence = protocol.get();
    core->AddProtocol(std::move(protocol));
    auto friends = std::make_unique<IMGPProvider>(core.get());
    provider = friends.get();
    core->AddProvider(std::move(friends));
    next = &core->MakeProtocol(kvString(u"ProtChat"), kvString(u"GS"));
    room = &core->MakeProvider(kvString(u"ProvPeerGR"));
  }
  void TearDown() override {
    // The plug-ins go with the core, before the base fixture is torn down beneath them. From here
    // on presence and provider dangle.
    core.reset();
    MessengerPresenceFixture::TearDown();
  }
  // The provider's contacts: "profile:nick:status:request" ("-" for a missing attribute).
  std::vector<std::string> Friends() const {
    // Rows keep the order of GetContacts, so comparing them checks order and duplicates as well as
    // values.
    std::vector<std::string> rows;
    for (const IMContact& contact : provider->GetContacts()) {
      auto attribute = [&](int32_t key) {
        const kvString* value = nullptr;
        return contact.GetAttribute(key, value) ? value->ToUtf8() : std::string("-");
      };
      rows.push_back(kvString(contact.GetId().id).ToUtf8() + ":" + attribute(IMContact::kAttrNick) + ":" +
                     attribute(IMContact::kAttrStatus) + ":" + attribute(IMContact::kAttrFriendRequest));
    }
    return rows;
  }
  std::vector<std::u16string> Lines() const {
    std::vector<std::u16string> lines;
    for (const HistoryRecord& record : core->history) lines.push_back(record.text);
    return lines;
  }

  std::unique_ptr<TestMessengerCore> core;
  IMGPProtocol* presence = nullptr;
  IMGPProvider* provider = nullptr;
  TestProtocol* next = nullptr;
  TestProvider* room = nullptr;
};

TEST_F(PresencePluginsTest, MessagesQueuedBeforeItWasAvailableArriveInTheirOrder) {
  Hub().SendMessage(kBob, kAnn, u"one");
  Hub().SendMessage(kBob, kAnn, u"two");
  Pump(2);
  EXPECT_TRUE(core->history.empty()) << "queued while nobody listens";
  // IsAvailable only answers the question. The queued messages stay where they are until Update
  // acts on that answer, which is why the history is still empty here.
  ASSERT_TRUE(presence->IsAvailable());
  presence->Update();  // becomes available: listens, then the wrapper delivers
  Pump(2);
  ASSERT_EQ(core->history.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const std::u16string& line = core->history[i].text;
    EXPECT_EQ(line.substr(line.size() - 3), i == 0 ? u"one" : u"two") << "in the order they came";
    EXPECT_FALSE(core->history[i].mine);
  }
  Hub().SendMessage(kBob, kAnn, u"three");
  Pump(2);
  EXPECT_EQ(core->history.size(), 3u) << "later ones at once";
}

TEST_F(PresencePluginsTest, ATextForAProfileThatIsNoBuddyIsLeftToTheNextProtocol) {
  presence->Update();
  // The friends provider is not updated in this test, so both buddies come from the room's
  // announcements. Cid thus has a buddy entry in the messenger without being a presence buddy,
  // which is the case to be declined.
  room->Announce(MakeProfileContactId(kCid), u"Cid");
  room->Announce(MakeProfileContactId(kBob), u"Bob");
  const IMBuddy* cid = core->FindBuddyByContact(MakeProfileContactId(kCid));
  const IMBuddy* bob = core->FindBuddyByContact(MakeProfileContactId(kBob));
  ASSERT_NE(cid, nullptr);
  ASSERT_NE(bob, nullptr);
  EXPECT_TRUE(core->SendMessage(cid->GetKey(), kvString(u"hi")));
  // The test protocol logs type, contact id and text, so GS:303:hi is Cid's text arriving at
  // ProtChat. SendMessage returns true for Cid and Bob alike; next->sent tells which protocol took
  // the text.
  EXPECT_EQ(next->sent, std::vector<std::u16string>{u"GS:303:hi"}) << "the presence protocol declined";
  EXPECT_TRUE(core->SendMessage(bob->GetKey(), kvString(u"hello")));
  EXPECT_EQ(next->sent.size(), 1u) << "a buddy's text went through presence";

  ASSERT_EQ(Presence().SetStatus(0, u"", u""), 3);
  EXPECT_FALSE(presence->IsAvailable()) << "offline";
  IMContact offline(room, MakeProfileContactId(kBob));
  EXPECT_FALSE(presence->SendMessage(offline, u"x"));
  IMContact other(room, MakeServerContactId(kvString(u"uid-1")));
  // Ann goes online again first; otherwise the refusal below could come from her status and would
  // say nothing about the kind of contact.
  ASSERT_EQ(Presence().SetStatus(1, u"", u""), 3);
  EXPECT_FALSE(presence->SendMessage(other, u"x")) << "not a presence contact";
}

TEST_F(PresencePluginsTest, BuddiesAndRequestsAreListedOncePerProfileWithTheirRequestKind) {
  Hub().SetStatus(kBob, 1);
  Hub().Request(kBob, kAnn);  // a buddy asks again
  Hub().Request(kCid, kAnn);  // no buddy
  Pump(2);
  EXPECT_TRUE(provider->GetContacts().empty()) << "nothing before it is available";
  provider->Update();
  // Bob is both buddy and requester yet gives one row: status 0 is online, and request kind 2 is a
  // request from someone who is already a buddy. Cid has only his request, so kind 1, with status
  // 1 for offline.
  EXPECT_EQ(Friends(), (std::vector<std::string>{"202:BobU:0:2", "303:CidU:1:1"}))
      << "Bob once, online, asking again; Cid offline with his request";
  const gs::BuddyInfo nameless{404, kvString(), kvString(), 1};
  EXPECT_EQ(provider->CreateContact(&nameless, IMGPProvider::kNoRequest), nullptr) << "no nick, no contact";
  EXPECT_EQ(provider->CreateContact(nullptr, IMGPProvider::kNoRequest), nullptr);
  ASSERT_EQ(Presence().SetStatus(0, u"", u""), 3);
  // One Update with Ann offline is enough to empty the list that the previous Update filled.
  provider->Update();
  EXPECT_TRUE(provider->GetContacts().empty()) << "gone while the own player is offline";
}

TEST_F(PresencePluginsTest, RequestsAndRevocationsOfKnownProfilesBecomeSystemLines) {
  // The texts as the table in use gives them, filled with the buddy's name.
  const auto line = [](const char16_t* key, const char16_t* name) {
    return kv::FillFirstPlaceholder(app::Localize(kvString(key)), kvString(name));
  };
  provider->Update();
  // Cid is no buddy yet, but his request brings his name along, so the line can be filled with
  // CidU.
  Hub().Request(kCid, kAnn);
  Pump(2);
  ASSERT_EQ(core->history.size(), 1u);
  const std::u16string request = core->history[0].text;
  const std::u16string asked = line(u"MESSENGER_BUDDY_REQUEST_NOTIFICATION", u"CidU");
  EXPECT_TRUE(request.ends_with(asked)) << kvString(request).ToUtf8();
  Hub().Revoke(kBob, kAnn);
  Pump(2);
  ASSERT_EQ(core->history.size(), 2u);
  EXPECT_TRUE(core->history[1].text.ends_with(line(u"MESSENGER_BUDDY_REVOKE_NOTIFICATION", u"BobU")))
      << kvString(core->history[1].text).ToUtf8();
  // The wrapper's revocation of a profile the messenger has no buddy for.
  kv::kvDataStorage payload;
  // Posted by hand with the wrapper's own event and sender ids. Profile 404 is neither Bob nor
  // Cid, so no name can be found and the history stays at 2 lines.
  payload.SetInt(u"profile", 404);
  kv::kvEventManager::Instance()->PostEvent(Presence().GetEvent(gs::PresenceWrapper::kBuddyRevoke),
                                            Presence().GetEventerId(), payload.Data(), payload.ByteSize());
  Pump();
  EXPECT_EQ(core->history.size(), 2u) << "nobody to name, no line";
}

}  // namespace
}  // namespace fieldrun_test
