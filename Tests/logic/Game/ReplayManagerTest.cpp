// The replay manager: the file it records, loading files and folders, cursor windows, listeners
// and the list of replays. Each test runs in an empty working folder of its own.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <list>
#include <string>
#include <vector>

#include "logic/Game/CombatParams.h"
#include "logic/Game/ReplayManager.h"
#include "tests/Support/FileBytes.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempHome.h"
#include "zorez/Resource/kvResourceManager.h"

namespace {

namespace fs = std::filesystem;
using logic::ReplayManager;

class ReplayManagerTest : public test::TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    WorkInHomeWithReplayFolder();
  }
  void TearDown() override {
    m_manager.reset();
    TempHomeTest::TearDown();
  }

  // Records the given (channel, time, bytes) records as "replay/<name>.rep".
  void Record(const std::string& name, const std::vector<logic::ReplayData>& records) {
    ASSERT_TRUE(Manager().StartRecording());
    for (const logic::ReplayData& r : records) {
      std::vector<uint8_t> bytes = r.data;
      ASSERT_TRUE(Manager().AppendRecord(r.channel, r.time, std::move(bytes)));
    }
    Manager().Clear();
    if (name != "last_replay") fs::rename("replay/last_replay.rep", "replay/" + name + ".rep");
  }

  static logic::ReplayData Rec(int32_t channel, int32_t time, std::vector<uint8_t> data) {
    logic::ReplayData r;
    r.channel = channel;
    r.time = time;
    r.data = std::move(data);
    return r;
  }

  // The times of the records in [start, end] of a channel, read through one cursor.
  std::vector<int32_t> Window(int32_t channel, int32_t start, int32_t end, std::vector<uint8_t>* firstBytes = nullptr) {
    std::vector<int32_t> times;
    logic::ReplayCursor cursor;
    if (!Manager().OpenCursor(channel, start, end, cursor)) return times;
    int32_t size = 0;
    for (const uint8_t* bytes; (bytes = Manager().ReadNext(cursor, size)) != nullptr;) {
      if (firstBytes != nullptr && times.empty()) firstBytes->assign(bytes, bytes + size);
      times.push_back(cursor.last);
    }
    Manager().CloseCursor(cursor);
    return times;
  }

  ReplayManager& Manager() {
    if (!m_manager) m_manager = std::make_unique<ReplayManager>();
    return *m_manager;
  }

 private:
  std::unique_ptr<ReplayManager> m_manager;
};

TEST_F(ReplayManagerTest, RecordsTheExactFileLayout) {
  Record("last_replay", {Rec(100, 0, {0xAB, 0xCD})});
  const std::vector<uint8_t> file = test::ReadFileBytes("replay/last_replay.rep");
  const std::string header("\r\nSL.02\r\n\0", 10);
  const std::string text(file.begin(), file.end());
  // Two passes, each opened by the signature and a zero byte: the version, then the record.
  ASSERT_EQ(text.substr(0, 10), header);
  const size_t second = text.find(header, 10);
  ASSERT_NE(second, std::string::npos);
  EXPECT_NE(text.substr(10, second - 10).find("RM_FILE_VERSION:0012"), std::string::npos);
  const std::vector<uint8_t> expected = {
      // Signature, zero; the root as a cross value (id 1) holding the narrow version string.
      0x0D, 0x0A, 0x53, 0x4C, 0x2E, 0x30, 0x32, 0x0D, 0x0A, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
      0x08, 0x01, 0x01, 0x00, 0x06, 0x02, 0x04, 0x00, 0x14, 0x00, 0x00, 0x00,
      'R', 'M', '_', 'F', 'I', 'L', 'E', '_', 'V', 'E', 'R', 'S', 'I', 'O', 'N', ':', '0', '0', '1', '2',
      // Signature, zero; the record: a value class with its three unnamed items, channel 100
      // (ordinal 1), time 0 (ordinal 2) and the bare byte block (ordinal 3, length 2), then its
      // end marker.
      0x0D, 0x0A, 0x53, 0x4C, 0x2E, 0x30, 0x32, 0x0D, 0x0A, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
      0x05, 0x01, 0x01, 0x00, 0x06, 0x01, 0x04, 0x00, 0x64, 0x00, 0x00, 0x00, 0x06, 0x02, 0x04, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x0C, 0x03, 0x04, 0x00, 0x02, 0x00, 0x00, 0x00, 0xAB, 0xCD, 0x03, 0x01, 0x00, 0x00};
  EXPECT_EQ(file, expected);
}

// A replay file written by hand: the version, then each record in the bare form (three unnamed
// items) or in the named form that recordings made before have (each value the first item of a
// member of its own, the bytes inside a value class).
std::vector<uint8_t> HandWrittenReplay(bool named, const std::vector<logic::ReplayData>& records) {
  std::vector<uint8_t> out;
  auto word = [&](uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(v >> shift));
  };
  auto tag = [&](uint8_t kind, uint8_t ordinal, uint8_t width) { out.insert(out.end(), {kind, ordinal, width, 0}); };
  auto pass = [&] {
    const std::string header("\r\nSL.02\r\n\0", 10);
    out.insert(out.end(), header.begin(), header.end());
    tag(10, 0, 0);
    word(1);
  };
  const std::string version = "RM_FILE_VERSION:0012";
  pass();
  tag(8, 1, 1);
  tag(6, 2, 4);
  word(static_cast<uint32_t>(version.size()));
  out.insert(out.end(), version.begin(), version.end());
  for (const logic::ReplayData& r : records) {
    pass();
    tag(5, 1, 1);
    tag(6, 1, 4);
    word(static_cast<uint32_t>(r.channel));
    tag(6, named ? 1 : 2, 4);
    word(static_cast<uint32_t>(r.time));
    if (named) tag(5, 1, 1);
    tag(12, named ? 1 : 3, 4);
    word(static_cast<uint32_t>(r.data.size()));
    out.insert(out.end(), r.data.begin(), r.data.end());
    if (named) tag(3, 1, 0);
    tag(3, 1, 0);
  }
  return out;
}

TEST_F(ReplayManagerTest, BareAndNamedRecordsLoadAlikeAndTheWriterWritesTheBareForm) {
  const std::vector<logic::ReplayData> records = {Rec(100, 0, {0xAB, 0xCD}), Rec(200, 40, {}),
                                                  Rec(200, 1000, std::vector<uint8_t>(300, 0x5A)), Rec(200, 1000, {7})};
  for (bool named : {false, true}) {
    SCOPED_TRACE(named ? "named, as recorded before" : "bare");
    test::WriteFileBytes("replay/hand.rep", HandWrittenReplay(named, records));
    ASSERT_TRUE(Manager().LoadByName(u"hand"));
    std::vector<uint8_t> first;
    EXPECT_EQ(Window(100, 0, 0, &first), std::vector<int32_t>{0});
    EXPECT_EQ(first, records[0].data);
    EXPECT_EQ(Window(200, 0, 999), std::vector<int32_t>{40}) << "an empty block is a record too";
    EXPECT_EQ(Window(200, 1000, 1000, &first), (std::vector<int32_t>{1000, 1000}));
    EXPECT_EQ(first, records[2].data);
    Manager().Clear();
  }
  Record("written", records);
  EXPECT_EQ(test::ReadFileBytes("replay/written.rep"), HandWrittenReplay(false, records));
}

TEST_F(ReplayManagerTest, CursorWindowsAreClosedAtBothEnds) {
  Record("one", {Rec(100, 0, {1}), Rec(200, 1000, {2}), Rec(200, 5000, {3}), Rec(200, 5000, {4}), Rec(200, 7000, {5})});
  ASSERT_TRUE(Manager().LoadByName(u"one"));
  EXPECT_EQ(Window(100, 0, 0), std::vector<int32_t>{0});
  EXPECT_TRUE(Window(100, 1, 1).empty());
  EXPECT_TRUE(Window(300, 0, INT_MAX).empty());
  EXPECT_EQ(Window(200, 1000, 5000), (std::vector<int32_t>{1000, 5000, 5000}));
  std::vector<uint8_t> first;
  EXPECT_EQ(Window(200, 5000, 6000, &first), (std::vector<int32_t>{5000, 5000}));
  EXPECT_EQ(first, std::vector<uint8_t>{3}) << "equal times keep the order they were written in";
  EXPECT_FALSE(Manager().LoadByName(u"one")) << "a second load while one is loaded";
}

TEST_F(ReplayManagerTest, TheStartParametersTravelOnChannel100) {
  ASSERT_TRUE(Manager().StartRecording());
  logic::COMBAT_PARAMS params;
  params.scenario = u"MyBattle";
  params.mode = logic::COMBAT_PARAMS::kModeLocal;
  params.nicks[1] = u"Ann";
  ASSERT_TRUE(Manager().RecordObject(ReplayManager::kChannelParams, 0, params));
  Manager().Clear();
  ASSERT_TRUE(Manager().LoadByName(u"LAST_REPLAY")) << "names are matched without regard to case";
  logic::ReplayCursor cursor;
  ASSERT_TRUE(Manager().OpenCursor(ReplayManager::kChannelParams, 0, 0, cursor));
  logic::COMBAT_PARAMS back;
  ASSERT_TRUE(Manager().ReadObject(cursor, back));
  Manager().CloseCursor(cursor);
  EXPECT_EQ(back.scenario, u"MyBattle");
  EXPECT_EQ(back.mode, logic::COMBAT_PARAMS::kModeLocal);
  EXPECT_EQ(back.nicks, params.nicks);
  EXPECT_EQ(cursor.channel, -1);
  EXPECT_FALSE(Manager().RecordObject(ReplayManager::kChannelParams, 0, params)) << "not recording";
}

TEST_F(ReplayManagerTest, AFileCutInItsLastRecordKeepsTheRest) {
  Record("cut", {Rec(200, 1, {1, 2, 3}), Rec(200, 2, std::vector<uint8_t>(40, 7))});
  std::vector<uint8_t> file = test::ReadFileBytes("replay/cut.rep");
  file.resize(file.size() - 20);
  test::WriteFileBytes("replay/cut.rep", file);
  ASSERT_TRUE(Manager().LoadByName(u"cut"));
  EXPECT_EQ(Window(200, 0, 10), std::vector<int32_t>{1});
}

TEST_F(ReplayManagerTest, AVersionDifferingInAByteOrInLengthIsRefused) {
  Record("good", {Rec(200, 1, {1})});
  const std::vector<uint8_t> good = test::ReadFileBytes("replay/good.rep");
  const std::string text(good.begin(), good.end());
  const size_t at = text.find("RM_FILE_VERSION:0012");
  ASSERT_NE(at, std::string::npos);
  for (const std::string& other : {std::string("RM_FILE_VERSION:0013"), std::string("RM_FILE_VERSION:001"),
                                   std::string("RM_FILE_VERSION:00120")}) {
    SCOPED_TRACE(other);
    std::string changed = text;
    changed.replace(at, 20, other);
    // The string's stored length precedes its bytes: keep it consistent with the new text.
    for (size_t i = at - 4; i < at; ++i) changed[i] = 0;
    changed[at - 4] = static_cast<char>(other.size());
    test::WriteFileBytes("replay/bad.rep", std::vector<uint8_t>(changed.begin(), changed.end()));
    EXPECT_FALSE(Manager().LoadByName(u"bad"));
    EXPECT_FALSE(Manager().Playback().flag);
  }
}

TEST_F(ReplayManagerTest, AFolderMergesItsFilesAndABadFileLeavesNothingLoaded) {
  Record("a", {Rec(200, 10, {1})});
  Record("b", {Rec(200, 20, {2})});
  Record("c", {Rec(200, 5, {3})});
  fs::create_directories("replay/set.rep/sub");
  fs::rename("replay/a.rep", "replay/set.rep/a.rep");
  fs::rename("replay/b.rep", "replay/set.rep/sub/b.rep");
  fs::rename("replay/c.rep", "replay/set.rep/c.rep");
  ASSERT_TRUE(Manager().LoadByName(u"set"));
  EXPECT_EQ(Window(200, 0, 100), (std::vector<int32_t>{5, 10, 20}));
  EXPECT_EQ(Manager().Playback().folder, 1);
  Manager().Clear();

  // "z.rep" sorts after the good files: their records were read when it fails.
  test::WriteFileBytes("replay/set.rep/z.rep", {'n', 'o', 't'});
  EXPECT_FALSE(Manager().LoadByName(u"set"));
  EXPECT_TRUE(Manager().Playback().channels.empty()) << "nothing of a failed load stays for the next";
  fs::remove("replay/set.rep/z.rep");
  ASSERT_TRUE(Manager().LoadByName(u"set"));
  EXPECT_EQ(Window(200, 0, 100), (std::vector<int32_t>{5, 10, 20}));
}

TEST_F(ReplayManagerTest, ChannelsBeyondTheTableAreSkippedAndNegativeOnesOrHostileCountsEndTheLoad) {
  Record("big", {Rec(200, 1, {1}), Rec(1024, 2, {2}), Rec(200, 3, {3})});
  ASSERT_TRUE(Manager().LoadByName(u"big"));
  EXPECT_EQ(Window(200, 0, 10), (std::vector<int32_t>{1, 3})) << "channel 1024 is skipped, the rest read";
  EXPECT_LE(Manager().Playback().channels.size(), 1024u);
  Manager().Clear();

  Record("neg", {Rec(200, 1, {1}), Rec(-5, 2, {2}), Rec(200, 3, {3})});
  ASSERT_TRUE(Manager().LoadByName(u"neg"));
  EXPECT_EQ(Window(200, 0, 10), std::vector<int32_t>{1});
  Manager().Clear();

  // A byte count far beyond the file: the checked read fails the record, nothing is allocated.
  Record("count", {Rec(200, 1, {1}), Rec(200, 2, {0xEE, 0xEE, 0xEE, 0xEE})});
  std::vector<uint8_t> file = test::ReadFileBytes("replay/count.rep");
  // The last record ends: block length (4 bytes), its 4 bytes, its end marker (4 bytes).
  ASSERT_EQ(file[file.size() - 12], 4);
  file[file.size() - 10] = 0x10;  // about 1 MB: within the archive limits, beyond the file
  test::WriteFileBytes("replay/count.rep", file);
  ASSERT_TRUE(Manager().LoadByName(u"count"));
  EXPECT_EQ(Window(200, 0, 10), std::vector<int32_t>{1});
}

TEST_F(ReplayManagerTest, RecordingRulesAndListeners) {
  std::vector<uint8_t> buffer = {1, 2, 3};
  EXPECT_FALSE(Manager().AppendRecord(200, 0, std::move(buffer)));
  EXPECT_EQ(buffer, (std::vector<uint8_t>{1, 2, 3})) << "the buffer stays the caller's";

  struct Listener : logic::ReplayListenerBase {
    bool OnAttach(int32_t channel) override { return channel == 200; }
    void OnDetach() override { ++detached; }
    void OnRecord(const logic::ReplayData& r) override { times.push_back(r.time); }
    int detached = 0;
    std::vector<int32_t> times;
  } listener;
  EXPECT_FALSE(Manager().AddListener(&listener, 100)) << "the listener refuses the channel";
  EXPECT_TRUE(Manager().AddListener(&listener, 200));
  EXPECT_FALSE(Manager().AddListener(&listener, 200));
  Record("last_replay", {Rec(200, 42, {1}), Rec(100, 0, {2})});
  EXPECT_EQ(listener.times, std::vector<int32_t>{42});
  EXPECT_EQ(Manager().RemoveListener(200), &listener);
  EXPECT_EQ(listener.detached, 1);
  EXPECT_EQ(Manager().RemoveListener(200), nullptr);

  ASSERT_TRUE(Manager().LoadByName(u"last_replay"));
  EXPECT_FALSE(Manager().StartRecording()) << "the last battle's replay is not overwritten while it plays";
  Manager().Clear();
  fs::copy_file("replay/last_replay.rep", "replay/other.rep");
  ASSERT_TRUE(Manager().LoadByName(u"other"));
  EXPECT_TRUE(Manager().StartRecording());
}

// A battle started while the earlier one still records (its game mode not stopped yet) records
// its own file: the earlier battle's records never reach the new battle's replay.
TEST_F(ReplayManagerTest, ANewBattleWhileTheEarlierStillRecordsStartsItsOwnFile) {
  ASSERT_TRUE(Manager().StartRecording());
  std::vector<uint8_t> earlier{1};
  ASSERT_TRUE(Manager().AppendRecord(200, 5, std::move(earlier)));
  ASSERT_TRUE(Manager().StartRecording()) << "the new battle records";
  EXPECT_TRUE(Manager().IsRecording());
  std::vector<uint8_t> later{2};
  ASSERT_TRUE(Manager().AppendRecord(200, 9, std::move(later)));
  Manager().Clear();
  EXPECT_FALSE(fs::exists("replay/last_replay.rep.tmp"));
  ASSERT_TRUE(Manager().LoadByName(u"last_replay"));
  EXPECT_EQ(Window(200, 0, 100), std::vector<int32_t>{9}) << "only the new battle's records";
}

TEST_F(ReplayManagerTest, ActivationWithoutTheResourceManagerFailsNamingIt) {
  kv::kvResourceManager* published = kv::kvResourceManager::Instance();
  if (published != nullptr) published->SetInstance(nullptr);
  test::LogCapture log;
  EXPECT_FALSE(Manager().Initialize());
  if (published != nullptr) published->SetInstance(published);
  EXPECT_EQ(log.Lines(), std::vector<std::u16string>{
                             u"ERROR: logic::ReplayManager::Initialize: subsystem activation failed (kvResourceManager)"});
}

// The name always holds one whole recording of the last battle: a new battle's recording is written
// beside it and renamed into place at its end, and an earlier battle's file never stays behind.
TEST_F(ReplayManagerTest, TheLastReplayIsReplacedOnlyByAWholeRecording) {
  Record("last_replay", {Rec(200, 1, {1})});
  ASSERT_TRUE(Manager().StartRecording());
  EXPECT_FALSE(fs::exists("replay/last_replay.rep")) << "the earlier battle's recording is gone";
  std::vector<uint8_t> bytes{2};
  ASSERT_TRUE(Manager().AppendRecord(200, 7, std::move(bytes)));
  Manager().Clear();
  EXPECT_FALSE(fs::exists("replay/last_replay.rep.tmp"));
  ASSERT_TRUE(Manager().LoadByName(u"last_replay"));
  EXPECT_EQ(Window(200, 0, 100), std::vector<int32_t>{7});
}

TEST_F(ReplayManagerTest, AFailedRecordingIsReportedAndLeavesNoRecordingUnderTheName) {
  const struct {
    const char* what;
    void (*prepare)();  // makes the recording's own file fail
  } cases[] = {
      {"a full disk", [] { fs::create_symlink("/dev/full", "replay/last_replay.rep.tmp"); }},
      {"a file that cannot be made", [] { fs::create_directory("replay/last_replay.rep.tmp"); }},
  };
  for (const auto& c : cases) {
    Record("last_replay", {Rec(200, 1, {1})});
    c.prepare();
    test::LogCapture log;
    EXPECT_FALSE(Manager().StartRecording()) << c.what;
    Manager().Clear();
    EXPECT_FALSE(fs::exists("replay/last_replay.rep")) << c.what;
    // The recording's own report, before the load below says that nothing is there.
    const std::vector<std::u16string> lines = log.Lines();
    EXPECT_FALSE(Manager().LoadByName(u"last_replay")) << c.what;
    ASSERT_EQ(lines.size(), 1u) << c.what;
    EXPECT_EQ(lines[0].rfind(u"ERROR: logic::ReplayManager::StartRecording: cannot write the replay "
                             u"'replay/last_replay.rep.tmp' (", 0), 0u) << c.what;
    fs::remove_all("replay/last_replay.rep.tmp");
  }
}

TEST_F(ReplayManagerTest, ListsReplayNamesAndFailsWithoutAFolder) {
  test::WriteFileBytes("replay/bb.rep", {});
  test::WriteFileBytes("replay/a.rep", {});
  test::WriteFileBytes("replay/.hidden.rep", {});
  test::WriteFileBytes("replay/notes.txt", {});
  fs::create_directory("replay/folder");
  std::list<std::u16string> names;
  EXPECT_TRUE(Manager().ListReplays(names));
  EXPECT_EQ(names, (std::list<std::u16string>{u"a", u"bb"}));

  // A good replay beside the folder and one in a sub-folder: names reach neither.
  Record("good", {Rec(200, 1, {1})});
  fs::create_directory("replay/sub");
  fs::copy_file("replay/good.rep", "replay/sub/good.rep");
  fs::rename("replay/good.rep", "good.rep");
  for (const char16_t* outside : {u"", u"../good", u"sub/good", u"sub\\good", u".hidden"}) {
    EXPECT_FALSE(Manager().LoadByName(outside)) << std::string(outside, outside + std::char_traits<char16_t>::length(outside));
  }

  fs::remove_all("replay");
  EXPECT_FALSE(Manager().StartRecording());
  EXPECT_FALSE(Manager().LoadByName(u"a"));
  names.clear();
  EXPECT_FALSE(Manager().ListReplays(names));
}

}  // namespace
