// The interface's user files: a replay macro saved whole into the replay mount (read back by the
// replay manager), and a failed save reported with nothing left behind and an earlier file kept.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "logic/Game/ReplayManager.h"
#include "platform/System/Files.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempHome.h"
#include "ui/Screens/UIUserFiles.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Stream/kvMemStream.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace {

// Mounts a "replay" folder of a temporary home under the same mount name, so a test saves through
// the mount and checks the file on disk. The resource manager is a member installed as the
// instance: a test that takes it away has to put it back before it uses the mount again.
class UserFilesTest : public test::TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    ASSERT_TRUE(platform::CreateDirectories(InHome("replay")));
    ASSERT_TRUE(resources.CreateProviders());
    ASSERT_TRUE(resources.AddMount(u"replay", u"file", kv::kvString::FromUtf8(InHome("replay"))));
    resources.SetInstance(&resources);
    replay = new logic::ReplayManager();
    kv::SubsystemRegistry::RegisterSubsystem(replay);
  }
  void TearDown() override {
    // Reverse order of SetUp: the replay manager goes while the resource manager is still
    // installed, and the instance is cleared before the member it points to dies with the fixture.
    kv::SubsystemRegistry::ShutdownSubsystem(replay);
    resources.SetInstance(nullptr);
    TempHomeTest::TearDown();
  }
  // One record per time on the orders channel, its one data byte the time's low byte. The multimap
  // keeps equal times apart: {10, 20, 20} gives three records in time order.
  static std::multimap<int32_t, std::unique_ptr<logic::ReplayData>> Records(std::vector<int32_t> times) {
    std::multimap<int32_t, std::unique_ptr<logic::ReplayData>> records;
    for (int32_t time : times) {
      auto record = std::make_unique<logic::ReplayData>();
      record->channel = logic::ReplayManager::kChannelOrders;
      record->time = time;
      record->data = {static_cast<uint8_t>(time)};
      records.emplace(time, std::move(record));
    }
    return records;
  }

  kv::kvResourceManager resources;
  logic::ReplayManager* replay = nullptr;
};

TEST_F(UserFilesTest, AMacroIsSavedWholeIntoTheReplayMountAndReadsBack) {
  ASSERT_TRUE(ui::SaveReplayMacro(u"first.rmc", Records({10, 20, 20})));
  const std::optional<std::string> bytes = platform::ReadWholeFile(InHome("replay/first.rmc"));
  ASSERT_TRUE(bytes.has_value());
  // The file's bytes are const, so the stream reads a mutable copy, declared first so that it
  // outlives the stream.
  std::vector<uint8_t> copy(bytes->begin(), bytes->end());
  kv::kvMemStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
  std::vector<logic::ReplayData> read;
  ASSERT_TRUE(replay->ReadRecords(stream, read));
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[0].time, 10);
  EXPECT_EQ(read[2].time, 20);
  EXPECT_EQ(platform::ListDirectory(InHome("replay")).size(), 1u) << "no temporary file stays";
}

TEST_F(UserFilesTest, AFailedSaveIsReportedAndLeavesNothing) {
  ASSERT_TRUE(platform::WriteFileAtomically(InHome("replay/kept.rmc"), "earlier"));
  // No name, the parent folder, and a name with a folder in it: each is refused with a record that
  // quotes the name as given.
  for (const char16_t* name : {u"", u"..", u"a/b.rmc"}) {
    test::LogCapture log;
    EXPECT_FALSE(ui::SaveReplayMacro(name, Records({1})));
    EXPECT_EQ(log.Lines(), std::vector<std::u16string>{u"ERROR: UICombatantHuman: Can't save the replay channel to 'replay/" +
                                                       std::u16string(name) + u"' file!"});
  }
  // A folder where the file should go: the write fails, and nothing of it is left.
  ASSERT_TRUE(platform::CreateDirectories(InHome("replay/taken.rmc")));
  {
    test::LogCapture log;
    EXPECT_FALSE(ui::SaveReplayMacro(u"taken.rmc", Records({1})));
    EXPECT_EQ(log.Lines().size(), 1u);
  }
  resources.SetInstance(nullptr);
  {
    test::LogCapture log;
    EXPECT_FALSE(ui::SaveReplayMacro(u"kept.rmc", Records({1}))) << "no resource manager";
    EXPECT_EQ(log.Lines().size(), 1u);
  }
  resources.SetInstance(&resources);
  EXPECT_EQ(platform::ReadWholeFile(InHome("replay/kept.rmc")).value_or(""), "earlier");
  // The two entries are kept.rmc and the folder taken.rmc, so none of the failed saves added a
  // file.
  EXPECT_EQ(platform::ListDirectory(InHome("replay")).size(), 2u);
}

}  // namespace
