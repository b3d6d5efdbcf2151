// The engine log output: callbacks that do nothing until set, formatting cut at its buffer, the
// narrow-to-wide conversion buffer.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/Core/LogOutput.h"
#include "tests/engine/Core/EngineLogCapture.h"

namespace {

TEST(EngineLogOutput, LoggingBeforeAnyCallbackIsSetDoesNothing) {
  crv::LogOutput& output = crv::LogOutput::Instance();
  const crv::LogOutput::Callback previous = output.Message();
  output.SetMessage(nullptr);
  crvLogOutput(u"nobody hears this");
  crvLogOutputF(u"nor %d", 2);
  output.WriteWarning(u"nor this");
  output.WriteError(u"nor this");
  output.WriteStatistics(u"nor this");
  output.SetMessage(previous);
}

TEST(EngineLogOutput, TextsReachTheMessageCallbackReadyOrFormatted) {
  test::EngineLogCapture log;
  crvLogOutput(u"\"Error parsing lua\" && false");
  crvLogOutput(nullptr);
  crvLogOutputF(u"File not found: %s", u"data/a.dds");
  crvLogOutputF2(u"%S has %d of %u", "grass", -3, 7u);
  EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{u"\"Error parsing lua\" && false",
                                                      u"File not found: data/a.dds", u"grass has -3 of 7"}));
}

TEST(EngineLogOutput, AFormattedTextLongerThanItsBufferIsCutAndTerminated) {
  test::EngineLogCapture log;
  const std::u16string longText(3000, u'x');
  crvLogOutputF(u"%s", longText.c_str());
  // A surrogate pair across the cut is not split.
  std::u16string pairs(1022, u'a');
  pairs += u"\U0001F600";
  crvLogOutputF2(u"%s", pairs.c_str());
  ASSERT_EQ(log.Lines().size(), 2u);
  EXPECT_EQ(log.Lines()[0], std::u16string(1023, u'x'));
  EXPECT_EQ(log.Lines()[1], std::u16string(1022, u'a'));
}

TEST(EngineLogOutput, TwoFormattingFunctionsKeepTheirOwnBuffersPerThread) {
  std::vector<const char16_t*> seen;
  static std::vector<const char16_t*>* s_seen = nullptr;
  s_seen = &seen;
  crv::LogOutput& output = crv::LogOutput::Instance();
  const crv::LogOutput::Callback previous = output.Message();
  output.SetMessage([](const char16_t* text) { s_seen->push_back(text); });
  crvLogOutputF(u"a%d", 1);
  crvLogOutputF(u"b%d", 2);
  crvLogOutputF2(u"c%d", 3);
  std::thread([] { crvLogOutputF(u"d%d", 4); }).join();
  output.SetMessage(previous);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0], seen[1]) << "one buffer per function";
  EXPECT_NE(seen[0], seen[2]);
  EXPECT_NE(seen[0], seen[3]) << "and per thread";
}

TEST(EngineLogOutput, ToWideTempKeepsTheFirst2047CharactersOfALongText) {
  const std::string narrow(3000, 'n');
  const std::u16string wide(toWideTemp(narrow.c_str()));
  EXPECT_EQ(wide, std::u16string(2047, u'n'));
  EXPECT_EQ(std::u16string(toWideTemp("Tiger")), u"Tiger");
  EXPECT_EQ(std::u16string(toWideTemp(nullptr)), u"");
}

}  // namespace
