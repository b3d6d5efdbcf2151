// The plug-ins' availability machine, driven frame by frame on a clock moved by hand.
#include <gtest/gtest.h>

#include <string>

#include "tests/ui/Messenger/MessengerTestSupport.h"
#include "ui/Messenger/IMPlugin.h"

namespace fieldrun_test {
namespace {

// Records, per frame, the questions and calls it got: "?" IsAvailable, "A" OnAvailable,
// "P" Process, "U" OnUnavailable.
class RecordingProcessor final : public IMPluginProcessor {
 public:
  RecordingProcessor() : IMPluginProcessor(nullptr) {}
  bool IsAvailable() override {
    log += u'?';
    return answer;
  }
  void OnAvailable() override { log += u'A'; }
  void Process() override { log += u'P'; }
  void OnUnavailable() override { log += u'U'; }
  // One frame at the given clock milliseconds; what happened in it.
  std::u16string Frame(ManualMessengerClock& clock, uint64_t ms) {
    clock.ms = ms;
    log.clear();
    Update();
    return log;
  }
  bool answer = true;
  std::u16string log;
};

TEST(IMPluginProcessorTest, AlwaysAvailableGetsOneOnAvailableAndProcessEveryFrame) {
  ManualMessengerClock clock;
  RecordingProcessor processor;
  EXPECT_EQ(processor.Frame(clock, 5000), u"?A?P");
  EXPECT_EQ(processor.Frame(clock, 5016), u"?P");
  EXPECT_EQ(processor.Frame(clock, 5016), u"?P");
}

TEST(IMPluginProcessorTest, UnavailableIsAskedAgainOnlyAfterMoreThanASecond) {
  ManualMessengerClock clock;
  RecordingProcessor processor;
  processor.answer = false;
  // Before the clock passes one second nothing is asked at all.
  EXPECT_EQ(processor.Frame(clock, 1000), u"");
  EXPECT_EQ(processor.Frame(clock, 1001), u"?");
  EXPECT_EQ(processor.Frame(clock, 1500), u"");
  EXPECT_EQ(processor.Frame(clock, 2001), u"");  // exactly one second is not enough
  EXPECT_EQ(processor.Frame(clock, 2002), u"?");
  // Never available: no OnUnavailable, no Process.
  EXPECT_EQ(processor.Frame(clock, 9000), u"?");
}

TEST(IMPluginProcessorTest, AvailableUnavailableAndAvailableAgain) {
  ManualMessengerClock clock;
  RecordingProcessor processor;
  EXPECT_EQ(processor.Frame(clock, 3000), u"?A?P");
  processor.answer = false;
  EXPECT_EQ(processor.Frame(clock, 3016), u"?U");  // no Process in that frame
  // The next question goes by the last retry's time (the first question, at 3.0 s).
  EXPECT_EQ(processor.Frame(clock, 3500), u"");
  processor.answer = true;
  EXPECT_EQ(processor.Frame(clock, 4000), u"");
  EXPECT_EQ(processor.Frame(clock, 4001), u"?A?P");
  EXPECT_EQ(processor.Frame(clock, 4050), u"?P");
}

TEST(IMPluginProcessorTest, BaseProtocolSendsNothing) {
  IMProtocol protocol(nullptr, u"ProtNone");
  const IMContact contact(nullptr, MakeProfileContactId(5));
  EXPECT_FALSE(protocol.SendMessage(contact, u"hello"));
  EXPECT_EQ(protocol.GetName(), u"ProtNone");
}

}  // namespace
}  // namespace fieldrun_test
