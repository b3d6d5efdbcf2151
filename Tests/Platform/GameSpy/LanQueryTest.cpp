// The LAN query protocol: reporters on kit sockets answer a browser over 127.0.0.1 (the browse
// targets are 127.0.0.1 only), and what strangers send either side is dropped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/GameSpy/LanQuery.h"
#include "tests/Platform/GameSpy/KitTestSupport.h"

namespace platform::gamespy::test {
namespace {

constexpr const char* kGame = "duvidozivo";

// A reporter on a kit socket, with the values its callbacks give.
struct Reporter {
  // Stays null until StartReporter fills it and is set back to null after QrShutdown; OnQuery
  // tests it, so a stopped reporter gets no more datagrams.
  QueryReporter* qr = nullptr;
  std::vector<std::pair<int32_t, std::string>> server;  // key id, value (in list order)
  int32_t players = 0;
  std::vector<std::pair<int32_t, std::string>> player;
  int32_t errors = 0;

  static Reporter& Of(void* context) { return *static_cast<Reporter*>(context); }
  // The search does not stop at the first match, so an id listed twice in server would be added
  // twice; an id that is not listed adds nothing to the reply.
  static void ServerKey(int32_t id, QrBuffer* reply, void* context) {
    NoteCallback();
    for (const auto& [key, value] : Of(context).server) {
      if (key == id) QrBufferAdd(reply, value);
    }
  }
  // The index is appended to the stored value, so one entry {60, "p"} serves every player: index 0
  // gives "p0" and index 1 gives "p1". StartReporter hands this function over for the team keys as
  // well.
  static void PlayerKey(int32_t id, int32_t index, QrBuffer* reply, void* context) {
    NoteCallback();
    for (const auto& [key, value] : Of(context).player) {
      if (key == id) QrBufferAdd(reply, value + std::to_string(index));
    }
  }
  // Team queries walk the player list but add nothing, because the type is tested inside the loop;
  // a reporter here therefore offers no team keys.
  static void KeyList(QrKeyType type, QrKeyBuffer* keys, void* context) {
    NoteCallback();
    for (const auto& [key, value] : type == QrKeyType::kServer ? Of(context).server : Of(context).player) {
      if (type != QrKeyType::kTeam) QrKeyBufferAdd(keys, key);
    }
  }
  // Only players are counted; the server and team types get 0, which matches KeyList offering no
  // team keys.
  static int32_t Count(QrKeyType type, void* context) {
    NoteCallback();
    return type == QrKeyType::kPlayer ? Of(context).players : 0;
  }
  static void AddError(int32_t, const char*, void* context) {
    NoteCallback();
    ++Of(context).errors;
  }
};

// OnQuery is a plain function that receives just the socket, so this map leads it back to the
// reporter. The pointers are not owned: they point to fixture members, and TearDown must empty the
// map before those go.
std::map<KitSocket*, Reporter*> g_reporters;

// The tests run in order: a socket without an entry, then a reporter that was stopped, and only
// then the parse. The first two return false without touching the datagram, so a stopped
// reporter's socket can go on thinking.
bool OnQuery(KitSocket* socket, uint32_t ip, uint16_t port, const uint8_t* bytes, int32_t length) {
  NoteCallback();
  const auto it = g_reporters.find(socket);
  return it != g_reporters.end() && it->second->qr && QrParseQuery(it->second->qr, bytes, length, ip, port);
}

struct Browser {
  ServerBrowser* sb = nullptr;
  std::vector<SbReason> events;
  // Counts finished updates over the browser's whole life and is never reset, so Update compares
  // it with the value it had at the start.
  int32_t completed = 0;
  static void OnEvent(ServerBrowser*, SbReason reason, SbServer*, void* context) {
    NoteCallback();
    Browser& b = *static_cast<Browser*>(context);
    b.events.push_back(reason);
    if (reason == SbReason::kUpdateComplete) ++b.completed;
  }
  // The port alone identifies a server here, since the browse targets are all on 127.0.0.1.
  // Returns null when no listed server has that port.
  SbServer* AtPort(uint16_t port) const {
    for (int32_t i = 0; i < SbServerCount(sb); ++i) {
      if (SbGetPublicPort(SbServerAt(sb, i)) == port) return SbServerAt(sb, i);
    }
    return nullptr;
  }
};

class LanQueryTest : public KitTest {
 protected:
  // The keys get their names before any reporter answers, since the tests look values up by name.
  // The last flag of SbCreate asks for LAN browsing; with false there it returns null, as the last
  // test of this file shows.
  void SetUp() override {
    KitTest::SetUp();
    QrRegisterKey(50, "DUZ_KEY_NICK");
    QrRegisterKey(52, "DUZ_KEY_UNIQUEID");
    browser.sb = SbCreate(kGame, kGame, "secret", 2, 15, 1, true, &Browser::OnEvent, &browser);
    ASSERT_NE(browser.sb, nullptr);
  }
  void TearDown() override {
    // Both reporters go through here even in tests that started one or none, so QrShutdown is also
    // called with null. Clearing qr afterwards keeps OnQuery from reaching an ended reporter.
    for (Reporter* r : {&ra, &rb}) {
      QrShutdown(r->qr);
      r->qr = nullptr;
    }
    g_reporters.clear();
    SbFree(browser.sb);
    KitTest::TearDown();
  }
  // Two kit sockets on neighbouring ports.
  void OpenNeighbours() {
    // Side a takes whatever port it is given and b must then get the one after it. If that one is
    // taken, a is closed and reopened in the hope of another port, up to 50 times.
    for (int attempt = 0; attempt < 50; ++attempt) {
      a.Open();
      const uint16_t next = static_cast<uint16_t>(GetLocalPort(a.socket) + 1);
      // The sum is cut to 16 bits, so port 65535 gives 0 here and fails the test against 1024
      // instead of asking CreateSocket for port 0, which would not be a neighbour.
      if (next > 1024 && CreateSocket(&b.socket, (":" + std::to_string(next)).c_str(), 0, 0, nullptr) ==
                             Result::kSuccess) {
        // b is made with CreateSocket because it needs a given port, so its socket has to be tied
        // to the Side by hand.
        SetSocketData(b.socket, &b);
        return;
      }
      a.Close();
    }
    FAIL() << "no two neighbouring ports were free";
  }
  // The side's socket must be open already, because its port goes both into the key with id 4 and
  // into QrStart. Eight keys are set; tests that count keys rely on that number.
  void StartReporter(Side& side, Reporter& r, const std::string& nick, const std::string& id) {
    r.server = {{50, nick}, {4, std::to_string(GetLocalPort(side.socket))}, {11, "openwaiting"},
                {5, "Kursk"}, {52, id}, {2, kGame}, {8, "2"}, {10, "4"}};
    ASSERT_EQ(QrStart(&r.qr, GetSystemSocket(side.socket), GetLocalPort(side.socket), kGame, "secret", false, false,
                      {&Reporter::ServerKey, &Reporter::PlayerKey, &Reporter::PlayerKey, &Reporter::KeyList,
                       &Reporter::Count, &Reporter::AddError},
                      &r),
              QrResult::kSuccess);
    // Entered after QrStart has filled r.qr and before the handler is set, so the first query that
    // reaches OnQuery finds a working reporter.
    g_reporters[side.socket] = &r;
    SetForeignDatagramHandler(side.socket, &OnQuery);
  }
  // One update over the range; the sockets and the browser think until it completes.
  void Update(uint16_t first, uint16_t last, std::initializer_list<Side*> sides = {}) {
    // The loop ends when the count moves past this value or after 400 rounds of 5 ms, that is 2000
    // ms on the test clock. The closing check wants exactly one more completion, so an update that
    // reports twice fails as well.
    const int32_t before = browser.completed;
    ASSERT_EQ(SbLanUpdate(browser.sb, first, last), Result::kSuccess);
    for (int i = 0; i < 400 && browser.completed == before; ++i) {
      g_thinking = true;
      // The reporters think before the browser in each round, so an answer sent in a round can be
      // read by the browser in the same one.
      for (Side* side : sides) Think(side->socket);
      SbThink(browser.sb);
      g_thinking = false;
      clock.AdvanceMs(5);
    }
    ASSERT_EQ(browser.completed, before + 1);
  }

  // Unlike Update, this leaves the clock where it is. Datagrams can be fed to an update that is
  // still open without its waiting time running out.
  void BrowserThinks(int times) {
    for (int i = 0; i < times; ++i) {
      g_thinking = true;
      SbThink(browser.sb);
      g_thinking = false;
    }
  }

  Reporter ra, rb;
  Browser browser;
};

TEST_F(LanQueryTest, TheBrowserListsEveryReporterInRangeWithItsKeysAndDropsOneThatStopped) {
  OpenNeighbours();
  const uint16_t pa = GetLocalPort(a.socket), pb = GetLocalPort(b.socket);
  StartReporter(a, ra, "Anna", "u-1");
  // Count reports two players, so the kit asks PlayerKey for indexes 0 and 1. Registering id 60 as
  // "score" makes the browser see them as score_0 and score_1.
  ra.players = 2;
  ra.player = {{60, "p"}};
  ASSERT_TRUE(QrRegisterKey(60, "score"));
  StartReporter(b, rb, "Boris", "u-2");
  Update(pa, pb, {&a, &b});
  ASSERT_EQ(SbServerCount(browser.sb), 2);
  SbServer* sa = browser.AtPort(pa);
  ASSERT_NE(sa, nullptr);
  EXPECT_STREQ(SbGetString(sa, "DUZ_KEY_NICK", ""), "Anna");
  EXPECT_STREQ(SbGetString(sa, "DUZ_KEY_UNIQUEID", ""), "u-1");
  EXPECT_STREQ(SbGetString(sa, "gamemode", ""), "openwaiting");
  EXPECT_STREQ(SbGetString(sa, "mapname", ""), "Kursk");
  EXPECT_STREQ(SbGetString(sa, "gamename", ""), kGame);
  EXPECT_EQ(SbGetInt(sa, "numplayers", 0), 2);
  EXPECT_EQ(SbGetInt(sa, "maxplayers", 0), 4);
  EXPECT_EQ(SbGetInt(sa, "hostport", 0), pa);
  EXPECT_STREQ(SbGetString(sa, "score_0", ""), "p0");
  EXPECT_STREQ(SbGetString(sa, "score_1", ""), "p1");
  // Eight server keys from StartReporter and one player key for each of two players: 8 + 2 = 10.
  EXPECT_EQ(SbKeyCount(sa), 10);
  // Defaults for what was not sent, and for a text that is no number.
  EXPECT_STREQ(SbGetString(sa, "DUZ_KEY_HOSTID", "none"), "none");
  // "Kursk" cannot be read as a number, so the caller's default comes back and not 0.
  EXPECT_EQ(SbGetInt(sa, "mapname", -7), -7);
  EXPECT_EQ(SbGetPublicAddress(sa), "127.0.0.1");
  EXPECT_GE(SbGetPing(sa), 0);
  SbServer* sbv = browser.AtPort(pb);
  ASSERT_NE(sbv, nullptr);
  EXPECT_STREQ(SbGetString(sbv, "DUZ_KEY_NICK", ""), "Boris");
  EXPECT_EQ(std::count(browser.events.begin(), browser.events.end(), SbReason::kServerUpdated), 2);

  // The second reporter stops; the next update lists the first only.
  QrShutdown(rb.qr);
  // b's socket still thinks in the next update and still has its handler; this null is what makes
  // OnQuery turn the query away.
  rb.qr = nullptr;
  // The list is emptied so that what is counted next can only come from the new update.
  SbClearServers(browser.sb);
  Update(pa, pb, {&a, &b});
  ASSERT_EQ(SbServerCount(browser.sb), 1);
  EXPECT_NE(browser.AtPort(pa), nullptr);
  // One answer for each of the two updates: the range query reached this reporter once per update.
  EXPECT_EQ(QrGetStats(ra.qr).answered, 2u);

  // A range that leaves a reporter out does not list it.
  SbClearServers(browser.sb);
  Update(pb, pb, {&a, &b});
  EXPECT_EQ(SbServerCount(browser.sb), 0);
}

TEST_F(LanQueryTest, KeysPerAnswerAndServersPerUpdateAreCapped) {
  OpenNeighbours();
  // The current settings are read, changed and written back, so the rest of the fixture's settings
  // stay. The browser was made in SetUp, so the server cap is seen to hold for one that already
  // exists.
  KitSettings settings = GetKitSettings();
  settings.maxKeysPerAnswer = 3;
  settings.maxServersPerUpdate = 1;
  SetKitSettings(settings);
  StartReporter(a, ra, "Anna", "u-1");
  StartReporter(b, rb, "Boris", "u-2");
  Update(GetLocalPort(a.socket), GetLocalPort(b.socket), {&a, &b});
  ASSERT_EQ(SbServerCount(browser.sb), 1);
  // The reporter has eight keys to give and the answer stops at three; it is still a valid answer
  // and is listed.
  EXPECT_EQ(SbKeyCount(SbServerAt(browser.sb, 0)), 3);
  EXPECT_TRUE(Logged("QueryReport::Answer: the answer is full at 3 keys"));
  EXPECT_TRUE(Logged("ServerBrowser::Think: more than 1 servers answered"));
  // Two reporters answered, one was listed, and the other is counted as dropped.
  EXPECT_EQ(SbGetStats(browser.sb).answersDropped, 1u);
}

TEST_F(LanQueryTest, PublicReportingHasNoMasterServerAndSaysSoOnce) {
  a.Open();
  // A local reporter is not among the ones TearDown stops, so the test has to shut it down itself
  // before the object goes out of scope.
  Reporter r;
  // The first flag asks for public reporting. The other callbacks are null because the only thing
  // expected to be called is the error callback.
  ASSERT_EQ(QrStart(&r.qr, GetSystemSocket(a.socket), GetLocalPort(a.socket), kGame, "k", true, false,
                    {nullptr, nullptr, nullptr, nullptr, nullptr, &Reporter::AddError}, &r),
            QrResult::kSuccess);
  g_thinking = true;
  // Two thinks and one error: the second think must not repeat the report.
  QrThink(r.qr);
  QrThink(r.qr);
  g_thinking = false;
  EXPECT_EQ(r.errors, 1);
  QrStateChanged(r.qr);
  EXPECT_EQ(QrGetStats(r.qr).stateChanges, 1u);
  QrShutdown(r.qr);
  QueryReporter* none = nullptr;
  // Both calls are refused, one for the socket -1 and one for the empty game name, and neither
  // writes to the handle, which stays null.
  EXPECT_EQ(QrStart(&none, -1, 1, kGame, "k", false, false, {}, nullptr), QrResult::kInvalidArguments);
  EXPECT_EQ(QrStart(&none, GetSystemSocket(a.socket), 1, "", "k", false, false, {}, nullptr),
            QrResult::kInvalidArguments);
  EXPECT_EQ(none, nullptr);
}

TEST(LanQueryKeys, ReservedNamesAndCustomRegistrations) {
  EXPECT_EQ(QrKeyName(4), "hostport");
  EXPECT_EQ(QrKeyName(11), "gamemode");
  EXPECT_EQ(QrKeyName(3), "gamever");
  // An id that nobody registered has an empty name, so asking for an unknown id is not an error.
  EXPECT_EQ(QrKeyName(49), "");
  EXPECT_FALSE(QrRegisterKey(4, "port"));       // reserved
  EXPECT_FALSE(QrRegisterKey(255, "big"));      // past the one-byte ids
  EXPECT_FALSE(QrRegisterKey(70, ""));
  EXPECT_FALSE(QrRegisterKey(70, "two words"));
  EXPECT_FALSE(QrRegisterKey(70, std::string(64, 'k')));
  // The refusals above left nothing behind: id 70 still has no name after an empty one, one with a
  // space and one of 64 characters.
  EXPECT_EQ(QrKeyName(70), "");
  EXPECT_TRUE(QrRegisterKey(53, "DUZ_KEY_STAGEID"));
  EXPECT_EQ(QrKeyName(53), "DUZ_KEY_STAGEID");
}

// Queries from strangers: only a well-formed query of our game is answered.
TEST_F(LanQueryTest, MalformedQueriesAreDroppedAndWellFormedOnesAnswered) {
  a.Open();
  StartReporter(a, ra, "Anna", "u-1");
  HandPeer peer;
  uint8_t good[kMaxQueryBytes];
  const size_t size = WriteLanQuery(0x01020304, kGame, good, sizeof good);
  const std::vector<uint8_t> valid(good, good + size);
  // The length byte says 200 and 200 bytes follow, so this one is not refused for being cut short:
  // the name itself has to be rejected.
  std::vector<uint8_t> longName = {0xFE, 0xFD, 0x00, 0, 0, 0, 1, 200};
  longName.resize(8 + 200, 'a');
  const std::vector<std::vector<uint8_t>> hostile = {
      {0xFE, 0xFD},
      {0xFE, 0xFD, 0x00},
      {0xFE, 0xFD, 0x00, 1, 2, 3, 4},
      {0xFE, 0xFD, 0x00, 1, 2, 3, 4, 10, 'd', 'u'},               // name runs past the end
      {0xFE, 0xFD, 0x00, 1, 2, 3, 4, 0},                           // empty name
      {0xFE, 0xFD, 0x01, 1, 2, 3, 4, 3, 'a', 'b', 'c'},            // an answer, not a query
      {0xFE, 0xFD, 0x00, 1, 2, 3, 4, 3, 'a', 'b', 'c'},            // another game
      {0xFE, 0xFD, 0x00, 1, 2, 3, 4, 2, 'a', 0x01},                // a control byte
      {';'},
      {';', 'a', ' ', 'b'},
      longName,
  };
  // A valid query with one byte too many. The lengths must account for the whole datagram, not
  // just for its beginning.
  std::vector<uint8_t> trailing = valid;
  trailing.push_back(0);
  for (const auto& bytes : hostile) peer.SendTo(GetLocalPort(a.socket), bytes);
  peer.SendTo(GetLocalPort(a.socket), trailing);
  for (int i = 0; i < 5; ++i) ThinkAll({&a});
  EXPECT_TRUE(peer.Receive().empty());
  // Eleven entries in the list and the trailing one make 12. The count also proves that each of
  // them reached the reporter and was refused there, and did not get lost on the way.
  EXPECT_EQ(QrGetStats(ra.qr).dropped, hostile.size() + 1);
  // A well-formed query in both forms gets one answer each, echoing the request id.
  peer.SendTo(GetLocalPort(a.socket), valid);
  // The text form is a semicolon and the game name. It has no room for a request id, so its answer
  // carries 0, as checked below.
  std::vector<uint8_t> text = {';'};
  text.insert(text.end(), kGame, kGame + std::strlen(kGame));
  peer.SendTo(GetLocalPort(a.socket), text);
  for (int i = 0; i < 5; ++i) ThinkAll({&a});
  const auto answers = peer.Receive();
  ASSERT_EQ(answers.size(), 2u);
  LanAnswer answer;
  ASSERT_TRUE(ParseLanAnswer(answers[0].data(), answers[0].size(), 64, &answer));
  EXPECT_EQ(answer.requestId, 0x01020304u);
  EXPECT_EQ(answer.gameName, kGame);
  // This reporter has no players, so the answer holds just the eight server keys.
  EXPECT_EQ(answer.keys.size(), ra.server.size());
  ASSERT_TRUE(ParseLanAnswer(answers[1].data(), answers[1].size(), 64, &answer));
  EXPECT_EQ(answer.requestId, 0u);

  // Answers per second are capped; the next second answers again.
  KitSettings settings = GetKitSettings();
  settings.maxAnswersPerSecond = 3;
  SetKitSettings(settings);
  // Moves past the second in which the two answers above were given, so they do not use up part of
  // the cap of three. Of the five queries that follow, two then go unanswered.
  clock.AdvanceMs(1000);
  for (int i = 0; i < 5; ++i) peer.SendTo(GetLocalPort(a.socket), valid);
  for (int i = 0; i < 5; ++i) ThinkAll({&a});
  EXPECT_EQ(peer.Receive().size(), 3u);
  EXPECT_TRUE(Logged("QueryReport::Answer: more than 3 queries in a second"));
  clock.AdvanceMs(1000);
  peer.SendTo(GetLocalPort(a.socket), valid);
  for (int i = 0; i < 5; ++i) ThinkAll({&a});
  EXPECT_EQ(peer.Receive().size(), 1u);
}

// Answers from strangers: the browser lists a well-formed one under its source address and drops
// the rest, and one from a port outside the range.
TEST_F(LanQueryTest, MalformedStaleAndOutOfRangeAnswersAreDropped) {
  HandPeer inRange, outside;
  // First and last port are the same, so the range holds just the hand-made peer. The browser has
  // not thought yet when the query is read below, so SbLanUpdate itself sends it.
  ASSERT_EQ(SbLanUpdate(browser.sb, inRange.Port(), inRange.Port()), Result::kSuccess);
  std::vector<std::vector<uint8_t>> queries;
  for (int i = 0; i < 50 && queries.empty(); ++i) queries = inRange.Receive();
  ASSERT_EQ(queries.size(), 1u);
  LanQuery query;
  // The request id is needed to build answers the browser will accept; every update has its own.
  ASSERT_TRUE(ParseLanQuery(queries[0].data(), queries[0].size(), &query));
  EXPECT_EQ(query.gameName, kGame);

  LanAnswerWriter writer;
  writer.Begin(query.requestId, kGame, 64);
  writer.Add("DUZ_KEY_NICK", "Mallory");
  writer.Add("hostip", "10.9.8.7");  // a text never takes the place of the source address
  const std::vector<uint8_t> valid(writer.Data(), writer.Data() + writer.Size());
  LanAnswerWriter stale;
  // Differs from an acceptable answer in the request id, so the drop shows that answers to another
  // request are not taken.
  stale.Begin(query.requestId + 1, kGame, 64);
  LanAnswerWriter otherGame;
  otherGame.Begin(query.requestId, "othergame", 64);
  std::vector<std::vector<uint8_t>> hostile = {
      {0xFE, 0xFD, 0x01},
      std::vector<uint8_t>(valid.begin(), valid.end() - 1),             // cut short
      {stale.Data(), stale.Data() + stale.Size()},
      {otherGame.Data(), otherGame.Data() + otherGame.Size()},
      std::vector<uint8_t>(2000, 0xFE),                                // longer than any answer
  };
  LanAnswerWriter twice;  // the same name twice
  twice.Begin(query.requestId, kGame, 64);
  twice.Add("DUZ_KEY_NICK", "a");
  twice.Add("DUZ_KEY_NICK", "b");
  hostile.push_back({twice.Data(), twice.Data() + twice.Size()});
  std::vector<uint8_t> manyKeys = valid;
  // Eight bytes come before the name: two mark bytes, the type, four of the request id and the
  // name's length. The name has 10 bytes, so the key count sits at offset 18. It becomes 200 while
  // two keys follow.
  manyKeys[8 + std::strlen(kGame)] = 200;  // more keys claimed than sent
  hostile.push_back(manyKeys);
  for (const auto& bytes : hostile) inRange.SendTo(SbLocalPort(browser.sb), bytes);
  // The same bytes that are accepted from inRange further down. Only the source port is wrong, and
  // that has a counter of its own, so it is not among the dropped answers.
  outside.SendTo(SbLocalPort(browser.sb), valid);
  BrowserThinks(5);
  EXPECT_EQ(SbServerCount(browser.sb), 0);
  // Five entries from the list plus the two appended make seven.
  EXPECT_EQ(SbGetStats(browser.sb).answersDropped, hostile.size());
  EXPECT_EQ(SbGetStats(browser.sb).outsideRange, 1u);

  inRange.SendTo(SbLocalPort(browser.sb), valid);
  // The clock has to move now for the update to finish; 200 rounds of 5 ms give it up to 1000 ms.
  for (int i = 0; i < 200 && browser.completed == 0; ++i) {
    g_thinking = true;
    SbThink(browser.sb);
    g_thinking = false;
    clock.AdvanceMs(5);
  }
  EXPECT_EQ(browser.completed, 1);
  ASSERT_EQ(SbServerCount(browser.sb), 1);
  SbServer* server = SbServerAt(browser.sb, 0);
  EXPECT_EQ(SbGetPublicIp(server), kLoopback);
  EXPECT_EQ(SbGetPublicPort(server), inRange.Port());
  EXPECT_STREQ(SbGetString(server, "DUZ_KEY_NICK", ""), "Mallory");
  // After the update, even a well-formed answer is ignored.
  inRange.SendTo(SbLocalPort(browser.sb), valid);
  BrowserThinks(1);
  // Still one: the late answer was neither listed nor counted as listed.
  EXPECT_EQ(SbGetStats(browser.sb).answersListed, 1u);

  // The next update: the same server answers twice (listed once), then as another game (deleted).
  ASSERT_EQ(SbLanUpdate(browser.sb, inRange.Port(), inRange.Port()), Result::kSuccess);
  // The receive loop runs only while this is empty, so the old query has to go first.
  queries.clear();
  for (int i = 0; i < 50 && queries.empty(); ++i) queries = inRange.Receive();
  ASSERT_EQ(queries.size(), 1u);
  LanQuery next;
  ASSERT_TRUE(ParseLanQuery(queries[0].data(), queries[0].size(), &next));
  EXPECT_NE(next.requestId, query.requestId);
  // Begin starts the writer over, so the keys of the earlier answer are gone and the buffer can be
  // used again with the new request id.
  writer.Begin(next.requestId, kGame, 64);
  writer.Add("DUZ_KEY_NICK", "Mallory");
  inRange.SendTo(SbLocalPort(browser.sb), {writer.Data(), writer.Data() + writer.Size()});
  inRange.SendTo(SbLocalPort(browser.sb), {writer.Data(), writer.Data() + writer.Size()});
  BrowserThinks(5);
  EXPECT_EQ(SbServerCount(browser.sb), 1);
  otherGame.Begin(next.requestId, "othergame", 64);
  // Earlier the same kind of answer was merely dropped, because nothing was listed for its source.
  // Now a server is listed under that address, and the answer removes it.
  inRange.SendTo(SbLocalPort(browser.sb), {otherGame.Data(), otherGame.Data() + otherGame.Size()});
  BrowserThinks(5);
  EXPECT_EQ(SbServerCount(browser.sb), 0);
  EXPECT_EQ(browser.events.back(), SbReason::kServerDeleted);
}

using LanQueryBrowser = KitTest;

TEST_F(LanQueryBrowser, OnlyLanBrowsingAndValidGameNamesAreOffered) {
  // With the LAN flag false there is nothing to ask, so no browser is made and the reason is
  // logged.
  EXPECT_EQ(SbCreate("duvidozivo", "duvidozivo", "k", 2, 15, 1, false, nullptr, nullptr), nullptr);
  EXPECT_EQ(SbCreate("", "", "k", 2, 15, 1, true, nullptr, nullptr), nullptr);
  EXPECT_EQ(SbLanUpdate(nullptr, 1, 2), Result::kInvalidConnection);
  EXPECT_TRUE(Logged("ServerBrowser::Create: there is no master server"));
  ServerBrowser* browser = SbCreate("duvidozivo", "duvidozivo", "k", 2, 15, 1, true, nullptr, nullptr);
  ASSERT_NE(browser, nullptr);
  EXPECT_EQ(SbLanUpdate(browser, 0, 10), Result::kInvalidMessage);
  EXPECT_EQ(SbLanUpdate(browser, 44597, 44497), Result::kInvalidMessage);
  // The range includes both ends, so this one covers kMaxBrowsePorts + 1 ports, one too many. The
  // two before it fail for port 0 and for a first port above the last.
  EXPECT_EQ(SbLanUpdate(browser, 1024, 1024 + kMaxBrowsePorts), Result::kInvalidMessage);
  EXPECT_FALSE(SbIsUpdating(browser));
  // The ranges are checked before anything is sent, so a refused update leaves no query behind and
  // no update running.
  EXPECT_EQ(SbGetStats(browser).queriesSent, 0u);
  SbFree(browser);
}

}  // namespace
}  // namespace platform::gamespy::test
