// The online code's posts to other threads: a message box posted from a worker thread shows when
// the main thread runs its next tick, with its texts localised and its style; the end of the
// current game mode posted from a worker thread runs on the logic thread, and the poster never
// waits for either.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "app/Localization/Localization.h"
#include "app/Main/MainProcess.h"
#include "logic/Game/GameInfo.h"
#include "logic/Game/LGameBase.h"
#include "logic/Game/MainProcess.h"
#include "online/Services/gsPosts.h"
#include "platform/System/MessageBox.h"
#include "platform/System/Thread.h"
#include "tests/Support/TempHome.h"

namespace {

using kv::kvString;

struct ShownBox {
  std::u16string text;
  std::u16string caption;
  platform::MessageBoxIcon icon;
  platform::MessageBoxButtons buttons;
  uint64_t thread;
};

// The test thread as the main thread, with the boxes it shows collected instead.
class MessagePosts : public test::TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    app::ResetLocalization();
    app::ParseLocalizationText(u"MSG_ERROR_CAPTION\tError\nMSG_HOST_CLOSED_LOBBY\tThe host has left.\n");
    process = std::make_unique<app::MainProcess>(u"Test.Maker", u"OnlinePosts");
    process->SetInstance(process.get());
    platform::SetMessageBoxHandler([this](std::u16string_view text, std::u16string_view caption,
                                          platform::MessageBoxIcon icon, platform::MessageBoxButtons buttons) {
      shown.push_back({std::u16string(text), std::u16string(caption), icon, buttons, platform::CurrentThreadId()});
      return std::optional<platform::MessageBoxResult>(platform::MessageBoxResult::Ok);
    });
  }
  void TearDown() override {
    platform::SetMessageBoxHandler(nullptr);
    process->SetInstance(nullptr);
    process.reset();
    app::ResetLocalization();
    TempHomeTest::TearDown();
  }

  std::unique_ptr<app::MainProcess> process;
  std::vector<ShownBox> shown;
};

TEST_F(MessagePosts, ABoxPostedFromAWorkerShowsOnTheMainThreadsNextTickLocalisedAndInItsStyle) {
  std::thread worker([] {
    PostInterprocessMessage(u"$MSG_HOST_CLOSED_LOBBY", u"$MSG_ERROR_CAPTION", kOnlineBoxError);
    PostInterprocessMessage(u"Already localised", u"$MSG_WARNING_CAPTION", kOnlineBoxWarning);
  });
  worker.join();  // the posts returned without any tick of the main thread
  EXPECT_TRUE(shown.empty()) << "nothing shows before the main thread's tick";
  process->Step();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, u"The host has left.");
  EXPECT_EQ(shown[0].caption, u"Error");
  EXPECT_EQ(shown[0].icon, platform::MessageBoxIcon::Error);
  EXPECT_EQ(shown[0].buttons, platform::MessageBoxButtons::Ok);
  EXPECT_EQ(shown[0].thread, platform::CurrentThreadId());
  EXPECT_EQ(shown[1].text, u"Already localised");
  EXPECT_EQ(shown[1].caption, u"MSG_WARNING_CAPTION") << "a key without a text shows as the key";
  EXPECT_EQ(shown[1].icon, platform::MessageBoxIcon::Warning);
  process->Step();
  EXPECT_EQ(shown.size(), 2u) << "each box shows once";
}

TEST_F(MessagePosts, WithoutAMainProcessTheBoxIsOnlyRecorded) {
  process->SetInstance(nullptr);
  std::vector<std::string> recorded;
  const platform::MessageBoxSink previous = platform::GetMessageBoxSink();
  platform::SetMessageBoxEcho(false);
  platform::SetMessageBoxSink([&](std::string_view line) { recorded.emplace_back(line); });
  PostInterprocessMessage(u"$MSG_HOST_CLOSED_LOBBY", u"$MSG_ERROR_CAPTION", kOnlineBoxError);
  platform::SetMessageBoxSink(previous);
  platform::SetMessageBoxEcho(true);
  process->SetInstance(process.get());
  process->Step();
  EXPECT_TRUE(shown.empty());
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_NE(recorded[0].find("[Error] The host has left."), std::string::npos) << recorded[0];
}

// The test thread as the logic thread.
class LogicThread : public logic::MainProcess {
 public:
  LogicThread() {
    SetInstance(this);
    AdoptCallingThread();
  }
  ~LogicThread() override { SetInstance(nullptr); }
  // The process's events and commands only: no logic tree here.
  void Tick() override { hrxProcess::Tick(); }
};

// A game mode that records the thread it is destroyed on.
class RecordedMode : public logic::LGameBase {
 public:
  RecordedMode(uint64_t* destroyedOn) : logic::LGameBase(nullptr, u"recorded"), m_destroyedOn(destroyedOn) {}
  bool FillSaveInfo(logic::GAME_INFO& /*info*/) override { return false; }

 protected:
  ~RecordedMode() override { *m_destroyedOn = platform::CurrentThreadId(); }

 private:
  uint64_t* m_destroyedOn;
};

TEST(GameEndPosts, TheCurrentGameModeEndsOnTheLogicThreadAndWithoutOneNothingHappens) {
  LogicThread logic;
  std::thread([] { PostDestroyCurrentGame(); }).join();
  logic.Tick();  // no game mode: nothing to end
  EXPECT_EQ(logic::GetCurrentGame(), nullptr);

  uint64_t destroyedOn = 0;
  new RecordedMode(&destroyedOn);
  ASSERT_NE(logic::GetCurrentGame(), nullptr);
  std::thread([] { PostDestroyCurrentGame(); }).join();
  EXPECT_NE(logic::GetCurrentGame(), nullptr) << "the poster returned before the logic thread ran it";
  EXPECT_EQ(destroyedOn, 0u);
  logic.Tick();
  EXPECT_EQ(logic::GetCurrentGame(), nullptr);
  EXPECT_EQ(destroyedOn, platform::CurrentThreadId());
}

TEST(GameEndPosts, WithoutALogicProcessNothingIsPosted) {
  uint64_t destroyedOn = 0;
  new RecordedMode(&destroyedOn);
  PostDestroyCurrentGame();
  ASSERT_NE(logic::GetCurrentGame(), nullptr);
  logic::GetCurrentGame()->Destroy();
  EXPECT_EQ(logic::GetCurrentGame(), nullptr);
}

}  // namespace
