// The loading screen's log module, headless: a ready event named on the status channel is set at
// once; other status records change nothing.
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

// The battle's press-any-key prompt: the named event is opened first, then let go by either
// prompt line, since there is no screen to ask for a key; a prompt line with nothing opened, or
// a second one, changes nothing.
TEST_F(OperationStatusModule, APromptSignalsTheOpenedEventOnceWithOrWithoutSkip) {
  for (const char16_t* prompt : {u"Prompt: skip", u"Prompt:"}) {
    platform::EventHandle key = platform::CreateNamedEvent(u"Local\\LGameClient_PressAnyKey7");
    kv::kvLog::MessageOn(kv::kLogChannelStatus, u"%s", prompt);
    EXPECT_FALSE(key->IsSet()) << "nothing opened yet";
    kv::kvLog::MessageOn(kv::kLogChannelStatus, u"PromptEvent: %s", u"Local\\LGameClient_PressAnyKey7");
    kv::kvLog::MessageOn(kv::kLogChannelStatus, u"Message: $UI_LOADING_PRESS_ANYKEY");
    EXPECT_FALSE(key->IsSet());
    kv::kvLog::MessageOn(kv::kLogChannelStatus, u"%s", prompt);
    EXPECT_TRUE(key->IsSet()) << std::u16string(prompt).size();
    key->Reset();
    kv::kvLog::MessageOn(kv::kLogChannelStatus, u"%s", prompt);
    EXPECT_FALSE(key->IsSet()) << "the event was let go";
  }
  test::LogCapture log;
  kv::kvLog::MessageOn(kv::kLogChannelStatus, u"PromptEvent: %s", u"Local\\Nobody");
  EXPECT_EQ(log.Lines(), std::vector<std::u16string>{u"ERROR: UIOperationStatusLogModule::Flush: OpenEvent failed."});
}

}  // namespace
