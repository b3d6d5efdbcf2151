// The loading screen's log module, headless: a ready event named on the status channel is set at
// once, and so is the answer to a prompt (no player can press a key); other status records change
// nothing.
#include <gtest/gtest.h>

#include "platform/System/NamedEvent.h"
#include "tests/Support/LogCapture.h"
#include "ui/InGame/UIOperationStatusLogModule.h"
#include "zorez/Log/kvLog.h"

namespace {

class OperationStatusModule : public ::testing::Test {
 protected:
  void SetUp() override { kv::kvLog::Get()->AddModule(new UIOperationStatusLogModule()); }
  void TearDown() override { kv::kvLog::Get()->RemoveModule(u"status://log"); }
};

TEST_F(OperationStatusModule, SetsTheReadyEventItIsToldOfAtOnce) {
  platform::EventHandle ready = platform::CreateNamedEvent(u"Local\\MainProcess_LoadGame");
  kv::kvLog::MessageOn(kv::kLogChannelStatus, u"Start: %s", u"scenario");
  kv::kvLog::MessageOn(kv::kLogChannelStatus, u"Message: %s", u"ReadyEvent: not at the start");
  EXPECT_FALSE(ready->IsSet());
  kv::kvLog::MessageOn(kv::kLogChannelStatus, u"ReadyEvent: %s", u"Local\\MainProcess_LoadGame");
  EXPECT_TRUE(ready->IsSet());
}

TEST_F(OperationStatusModule, AReadyEventNobodyWaitsOnIsLogged) {
  test::LogCapture log;
  kv::kvLog::MessageOn(kv::kLogChannelStatus, u"ReadyEvent: %s", u"Local\\Nobody");
  EXPECT_EQ(log.Lines(), std::vector<std::u16string>{u"ERROR: UIOperationStatusLogModule::Flush: OpenEvent failed."});
}

// The game client writes its prompt lines before it creates the event it then waits on: the event
// it creates must already be answered, whether the prompt skips or asks for a key.
TEST_F(OperationStatusModule, APromptIsAnsweredEvenBeforeItsWriterCreatesTheEvent) {
  for (const char16_t* prompt : {u"Prompt:", u"Prompt: skip"}) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(prompt)));
    kv::kvLog::MessageOn(kv::kLogChannelStatus, u"PromptEvent: %s", u"Local\\LGameClient_PressAnyKey7");
    kv::kvLog::MessageOn(kv::kLogChannelStatus, u"Message: $UI_LOADING_PRESS_ANYKEY");
    kv::kvLog::MessageOn(kv::kLogChannelStatus, u"%s", prompt);
    platform::EventHandle waited = platform::CreateNamedEvent(u"Local\\LGameClient_PressAnyKey7");
    EXPECT_TRUE(waited->IsSet());
    // Once the operation is done the module lets go: the name is free for the next battle.
    kv::kvLog::MessageOn(kv::kLogChannelStatus, u"Done:");
    waited.reset();
    EXPECT_EQ(platform::OpenNamedEvent(u"Local\\LGameClient_PressAnyKey7"), nullptr);
  }
}

TEST_F(OperationStatusModule, APromptWithoutItsEventChangesNothing) {
  test::LogCapture log;
  platform::EventHandle other = platform::CreateNamedEvent(u"Local\\Other");
  kv::kvLog::MessageOn(kv::kLogChannelStatus, u"Prompt:");
  EXPECT_FALSE(other->IsSet());
  EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
