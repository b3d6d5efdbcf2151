// The server-browser service against hand-driven reporters on 127.0.0.1 (plain sockets that read
// the queries and write the answers a test scripts): which answers are listed and how, which
// changes raise ListUpdated, a reporter that stops, the entry's address taken from the answer's
// source, answers the kit drops, an update the kit refuses, the server addresses and the table's
// lock; then two engines in one process that list each other within one update, with every key.
#include <gtest/gtest.h>

#include <future>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/Version/AppVersion.h"
#include "online/Online/gsEngine.h"
#include "online/Online/gsQRWrapper.h"
#include "online/Online/gsSBWrapper.h"
#include "platform/GameSpy/LanQuery.h"
#include "tests/Support/LogCapture.h"
#include "tests/online/Online/LanServicesFixture.h"

namespace {

namespace kit = platform::gamespy;
using kv::kvString;
using Keys = std::vector<std::pair<std::string, std::string>>;

// What the hand-driven reporter answers a query with: an answer of these keys, or bytes of its own
// made for the query's request id.
struct Answer {
  // Used when bytes is null. When bytes is set, its result is sent instead and these keys are
  // ignored.
  Keys keys;
  uint64_t delayMs = 0;  // between the query's arrival and the answer
  // A plain function pointer, so a lambda without captures fits. It takes the request id because
  // the id is known only once the query has arrived.
  std::vector<uint8_t> (*bytes)(uint32_t requestId) = nullptr;
};

// Joins one browser to one reporter: the browse range is the reporter's single port, so an update
// sends exactly one query. The clock is moved by hand while the sockets are real, so pauses and
// pings are exact, but arrivals have to be waited for with WaitFor.
class SBWrapperTest : public test::LanServicesTest {
 protected:
  void SetUp() override {
    LanServicesTest::SetUp();
    browser = std::make_unique<gs::SBWrapper>(gs::SBWrapper::BrowseRange{reporter.Port(), reporter.Port()});
    Drive(*browser);
    ASSERT_TRUE(browser->Start());
    updates = std::make_unique<test::ListUpdates>(*browser, m_queue);
  }
  void TearDown() override {
    // The listener was built on the browser and goes before it. Both are gone before the base
    // fixture is taken down.
    updates.reset();
    browser.reset();
    LanServicesTest::TearDown();
  }

  // One whole update: it starts a pause after the last one, the reporter answers its query (or
  // stays silent), the settle time passes and the update completes. ListUpdated events heard.
  int Update(const std::optional<Answer>& answer) {
    // 1100 ms is longer than the pause between updates; the refused-update test below shows that
    // 500 ms is not. The Think that follows therefore starts a new update and sends its query.
    clock.AdvanceMs(1100);
    browser->Think();
    std::vector<std::vector<uint8_t>> queries;
    // The datagram arrives in real time, which the test clock does not cover. The assignment
    // inside the condition keeps the batch that ended the wait; an empty one means the wait ran
    // out.
    WaitFor([&] { return !(queries = reporter.Receive()).empty(); });
    EXPECT_EQ(queries.size(), 1u) << "one query per update to the one port";
    // Without the second condition a lost query would lead to back() on an empty vector.
    if (answer.has_value() && !queries.empty()) {
      kit::LanQuery query;
      EXPECT_TRUE(kit::ParseLanQuery(queries.back().data(), queries.back().size(), &query));
      // The clock moves between the query and its answer, and this gap becomes the entry's ping: a
      // delayMs of 40 is listed as ping 40.
      clock.AdvanceMs(answer->delayMs);
      reporter.SendTo(kit::SbLocalPort(browser->GetBrowserHandle()),
                      answer->bytes != nullptr ? answer->bytes(query.requestId) : Bytes(query.requestId, answer->keys));
      // The browser reads it, whether it lists or drops it.
      const uint64_t read = AnswersRead();
      // Thinks until the count of read answers rises. Dropped answers are in that count, so a
      // malformed answer ends the wait as well instead of running it out.
      EXPECT_TRUE(WaitFor([&] {
        browser->Think();
        return AnswersRead() > read;
      }));
    }
    browser->Think();
    // 600 ms outlasts the settle time, so the second Think closes the update. The flag check makes
    // sure of it; an update still running would swallow the next call's query.
    clock.AdvanceMs(600);
    browser->Think();
    EXPECT_EQ(browser->GetFlags() & gs::SBWrapper::kFlagUpdating, 0u) << "the update completed";
    // The count is taken just before Process, which delivers the queued events, so the difference
    // belongs to this update and not to earlier ones.
    const int before = updates->count;
    Process();
    return updates->count - before;
  }
  uint64_t AnswersRead() const {
    const kit::SbStats stats = kit::SbGetStats(browser->GetBrowserHandle());
    return stats.answersListed + stats.answersDropped;
  }
  static std::vector<uint8_t> Bytes(uint32_t requestId, const Keys& keys) {
    kit::LanAnswerWriter writer;
    writer.Begin(requestId, "duvidozivo", 64);
    // A key the writer refuses fails the test here, rather than leaving a shorter answer that
    // would be judged for the wrong reason.
    for (const auto& [name, value] : keys) EXPECT_TRUE(writer.Add(name, value));
    return std::vector<uint8_t>(writer.Data(), writer.Data() + writer.Size());
  }
  // The player's answer with a new nick and one more key, whose name has this length.
  static std::vector<uint8_t> WithExtraKey(uint32_t requestId, size_t nameLength) {
    // The extra key is appended by hand behind the writer's bytes: a length byte and the name,
    // then the length 1 and the value "v". This lets the name be longer than the kit reads.
    std::vector<uint8_t> bytes = Bytes(requestId, With(Player(), "DUZ_KEY_NICK", "Fritz"));
    const std::string name(nameLength, 'k');
    bytes.push_back(static_cast<uint8_t>(name.size()));
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.push_back(1);
    bytes.push_back('v');
    // Byte 18 follows 8 header bytes and the 10 letters of "duvidozivo". It has to rise with the
    // appended key, or the count would not cover the extra bytes.
    ++bytes[8 + 10];  // the key count, after the 10-byte game name
    return bytes;
  }
  // A copy of the entry of the id; none when it is not listed.
  std::optional<gs::SBServerInfo> Entry(const char16_t* uniqueId) {
    // FindServer answers 2 to a caller without the lock. The entry belongs to the browser's table,
    // so it is copied before the hold ends.
    gs::LocableGuard hold(*browser);
    const gs::SBServerInfo* entry = nullptr;
    // 3 means found. An unknown id gives 2, which becomes an empty optional here.
    if (browser->FindServer(kvString(uniqueId), &entry) != 3) return std::nullopt;
    return *entry;
  }
  size_t Listed() {
    gs::LocableGuard hold(*browser);
    const gs::SBWrapper::ServerTable* table = nullptr;
    // A refused list would read as 0 too; the hold above and the non-null out pointer rule that
    // out.
    return browser->GetServerList(&table) == 3 ? table->size() : 0;
  }
  std::string Address() const { return "127.0.0.1:" + std::to_string(reporter.Port()); }

  // The baseline that the tests change one key at a time. It is a browsing player, so it is listed
  // although its map is empty, and its last key is "gamever", which the truncated answer relies
  // on.
  static Keys Player() {
    return {{"DUZ_KEY_NICK", "Hans"},    {"hostport", "9999"},     {"gamemode", "browse"},
            {"mapname", ""},             {"DUZ_KEY_HOSTID", ""},   {"DUZ_KEY_UNIQUEID", "uid-1"},
            {"DUZ_KEY_STAGEID", ""},     {"gamename", "duvidozivo"}, {"numplayers", "1"},
            {"maxplayers", "4"},         {"gamever", "1.0.0.7"}};
  }
  // Works on its own copy of the keys. A value replaces the first key of that name or is appended
  // when there is none; nullopt removes the key, and does nothing when it is absent.
  static Keys With(Keys keys, const std::string& name, const std::optional<std::string>& value) {
    for (auto it = keys.begin(); it != keys.end(); ++it) {
      if (it->first != name) continue;
      if (value.has_value()) {
        it->second = *value;
      } else {
        // The erase invalidates the iterator, so the function returns right after it instead of
        // continuing the loop.
        keys.erase(it);
      }
      return keys;
    }
    if (value.has_value()) keys.emplace_back(name, *value);
    return keys;
  }

  // Declared before the browser, so its port exists when the browse range is built and outlasts
  // the browser that queries it.
  kit::test::HandPeer reporter;
  std::unique_ptr<gs::SBWrapper> browser;
  std::unique_ptr<test::ListUpdates> updates;
};

// The empty map matters for a stage's own statuses, not for a player's: "openwaiting" and
// "closedplaying" without a map are left out, while "client_playing" without one is listed.
TEST_F(SBWrapperTest, AnswersAreListedByStatusAndMapWithTheirSourceAsAddress) {
  struct Case {
    const char* what;
    Keys keys;
    bool listed;
    // For unlisted cases this is null and the status 0; neither is compared, as the loop moves on
    // first.
    const char16_t* nick;
    int32_t status;
  };
  // A missing or empty nick becomes "unnamed". An unknown status still lists the entry with status
  // 0, but an empty status keeps it out, so the two are not the same case.
  const Case cases[] = {
      {"a browsing player", Player(), true, u"Hans", 0},
      {"no nick", With(Player(), "DUZ_KEY_NICK", std::nullopt), true, u"unnamed", 0},
      {"an empty nick", With(Player(), "DUZ_KEY_NICK", ""), true, u"unnamed", 0},
      {"an unknown status", With(Player(), "gamemode", "dancing"), true, u"Hans", 0},
      {"a client in a stage", With(Player(), "gamemode", "client_playing"), true, u"Hans", 4},
      {"an open stage without a map", With(Player(), "gamemode", "openwaiting"), false, nullptr, 0},
      {"a playing stage without a map", With(Player(), "gamemode", "closedplaying"), false, nullptr, 0},
      {"an open stage", With(With(Player(), "gamemode", "openwaiting"), "mapname", "Forest"), true, u"Hans", 1},
      {"no unique id", With(Player(), "DUZ_KEY_UNIQUEID", std::nullopt), false, nullptr, 0},
      {"no status", With(Player(), "gamemode", ""), false, nullptr, 0},
  };
  for (const Case& c : cases) {
    // A new browser starts with an empty table, so the event and the count of entries come from
    // this case and not from the one before.
    browser = std::make_unique<gs::SBWrapper>(gs::SBWrapper::BrowseRange{reporter.Port(), reporter.Port()});
    Drive(*browser);
    ASSERT_TRUE(browser->Start());
    updates = std::make_unique<test::ListUpdates>(*browser, m_queue);
    // An answer that is read but not listed leaves the table as it was, hence no event.
    EXPECT_EQ(Update(Answer{c.keys}), c.listed ? 1 : 0) << c.what;
    ASSERT_EQ(Listed(), c.listed ? 1u : 0u) << c.what;
    if (!c.listed) continue;
    const gs::SBServerInfo entry = *Entry(u"uid-1");
    EXPECT_EQ(entry.nick, c.nick) << c.what;
    EXPECT_EQ(entry.status, c.status) << c.what;
    // The answer's "hostport" says 9999: the entry is where the answer came from.
    EXPECT_EQ(entry.address, kvString::FromUtf8(Address())) << c.what;
    EXPECT_EQ(entry.ip, u"127.0.0.1");
    EXPECT_EQ(entry.port, reporter.Port());
    EXPECT_EQ(entry.players, 1);
    EXPECT_EQ(entry.maxPlayers, 4);
    EXPECT_EQ(entry.version, u"1.0.0.7");
    EXPECT_EQ(entry.missedUpdates, 0);
  }
}

// An event stands for a difference in what a listing displays. Each case is one update measured
// against the baseline answer, and the ping and the stage id are the changes that stay silent.
TEST_F(SBWrapperTest, AChangeOfWhatTheListingShowsRaisesOneEventAndAPingAloneNone) {
  ASSERT_EQ(Update(Answer{Player()}), 1) << "a new entry";
  struct Case {
    const char* what;
    Answer answer;
    int events;
  };
  const Case cases[] = {
      {"the same answer", Answer{Player()}, 0},
      {"a slower answer", Answer{Player(), 40}, 0},
      {"a nick", Answer{With(Player(), "DUZ_KEY_NICK", "Fritz")}, 1},
      {"a status", Answer{With(Player(), "gamemode", "client_waiting")}, 1},
      {"a host id", Answer{With(Player(), "DUZ_KEY_HOSTID", "uid-9")}, 1},
      {"a player count", Answer{With(Player(), "numplayers", "2")}, 1},
      {"a stage size", Answer{With(Player(), "maxplayers", "2")}, 1},
      {"a map", Answer{With(Player(), "mapname", "Town")}, 1},
      {"a version", Answer{With(Player(), "gamever", "1.0.0.8")}, 1},
      {"an unread key", Answer{With(Player(), "DUZ_KEY_STAGEID", "stage-3")}, 0},
  };
  for (const Case& c : cases) {
    Update(Answer{Player()});  // the first answer again
    EXPECT_EQ(Update(c.answer), c.events) << c.what;
  }
  Update(Answer{Player(), 40});
  // The 40 ms the clock moved before the answer was sent. The entry is updated in place even
  // though no event tells of it, so a reader has to fetch the ping itself.
  EXPECT_EQ(Entry(u"uid-1")->ping, 40) << "the ping is kept, only not announced";

  // The same source under a new id: its old entry goes at once.
  EXPECT_EQ(Update(Answer{With(Player(), "DUZ_KEY_UNIQUEID", "uid-2")}), 1);
  EXPECT_FALSE(Entry(u"uid-1").has_value());
  EXPECT_TRUE(Entry(u"uid-2").has_value());
  EXPECT_EQ(Listed(), 1u);
}

// Traces the miss counter: silent updates take it to 1, 2 and 3 with the entry still listed, and
// the next one removes the entry.
TEST_F(SBWrapperTest, AReporterThatStopsStaysThroughThreeUpdatesAndGoesAtTheFourth) {
  ASSERT_EQ(Update(Answer{Player()}), 1);
  for (int missed = 1; missed <= 3; ++missed) {
    // The counter rises but the listing looks the same, so a miss raises no event.
    EXPECT_EQ(Update(std::nullopt), 0) << missed;
    ASSERT_TRUE(Entry(u"uid-1").has_value()) << missed;
    EXPECT_EQ(Entry(u"uid-1")->missedUpdates, missed);
  }
  EXPECT_EQ(Update(std::nullopt), 1) << "the fourth miss";
  EXPECT_EQ(Listed(), 0u);
  // The table is already empty, so another silent update has nothing to remove and nothing to
  // announce.
  EXPECT_EQ(Update(std::nullopt), 0);

  // An answer between misses counts them from 0 again.
  ASSERT_EQ(Update(Answer{Player()}), 1);
  // Two misses bring the counter to 2; the answer after them sets it to 0 without an event,
  // because the listing is unchanged.
  Update(std::nullopt);
  Update(std::nullopt);
  EXPECT_EQ(Update(Answer{Player()}), 0);
  EXPECT_EQ(Entry(u"uid-1")->missedUpdates, 0);
}

TEST_F(SBWrapperTest, TruncatedOversizedAndOverLongAnswersAreDroppedByTheKitAndChangeNothing) {
  ASSERT_EQ(Update(Answer{Player()}), 1);
  const gs::SBServerInfo before = *Entry(u"uid-1");
  // The bad answers carry the query's own request id and a new nick.
  struct Case {
    const char* what;
    std::vector<uint8_t> (*make)(uint32_t requestId);
  };
  const Case cases[] = {
      {"truncated",
       [](uint32_t id) {
         std::vector<uint8_t> bytes = Bytes(id, With(Player(), "DUZ_KEY_NICK", "Fritz"));
         bytes.resize(bytes.size() - 3);
         return bytes;
       }},
      {"oversized",
       [](uint32_t id) {
         std::vector<uint8_t> bytes = Bytes(id, With(Player(), "DUZ_KEY_NICK", "Fritz"));
         // Pads the valid answer with "x" to 200 bytes beyond the largest size the kit accepts, so
         // its beginning is well formed and its size is what is wrong.
         bytes.resize(kit::kMaxAnswerBytes + 200, 'x');
         return bytes;
       }},
      {"an over-long key name", [](uint32_t id) { return WithExtraKey(id, kit::kMaxKeyName + 1); }},
  };
  // The control for the over-long name: the same builder with a name of exactly kMaxKeyName bytes
  // is parsed. One byte more is then dropped for its length, not because the hand-written bytes
  // are malformed.
  kit::LanAnswer longest;
  const std::vector<uint8_t> fits = WithExtraKey(1, kit::kMaxKeyName);
  ASSERT_TRUE(kit::ParseLanAnswer(fits.data(), fits.size(), 64, &longest)) << "the longest name is read";
  for (const Case& c : cases) {
    // The kit's counter runs on from case to case, so each case compares with the value just
    // before it.
    const uint64_t dropped = kit::SbGetStats(browser->GetBrowserHandle()).answersDropped;
    EXPECT_EQ(Update(Answer{{}, 0, c.make}), 0) << c.what;
    EXPECT_EQ(kit::SbGetStats(browser->GetBrowserHandle()).answersDropped, dropped + 1) << c.what;
    const std::optional<gs::SBServerInfo> after = Entry(u"uid-1");
    ASSERT_TRUE(after.has_value()) << c.what;
    EXPECT_TRUE(after->SameListing(before)) << c.what;
    EXPECT_EQ(after->nick, u"Hans") << c.what;
    // Sending the good answer again proves the point from the other side: had "Fritz" been listed,
    // going back to "Hans" would raise an event. It also sets the miss counter to 0, so the cases
    // cannot add up to a removal.
    EXPECT_EQ(Update(Answer{Player()}), 0) << c.what << ": the good answer is what it was";
  }
}

// The text before the "@" is the service and the last argument becomes the part after "?". Null
// and empty text both leave the "?" out.
TEST_F(SBWrapperTest, ServerAddressesAreTheEntrysSourceWithTheService) {
  ASSERT_EQ(Update(Answer{Player()}), 1);
  const gs::SBServerInfo entry = *Entry(u"uid-1");
  const kvString address = kvString::FromUtf8(Address());
  EXPECT_EQ(browser->GetServerURI(entry, kvString(u"game_v1"), nullptr), u"udp://game_v1@" + address);
  EXPECT_EQ(browser->GetServerURI(entry, kvString(u"game_v1"), u""), u"udp://game_v1@" + address);
  EXPECT_EQ(browser->GetServerURI(entry, kvString(u"game_v1"), u"natneg&x=1"),
            u"udp://game_v1@" + address + u"?natneg&x=1");
  // Never started, so it has no browser to build an address with and returns empty text, even for
  // a valid entry.
  gs::SBWrapper stopped;
  EXPECT_FALSE(stopped.IsStarted());
  EXPECT_EQ(stopped.GetServerURI(entry, kvString(u"game_v1"), u"x=1"), u"") << "no browser yet";
  stopped.Think();
  EXPECT_FALSE(stopped.IsStarted()) << "a tick does not start it";
}

TEST_F(SBWrapperTest, TheTableIsHandedOutOnlyToTheThreadThatHoldsTheLock) {
  ASSERT_EQ(Update(Answer{Player()}), 1);
  const gs::SBWrapper::ServerTable* table = nullptr;
  const gs::SBServerInfo* entry = nullptr;
  // Asked before the lock is taken. The answer is 2 at once, and the pointer must not be used.
  EXPECT_EQ(browser->GetServerList(&table), 2);
  EXPECT_EQ(browser->FindServer(kvString(u"uid-1"), &entry), 2);
  gs::LocableGuard hold(*browser);
  // With the lock held, a null out pointer is refused with the same 2, and so is an unknown id.
  // The code alone does not tell a caller which rule was broken.
  EXPECT_EQ(browser->GetServerList(nullptr), 2);
  EXPECT_EQ(browser->FindServer(kvString(u"uid-9"), &entry), 2);
  // std::launch::async is needed for a second thread. A deferred call would run inside get() on
  // this thread, which holds the lock, and return 3.
  auto other = std::async(std::launch::async, [&] {
    const gs::SBWrapper::ServerTable* seen = nullptr;
    return browser->GetServerList(&seen);
  });
  // This thread keeps its hold while it waits here, so the accessor has to refuse rather than wait
  // for the lock; waiting would never end.
  EXPECT_EQ(other.get(), 2) << "another thread's hold does not keep the table still for the caller";
  ASSERT_EQ(browser->GetServerList(&table), 3);
  EXPECT_EQ(table->size(), 1u);
  ASSERT_EQ(browser->FindServer(kvString(u"uid-1"), &entry), 3);
  EXPECT_EQ(entry->nick, u"Hans");
}

TEST_F(SBWrapperTest, AnUpdateTheKitRefusesIsTriedAgainAPauseLater) {
  test::LogCapture log;
  gs::SBWrapper refused(gs::SBWrapper::BrowseRange{0, 0});  // a range the kit does not take
  Drive(refused);
  // Start succeeds even with this range; the refusal comes when Think asks the kit for an update.
  ASSERT_TRUE(refused.Start());
  auto tries = [&log] {
    int count = 0;
    // The comparison adds 1 for each line that contains the text and 0 otherwise.
    for (const std::u16string& line : log.Lines()) count += line.find(u"did not start") != std::u16string::npos;
    return count;
  };
  // The first update needs no pause before it, so the first refusal is logged at once.
  refused.Think();
  EXPECT_EQ(tries(), 1);
  EXPECT_EQ(refused.GetFlags() & gs::SBWrapper::kFlagUpdating, 0u) << "no completion would end it";
  // The refusal starts a pause like a finished update does. At 500 ms there is no new try; at 500
  // + 600 = 1100 ms there is one, which makes two.
  clock.AdvanceMs(500);
  refused.Think();
  EXPECT_EQ(tries(), 1) << "the pause first";
  clock.AdvanceMs(600);
  refused.Think();
  EXPECT_EQ(tries(), 2);
}

using LanCopiesTest = test::LanServicesTest;

// Two copies of the game in one process, as two engines on their own GT2 sockets: one hosts a
// stage, the other browses; each lists the other after the first update with every key.
TEST_F(LanCopiesTest, TwoEnginesListEachOtherWithinOneUpdateWithEveryKey) {
  gs::Engine& host = LanEngine();
  gs::Engine& guest = LanEngine();
  // The ports have to differ, since the addresses checked below are what tells the two engines
  // apart.
  ASSERT_NE(GT2Port(host), GT2Port(guest));
  {
    gs::LocableGuard hold(host);
    gs::QRWrapper* report = host.GetQRWrapper();
    // The key numbers show in the entry the guest reads: 0 is the nick, 2 the status, 3 the map, 4
    // the host id, 5 the unique id, 8 the players and 9 the stage size.
    report->SetKey(5, host.GetUniqueId());
    report->SetKey(0, kvString(u"Anna"));
    report->SetKey(2, kvString(u"openwaiting"));
    report->SetKey(4, host.GetUniqueId());
    report->SetKey(3, kvString(u"Crossroads"));
    report->SetKey(8, kvString(u"1"));
    report->SetKey(9, kvString(u"2"));
    ASSERT_TRUE(host.GetSBWrapper()->Start());
  }
  {
    gs::LocableGuard hold(guest);
    gs::QRWrapper* report = guest.GetQRWrapper();
    // The guest sets no map, host id or player counts. They must arrive as empty text and 0 in the
    // host's list.
    report->SetKey(5, guest.GetUniqueId());
    report->SetKey(0, kvString(u"Bert"));
    report->SetKey(2, kvString(u"browse"));
    ASSERT_TRUE(guest.GetSBWrapper()->Start());
  }
  // Both listeners are in place before the first Tick, so the first update's event cannot be
  // missed.
  test::ListUpdates hostHeard(*host.GetSBWrapper(), m_queue);
  test::ListUpdates guestHeard(*guest.GetSBWrapper(), m_queue);
  // Ends as soon as both sides have heard an event; 100 rounds bound the wait when one of them
  // hears nothing.
  for (int i = 0; i < 100 && (hostHeard.count == 0 || guestHeard.count == 0); ++i) {
    Tick();
    Process();
  }
  // By now the host lists the guest and itself, yet it has heard one event: entries found in the
  // same update are announced together.
  ASSERT_EQ(hostHeard.count, 1) << "the first update's end";
  ASSERT_EQ(guestHeard.count, 1);

  const kvString version = GetAppVersionString();
  // Takes the engine's lock, then the browser's, and copies the entry while both are held, so the
  // result can be read after they are released.
  auto find = [](gs::Engine& engine, const kvString& uid) {
    gs::LocableGuard engineHold(engine);
    gs::SBWrapper* sb = engine.GetSBWrapper();
    gs::LocableGuard hold(*sb);
    const gs::SBServerInfo* entry = nullptr;
    return sb->FindServer(uid, &entry) == 3 ? std::optional<gs::SBServerInfo>(*entry) : std::nullopt;
  };
  const std::optional<gs::SBServerInfo> stage = find(guest, host.GetUniqueId());
  ASSERT_TRUE(stage.has_value()) << "the guest lists the host's stage";
  EXPECT_EQ(stage->nick, u"Anna");
  EXPECT_EQ(stage->status, 1);
  EXPECT_EQ(stage->hostId, host.GetUniqueId());
  EXPECT_EQ(stage->mapName, u"Crossroads");
  EXPECT_EQ(stage->players, 1);
  EXPECT_EQ(stage->maxPlayers, 2);
  EXPECT_EQ(stage->version, version);
  // The port is that of the host's GT2 socket, so its answers leave through that socket and the
  // listed address leads to it.
  EXPECT_EQ(stage->address, kvString::FromUtf8("127.0.0.1:" + std::to_string(GT2Port(host))));
  EXPECT_EQ(guest.GetSBWrapper()->GetServerURI(*stage, kvString(u"game_v1"), nullptr),
            u"udp://game_v1@" + stage->address);

  const std::optional<gs::SBServerInfo> player = find(host, guest.GetUniqueId());
  ASSERT_TRUE(player.has_value()) << "the host lists the browsing guest";
  EXPECT_EQ(player->nick, u"Bert");
  EXPECT_EQ(player->status, 0);
  EXPECT_EQ(player->hostId, u"");
  EXPECT_EQ(player->mapName, u"");
  EXPECT_EQ(player->players, 0);
  EXPECT_EQ(player->maxPlayers, 0);
  EXPECT_EQ(player->version, version);
  EXPECT_EQ(player->address, kvString::FromUtf8("127.0.0.1:" + std::to_string(GT2Port(guest))));
  EXPECT_TRUE(find(host, host.GetUniqueId()).has_value()) << "a copy hears itself too";
  // No hold may be left over from the updates or from the lookups above.
  EXPECT_FALSE(host.IsLocked());
  EXPECT_FALSE(guest.IsLocked());
}

}  // namespace
