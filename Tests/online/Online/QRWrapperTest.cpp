// The query-and-report service on a real engine's GT2 socket (127.0.0.1): queries from a plain
// socket are answered with the eleven keys in row order, computed and stored; a state-changed
// report goes out only for a changed row other than the unique id; unknown ids and unwritten rows
// answer ""; the fixed counts; a start without a GT2 socket is tried again by the next SetKey;
// the kit's add-error becomes one error box.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/Localization/Localization.h"
#include "app/Version/AppVersion.h"
#include "online/Online/gsEngine.h"
#include "online/Online/gsHostingKeys.h"
#include "online/Online/gsQRWrapper.h"
#include "platform/GameSpy/LanQuery.h"
#include "platform/GameSpy/TestHooks.h"
#include "platform/System/MessageBox.h"
#include "tests/online/Online/LanServicesFixture.h"

namespace {

namespace kit = platform::gamespy;
using kv::kvString;
using Keys = std::vector<std::pair<std::string, std::string>>;

// Plays the part of a foreign program on the network: peer is a plain socket outside the engine,
// and Ask ticks the engine while it listens for the reply.
class QRWrapperTest : public test::LanServicesTest {
 protected:
  // The answers that reach the peer while the engine handles its query (waiting a while for the
  // first one when one is expected, a moment when none is).
  std::vector<kit::LanAnswer> Ask(gs::Engine& engine, const std::vector<uint8_t>& query, bool answered = true) {
    peer.SendTo(GT2Port(engine), query);
    std::vector<kit::LanAnswer> answers;
    WaitFor(
        [&] {
          // Engine and peer share one thread, so the engine must be ticked in each round of the
          // wait or the query would never be read.
          engine.Think();
          for (const std::vector<uint8_t>& bytes : peer.Receive()) {
            kit::LanAnswer answer;
            EXPECT_TRUE(kit::ParseLanAnswer(bytes.data(), bytes.size(), 64, &answer));
            answers.push_back(answer);
          }
          // The wait ends in the first round that brings an answer. The 2000 is therefore just an
          // upper limit, while the 50 is used up in full when silence is expected.
          return !answers.empty();
        },
        answered ? 2000 : 50);
    return answers;
  }
  static std::vector<uint8_t> Query(uint32_t requestId) {
    uint8_t bytes[kit::kMaxQueryBytes];
    const size_t size = kit::WriteLanQuery(requestId, "duvidozivo", bytes, sizeof bytes);
    return std::vector<uint8_t>(bytes, bytes + size);
  }
  // Reads the kit's running total rather than the wrapper's flag, so a test sees what was really
  // sent and compares differences.
  static uint64_t Reports(gs::QRWrapper& report) { return kit::QrGetStats(report.GetReportingHandle()).stateChanges; }

  kit::test::HandPeer peer;
};

TEST_F(QRWrapperTest, AQueryOnTheGT2SocketIsAnsweredWithTheElevenKeysInRowOrder) {
  gs::Engine& engine = LanEngine();
  gs::QRWrapper* report = engine.GetQRWrapper();
  // Reporting is started by the first SetKey, and none has run yet.
  EXPECT_TRUE(Ask(engine, Query(1), false).empty()) << "nothing answers before reporting starts";

  // Four rows are left out on purpose. Rows 1, 7 and 10 (port, game name, version) are computed
  // and must appear without being set; row 6, the stage id, is never written and must still be
  // listed, as "".
  const std::vector<std::pair<int32_t, const char16_t*>> stored = {
      {0, u"Hans"}, {2, u"openwaiting"}, {3, u"Crossroads"}, {4, u"host-1"}, {5, u"uid-1"}, {8, u"2"}, {9, u"4"}};
  for (const auto& [row, value] : stored) report->SetKey(row, kvString(value));
  const std::string port = std::to_string(GT2Port(engine));
  const std::string version = GetAppVersionString().ToUtf8();
  const Keys expected = {{"DUZ_KEY_NICK", "Hans"},       {"hostport", port},         {"gamemode", "openwaiting"},
                         {"mapname", "Crossroads"},      {"DUZ_KEY_HOSTID", "host-1"}, {"DUZ_KEY_UNIQUEID", "uid-1"},
                         {"DUZ_KEY_STAGEID", ""},        {"gamename", "duvidozivo"}, {"numplayers", "2"},
                         {"maxplayers", "4"},            {"gamever", version}};

  std::vector<kit::LanAnswer> answers = Ask(engine, Query(77));
  ASSERT_EQ(answers.size(), 1u);
  // The answer repeats the query's id, so a caller can match the two.
  EXPECT_EQ(answers[0].requestId, 77u);
  EXPECT_EQ(answers[0].gameName, "duvidozivo");
  EXPECT_EQ(answers[0].keys, expected) << "no player or team keys follow";

  // This form is a semicolon and the game name with no request id, which is why its answer carries
  // id 0.
  const std::vector<uint8_t> shortForm = {';', 'd', 'u', 'v', 'i', 'd', 'o', 'z', 'i', 'v', 'o'};
  answers = Ask(engine, shortForm);
  ASSERT_EQ(answers.size(), 1u) << "the short form too";
  EXPECT_EQ(answers[0].requestId, 0u);
  EXPECT_EQ(answers[0].keys, expected);
  EXPECT_EQ(report->GetKey(5), u"uid-1");
}

TEST_F(QRWrapperTest, OnlyAChangedRowOtherThanTheUniqueIdSendsAReportInTheNextTick) {
  gs::Engine& engine = LanEngine();
  gs::QRWrapper* report = engine.GetQRWrapper();
  // These two writes set the starting values the table below builds on, and the first one also
  // starts reporting.
  report->SetKey(3, kvString(u"Crossroads"));
  report->SetKey(5, kvString(u"uid-1"));
  EXPECT_EQ(Reports(*report), 0u) << "the report waits for the tick";
  engine.Think();
  ASSERT_EQ(Reports(*report), 1u);

  struct Case {
    const char* what;
    std::vector<std::pair<int32_t, const char16_t*>> writes;
    uint64_t reports;
  };
  // The rows build on each other, so their order matters: the map goes from Crossroads to Forest
  // to Town. The fourth row shows that a unique id written after a change does not cancel the
  // pending report, the fifth that two changes share one report. Valid rows are 0 to 10, so 11 and
  // -1 are ignored.
  const Case cases[] = {
      {"an equal value", {{3, u"Crossroads"}}, 0},
      {"a changed unique id", {{5, u"uid-2"}}, 0},
      {"a changed map", {{3, u"Forest"}}, 1},
      {"a changed map, then a changed unique id", {{3, u"Town"}, {5, u"uid-3"}}, 1},
      {"two changes", {{0, u"Hans"}, {2, u"browse"}}, 1},
      {"a row outside the table", {{11, u"x"}, {-1, u"x"}}, 0},
  };
  for (const Case& c : cases) {
    const uint64_t before = Reports(*report);
    for (const auto& [row, value] : c.writes) report->SetKey(row, kvString(value));
    EXPECT_EQ(report->IsChanged(), c.reports != 0) << c.what;
    engine.Think();
    EXPECT_EQ(Reports(*report) - before, c.reports) << c.what;
    EXPECT_FALSE(report->IsChanged()) << c.what;
    // A second tick without a write must not send again, which shows that the first one used up
    // the change mark.
    engine.Think();
    EXPECT_EQ(Reports(*report) - before, c.reports) << c.what << ": once";
  }
}

TEST_F(QRWrapperTest, UnknownIdsAndUnwrittenRowsAnswerEmptyAndTheCountsAreFixed) {
  gs::Engine& engine = LanEngine();
  gs::QRWrapper* report = engine.GetQRWrapper();
  report->SetKey(8, kvString(u"3"));
  // AnswerKey takes the kit's key ids, whereas SetKey and GetKey take table rows. The numbers
  // differ: id 4 is the port although row 4 is the host id, and id 53 is the stage id in row 6.
  // For the player count both happen to be 8.
  EXPECT_EQ(report->AnswerKey(1), u"") << "the host name is not in the table";
  EXPECT_EQ(report->AnswerKey(99), u"");
  EXPECT_EQ(report->AnswerKey(53), u"") << "the stage id was never written";
  EXPECT_EQ(report->GetKey(6), u"");
  EXPECT_EQ(report->AnswerKey(8), u"3");
  EXPECT_EQ(report->AnswerKey(4), kvString::FromUtf8(std::to_string(GT2Port(engine))));
  EXPECT_EQ(gs::QRWrapper::CountOf(kit::QrKeyType::kPlayer), 1) << "whatever the stage holds";
  EXPECT_EQ(gs::QRWrapper::CountOf(kit::QrKeyType::kTeam), 0);
}

TEST_F(QRWrapperTest, WithoutAGT2SocketTheStartFailsAndTheNextSetKeyTriesAgain) {
  gs::Engine engine;  // off: no GT2 layer
  {
    gs::QRWrapper report(&engine);
    // SetKey tries to start reporting first and stores nothing if that fails. The value is lost,
    // so the caller has to set it again once a socket exists.
    report.SetKey(0, kvString(u"Hans"));
    EXPECT_FALSE(report.IsStarted());
    EXPECT_FALSE(report.IsChanged()) << "nothing was stored";
    EXPECT_EQ(report.GetKey(0), u"");
    ASSERT_TRUE(engine.SetMode(app::OnlineSession::kModeLAN));
    report.SetKey(0, kvString(u"Hans"));
    EXPECT_TRUE(report.IsStarted());
    EXPECT_EQ(report.GetKey(0), u"Hans");
    // The successful start must leave neither the engine nor the report locked.
    EXPECT_FALSE(engine.IsLocked());
    EXPECT_FALSE(report.IsLocked());
  }
  engine.SetMode(app::OnlineSession::kModeOff);
  gs::QRWrapper orphan(nullptr);
  EXPECT_FALSE(orphan.Start()) << "without an engine reporting never starts";
}

TEST_F(QRWrapperTest, AnAddErrorOfTheKitShowsOneLocalisedErrorBox) {
  app::ResetLocalization();
  // The kit's error text "SocketFailed" is not shown as it is; it is looked up as
  // MSG_GAMESPY_TXT_SocketFailed, and the caption has a key of its own.
  app::ParseLocalizationText(u"MSG_ERROR_CAPTION\tError\nMSG_GAMESPY_TXT_SocketFailed\tThe network failed.\n");
  gs::Engine& engine = LanEngine();
  gs::QRWrapper* report = engine.GetQRWrapper();
  ASSERT_TRUE(report->Start());
  std::vector<std::string> boxes;
  // The sink set below holds a reference to the local boxes, so the earlier one must be back
  // before this test returns. That is why no ASSERT, which would return early, stands between here
  // and the restoring calls.
  const platform::MessageBoxSink before = platform::GetMessageBoxSink();
  platform::SetMessageBoxEcho(false);
  platform::SetMessageBoxSink([&boxes](std::string_view line) { boxes.emplace_back(line); });
  kit::InjectQrAddError(report->GetReportingHandle(), 7, "SocketFailed");
  engine.Think();
  // The second tick would show a repeated box if the error were reported more than once.
  engine.Think();
  platform::SetMessageBoxSink(before);
  platform::SetMessageBoxEcho(true);
  app::ResetLocalization();
  // Without a main process the posted box is recorded: the error icon is style 16's.
  EXPECT_EQ(boxes, std::vector<std::string>{"MessageBox (error) [Error] The network failed."});
  EXPECT_FALSE(report->HasError()) << "the wrapper's own error stays empty";
  EXPECT_TRUE(report->IsStarted()) << "reporting goes on";
}

}  // namespace
