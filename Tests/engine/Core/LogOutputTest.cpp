// The engine log output: callbacks that do nothing until set, the formats of the engine's dialect,
// formatting cut at its buffer, the conversion buffers, and buffers that belong to their thread.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/Core/LogOutput.h"
#include "zorez/Text/CodePage.h"

namespace {

// Installs its own four callbacks for the test and puts the previous ones back afterwards. What
// reaches each output is kept as text with the address it came in (the buffer handed over).
class EngineLogOutputs : public testing::Test {
 protected:
  // The text is copied inside the callback, while the address only points into the sender's
  // buffer. A later call of the same function changes what the address shows, so compare texts
  // through the copy and buffers through the address.
  struct Received {
    std::u16string text;
    const char16_t* address;
  };
  // The values index both the lists of received texts and the saved callbacks. The initializer in
  // SetUp lists the callbacks in this same order; a new output has to go before kOutputs, which is
  // the number of outputs.
  enum Output { kMessage, kWarning, kError, kStatistics, kOutputs };

  // Reads the installed callbacks before a test can replace them, so that TearDown can put the
  // same ones back.
  void SetUp() override {
    crv::LogOutput& output = crv::LogOutput::Instance();
    m_previous = {output.Message(), output.Warning(), output.Error(), output.Statistics()};
    // The lists are static and outlive a test, so texts of the previous test would otherwise be
    // counted in this one. No lock is needed here because the threads of a test are joined before
    // it ends.
    for (auto& texts : Texts()) texts.clear();
  }
  // Runs after a failed ASSERT too, so a test that stops half way still leaves the previous
  // callbacks in place for the rest of the program.
  void TearDown() override {
    crv::LogOutput& output = crv::LogOutput::Instance();
    output.SetMessage(m_previous[kMessage]);
    output.SetWarning(m_previous[kWarning]);
    output.SetError(m_previous[kError]);
    output.SetStatistics(m_previous[kStatistics]);
  }

  // A callback gets the text and nothing else that would tell the outputs apart. Each output
  // therefore has its own instance of Collect, and the template argument picks the list.
  static void InstallAll() {
    crv::LogOutput& output = crv::LogOutput::Instance();
    output.SetMessage(&Collect<kMessage>);
    output.SetWarning(&Collect<kWarning>);
    output.SetError(&Collect<kError>);
    output.SetStatistics(&Collect<kStatistics>);
  }
  static void RemoveAll() {
    crv::LogOutput& output = crv::LogOutput::Instance();
    output.SetMessage(nullptr);
    output.SetWarning(nullptr);
    output.SetError(nullptr);
    output.SetStatistics(nullptr);
  }
  // Returns copies made under the lock, so the caller can compare them without holding it.
  static std::vector<std::u16string> TextsOf(Output which) {
    std::lock_guard<std::mutex> lock(Mutex());
    std::vector<std::u16string> texts;
    for (const Received& r : Texts()[which]) texts.push_back(r.text);
    return texts;
  }
  // The records are copies, but their addresses still lead to the sender's live buffers and show
  // whatever was formatted there last.
  static std::vector<Received> ReceivedBy(Output which) {
    std::lock_guard<std::mutex> lock(Mutex());
    return Texts()[which];
  }

 private:
  // Returns a reference to the whole array, so SetUp can walk all four lists and the others can
  // index it with an Output.
  static std::vector<Received> (&Texts())[kOutputs] {
    static std::vector<Received> texts[kOutputs];
    return texts;
  }
  // One mutex guards all four lists, because Collect runs on whichever thread logs and the
  // two-thread test logs from both at once.
  static std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
  }
  template <Output which>
  static void Collect(const char16_t* text) {
    std::lock_guard<std::mutex> lock(Mutex());
    // The first value becomes a string copy and the second stays a pointer. A null text must not
    // arrive here, since a string cannot be built from it; the tests log null and expect no call.
    Texts()[which].push_back({text, text});
  }

  // Callbacks found by SetUp, null where none was set. Restoring a null simply leaves that output
  // without a callback.
  std::array<crv::LogOutput::Callback, kOutputs> m_previous = {};
};

// Every way in to the log output, once each.
void LogThroughEveryFunction() {
  crvLogOutput(u"ready");
  crvLogOutputF(u"first %d", 1);
  crvLogOutputF2(u"second %d", 2);
  crvLogStatistics(u"statistics");
  crvLogStatisticsF(u"vertices - total : %i; shared : %i", 12, 3);
  crv::LogOutput::Instance().WriteWarning(u"warning");
  crv::LogOutput::Instance().WriteError(u"error");
}

TEST_F(EngineLogOutputs, LoggingBeforeAnyCallbackIsSetDoesNothing) {
  // The program or another test may have set callbacks before, so the unset state is made here and
  // not assumed.
  RemoveAll();
  LogThroughEveryFunction();
  crvLogOutput(nullptr);
  // With no callback installed the lists stay empty by themselves; what matters as well is that
  // each call above returned with a null callback and, for the last one, a null text.
  for (int which = 0; which < kOutputs; ++which) EXPECT_TRUE(ReceivedBy(Output(which)).empty());
}

TEST_F(EngineLogOutputs, AfterTheSettersEachFunctionReachesItsOwnCallback) {
  InstallAll();
  LogThroughEveryFunction();
  // The null texts come last. If one reached a callback, the exact lists below would have an entry
  // too many.
  crvLogOutput(nullptr);
  crvLogStatistics(nullptr);
  // The plain function and both formatting functions share the message callback, so their texts
  // stand in one list in the order of the calls.
  EXPECT_EQ(TextsOf(kMessage), (std::vector<std::u16string>{u"ready", u"first 1", u"second 2"}));
  EXPECT_EQ(TextsOf(kStatistics),
            (std::vector<std::u16string>{u"statistics", u"vertices - total : 12; shared : 3"}));
  EXPECT_EQ(TextsOf(kWarning), (std::vector<std::u16string>{u"warning"}));
  EXPECT_EQ(TextsOf(kError), (std::vector<std::u16string>{u"error"}));

  // A later setter replaces the callback.
  crv::LogOutput::Instance().SetStatistics(nullptr);
  crvLogStatisticsF(u"textures - total : %i; shared : %i", 4, 0);
  // The two statistics from above are still there and the third is dropped, so the count stays at
  // 2.
  EXPECT_EQ(TextsOf(kStatistics).size(), 2u);
}

// The log call is kept as a closure, because arguments for a format have to be written with their
// exact types at the call itself.
struct FormatCase {
  const char* what;
  std::function<void()> log;
  std::u16string expected;
};

TEST_F(EngineLogOutputs, EachConversionWidthAndFlagFormatsAsTheEngineWroteIt) {
  InstallAll();
  // In this dialect %s takes wide text and %S narrow text, and %ls and %hs name the width
  // outright. The l of %lu and %ld means 32 bits whatever the size of the platform's long. A sign
  // counts towards the width: %05d of -42 fills five places as -0042. A precision cuts text, so
  // %.3s of abcdef gives abc.
  const std::vector<FormatCase> cases = {
      {"%s wide text", [] { crvLogOutputF(u"[%s]", u"Panzer"); }, u"[Panzer]"},
      {"%S narrow text", [] { crvLogOutputF(u"[%S]", "Tiger"); }, u"[Tiger]"},
      {"%ls wide, %hs narrow", [] { crvLogOutputF(u"%ls/%hs", u"a", "b"); }, u"a/b"},
      {"%s of null", [] { crvLogOutputF(u"%s", static_cast<const char16_t*>(nullptr)); }, u"(null)"},
      {"%d", [] { crvLogOutputF(u"%d", -42); }, u"-42"},
      {"%i", [] { crvLogOutputF(u"%i", 17); }, u"17"},
      {"%u", [] { crvLogOutputF(u"%u", 4000000000u); }, u"4000000000"},
      {"%x", [] { crvLogOutputF(u"%x", 0xBEEFu); }, u"beef"},
      {"%X", [] { crvLogOutputF(u"%X", 0xBEEFu); }, u"BEEF"},
      {"%c wide", [] { crvLogOutputF(u"%c%c", u'Z', u'\u00E9'); }, u"Z\u00E9"},
      {"%lu is 32 bits", [] { crvLogOutputF(u"%lu", uint32_t{4294967295u}); }, u"4294967295"},
      {"%ld is 32 bits", [] { crvLogOutputF(u"%ld", int32_t{-7}); }, u"-7"},
      {"width", [] { crvLogOutputF(u"[%5d]", 42); }, u"[   42]"},
      {"- flag", [] { crvLogOutputF(u"[%-5d]", 42); }, u"[42   ]"},
      {"0 flag", [] { crvLogOutputF(u"[%05d]", -42); }, u"[-0042]"},
      {"+ flag", [] { crvLogOutputF(u"[%+d]", 42); }, u"[+42]"},
      {"space flag", [] { crvLogOutputF(u"[% d]", 42); }, u"[ 42]"},
      {"# flag", [] { crvLogOutputF(u"[%#x]", 31u); }, u"[0x1f]"},
      {"width of text", [] { crvLogOutputF(u"[%6s][%-4S]", u"ab", "cd"); }, u"[    ab][cd  ]"},
      {"precision of text", [] { crvLogOutputF(u"[%.3s]", u"abcdef"); }, u"[abc]"},
      {"width from an argument", [] { crvLogOutputF(u"[%*d]", 4, 7); }, u"[   7]"},
      {"%%", [] { crvLogOutputF(u"100%%"); }, u"100%"},
      {"the second buffer formats alike", [] { crvLogOutputF2(u"%S:%04X", "id", 0xABu); }, u"id:00AB"},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The list keeps growing over the cases, so each one is checked by the one entry it adds.
    const size_t before = TextsOf(kMessage).size();
    c.log();
    const std::vector<std::u16string> texts = TextsOf(kMessage);
    // Has to stop the test on a mismatch: with nothing received, back() on an empty list would be
    // undefined.
    ASSERT_EQ(texts.size(), before + 1);
    EXPECT_EQ(texts.back(), c.expected);
  }
}

TEST_F(EngineLogOutputs, AFormattedTextPastItsBufferIsCutAndTerminatedByEveryFunction) {
  InstallAll();
  // Far longer than the 1023 units that are kept, so the cut is certain in each of the three
  // functions.
  const std::u16string longText(3000, u'x');
  crvLogOutputF(u"%s", longText.c_str());
  crvLogOutputF2(u"%s!", longText.c_str());
  // The number and the space take two of the 1023 units, which leaves room for 1021 of the x
  // characters.
  crvLogStatisticsF(u"%d %s", 1, longText.c_str());
  // A surrogate pair across the cut is not split.
  std::u16string pairs(1022, u'a');
  // 1022 units and a pair make 1024, one more than fits. Cutting at 1023 would keep only the first
  // half of the pair, so the whole pair goes and 1022 units remain.
  pairs += u"\U0001F600";
  crvLogOutputF(u"%s", pairs.c_str());
  // Exactly 1023 units fit.
  crvLogOutputF(u"%s", std::u16string(1023, u'y').c_str());

  EXPECT_EQ(TextsOf(kMessage), (std::vector<std::u16string>{std::u16string(1023, u'x'), std::u16string(1023, u'x'),
                                                            std::u16string(1022, u'a'), std::u16string(1023, u'y')}));
  EXPECT_EQ(TextsOf(kStatistics), (std::vector<std::u16string>{u"1 " + std::u16string(1021, u'x')}));
  // Reads the buffers themselves and not the copies: the length is found by searching for the
  // terminator, so it must lie inside the buffer.
  for (const Received& r : ReceivedBy(kMessage)) {
    EXPECT_LE(std::char_traits<char16_t>::length(r.address), crv::kLogFormatBufferSize - 1);
  }
}

TEST_F(EngineLogOutputs, EachFormattingFunctionHandsOverItsOwnBufferEveryCall) {
  InstallAll();
  // Each function is called twice, so that reuse of its buffer shows as two equal addresses.
  crvLogOutputF(u"a%d", 1);
  crvLogOutputF(u"b%d", 2);
  crvLogOutputF2(u"c%d", 3);
  crvLogOutputF2(u"d%d", 4);
  crvLogStatisticsF(u"e%d", 5);
  crvLogStatisticsF(u"f%d", 6);
  const std::vector<Received> messages = ReceivedBy(kMessage);
  const std::vector<Received> statistics = ReceivedBy(kStatistics);
  ASSERT_EQ(messages.size(), 4u);
  ASSERT_EQ(statistics.size(), 2u);
  // Indices 0 and 1 come from crvLogOutputF, 2 and 3 from crvLogOutputF2, as both report to the
  // message callback.
  EXPECT_EQ(messages[0].address, messages[1].address) << "the same buffer: a callback that keeps a text copies it";
  EXPECT_EQ(messages[2].address, messages[3].address);
  EXPECT_EQ(statistics[0].address, statistics[1].address);
  EXPECT_NE(messages[0].address, messages[2].address) << "a text of one function survives a call of the other";
  EXPECT_NE(messages[0].address, statistics[0].address);
  // The first address now shows the second text, because the second call wrote over a1 in the same
  // buffer. Only the copy in Received still says a1.
  EXPECT_EQ(std::u16string(messages[0].address), u"b2");
}

// Each thread formats and converts its own texts many times; every text must come back whole.
TEST_F(EngineLogOutputs, TwoThreadsFormattingThroughEachFunctionGetTheirOwnIntactTexts) {
  InstallAll();
  constexpr int kRounds = 300;
  // Runs on both threads with a different letter, so a character from the other thread is
  // recognised anywhere in a text. Faults go to a list of the thread's own, which needs no lock.
  auto work = [](char name, std::vector<std::string>* faults) {
    // At 600 characters the texts still fit the 1023 units of the formatting buffers with their
    // number, yet take long enough to write for the threads to overlap.
    const std::string narrowName(600, name);
    const std::u16string wideName(600, static_cast<char16_t>(name));
    for (int i = 0; i < kRounds; ++i) {
      crvLogOutputF(u"%S %d", narrowName.c_str(), i);
      crvLogOutputF2(u"%s %d", wideName.c_str(), i);
      crvLogStatisticsF(u"%S %d", narrowName.c_str(), i);
      const char16_t* wide = toWideTemp(narrowName.c_str());
      const char* narrow = toNarrowTemp(wideName.c_str());
      // Gives the other thread a chance to convert its own texts between this thread's conversions
      // and the comparison. With a shared buffer the letters would then be the other thread's.
      std::this_thread::yield();
      if (std::u16string(wide) != wideName) faults->push_back("toWideTemp");
      if (std::string(narrow) != narrowName) faults->push_back("toNarrowTemp");
    }
  };
  std::vector<std::string> faultsA;
  std::vector<std::string> faultsB;
  std::thread a(work, 'a', &faultsA);
  std::thread b(work, 'b', &faultsB);
  // Both threads must have ended before their fault lists and the collected texts are read.
  a.join();
  b.join();
  // The message after the check is evaluated only when the check fails, so front() is not called
  // on an empty list.
  EXPECT_TRUE(faultsA.empty()) << faultsA.front();
  EXPECT_TRUE(faultsB.empty()) << faultsB.front();

  // A whole text is 600 equal letters, a space and at least one digit, so 602 units or more. The
  // first letter sets what the other 599 must be; a mix of a and b fails.
  auto intact = [](const std::u16string& text) {
    if (text.size() < 602 || (text[0] != u'a' && text[0] != u'b')) return false;
    const std::u16string expectedStart(600, text[0]);
    return text.compare(0, 600, expectedStart) == 0 && text[600] == u' ';
  };
  const std::vector<std::u16string> messages = TextsOf(kMessage);
  const std::vector<std::u16string> statistics = TextsOf(kStatistics);
  // Two threads with two message functions and 300 rounds give 1200 messages; one statistics
  // function gives 600. A lost text shows here, a damaged one in the loops below.
  EXPECT_EQ(messages.size(), 4u * kRounds);
  EXPECT_EQ(statistics.size(), 2u * kRounds);
  for (const std::u16string& text : messages) ASSERT_TRUE(intact(text));
  for (const std::u16string& text : statistics) ASSERT_TRUE(intact(text));
}

TEST(EngineLogConversions, ToWideTempKeepsTheFirst2047CharactersOfALongText) {
  const std::string narrow(3000, 'n');
  // 2047 characters and the terminator fill the 2048 places of the buffer.
  EXPECT_EQ(std::u16string(toWideTemp(narrow.c_str())), std::u16string(2047, u'n'));
  // Holds for a code page in which the byte E9 is the accented letter. A test that changes the
  // code page has to restore it.
  EXPECT_EQ(std::u16string(toWideTemp("Tiger \xE9")), u"Tiger \u00E9");
  // Null gives an empty text and not a null pointer, so the result can be read without a check.
  EXPECT_EQ(std::u16string(toWideTemp(nullptr)), u"");
}

// The way back from wide text, with the same limit of 2047, counted here in bytes and not in
// characters.
TEST(EngineLogConversions, ToNarrowTempConvertsIntoTheCodePageAndKeeps2047Bytes) {
  EXPECT_EQ(std::string(toNarrowTemp(u"Tiger \u00E9")), "Tiger \xE9");
  EXPECT_EQ(std::string(toNarrowTemp(nullptr)), "");
  const std::u16string wide(3000, u'w');
  EXPECT_EQ(std::string(toNarrowTemp(wide.c_str())), std::string(2047, 'w'));
}

TEST(EngineLogConversions, EachThreadHasItsOwnConversionBuffers) {
  // Converted before the other thread starts, so that its conversions would overwrite these texts
  // if the buffers were shared.
  const char16_t* wideHere = toWideTemp("here");
  const char* narrowHere = toNarrowTemp(u"here");
  const char16_t* wideThere = nullptr;
  const char* narrowThere = nullptr;
  // Joined in the same statement. Afterwards the other thread's buffers may be gone, so its two
  // pointers are only compared and never read.
  std::thread([&] {
    wideThere = toWideTemp("there");
    narrowThere = toNarrowTemp(u"there");
  }).join();
  EXPECT_NE(wideHere, wideThere);
  // As void pointers a failed check prints the addresses; a char pointer would be printed as text,
  // and so read.
  EXPECT_NE(static_cast<const void*>(narrowHere), static_cast<const void*>(narrowThere));
  // The texts of this thread are still whole after the other thread's conversions.
  EXPECT_EQ(std::u16string(wideHere), u"here");
  EXPECT_EQ(std::string(narrowHere), "here");
}

TEST(EngineLogConversions, TheBufferFormsKeepAtMostTheirCountAndReportWhatTheyWrote) {
  char16_t wide[crv::kLogConversionBufferSize];
  size_t converted = 0;
  // The count limits the characters without the terminator: 3 of Panther gives Pan, and the
  // reported number is 3 + 1 = 4.
  EXPECT_EQ(toWideBuffer(&converted, wide, "Panther", 3), wide);
  EXPECT_EQ(std::u16string(wide), u"Pan");
  EXPECT_EQ(converted, 4u) << "with the terminator";
  // A count above the buffer's size is cut to what the buffer holds: 2047 characters, reported as
  // 2048 with the terminator.
  toWideBuffer(&converted, wide, std::string(5000, 'q').c_str(), 100000);
  EXPECT_EQ(std::u16string(wide), std::u16string(2047, u'q'));
  EXPECT_EQ(converted, 2048u);
  // A null source still writes a terminator, so the earlier text is gone and the reported number
  // is 1.
  toWideBuffer(&converted, wide, nullptr, 10);
  EXPECT_EQ(wide[0], u'\0');
  EXPECT_EQ(converted, 1u);

  // Into 2048 bytes: a long text fills 2047 of them and the terminator.
  char narrow[crv::kLogConversionBufferSize + 1];
  narrow[crv::kLogConversionBufferSize] = '#';  // one past the buffer stays untouched
  // The span has a fixed size of 2048 and is made from a pointer, because the array itself is one
  // byte longer.
  EXPECT_EQ(toNarrowBuffer(&converted, std::span<char, crv::kLogConversionBufferSize>(narrow, crv::kLogConversionBufferSize),
                           std::u16string(3000, u'k').c_str(), 100000),
            narrow);
  EXPECT_EQ(std::string(narrow), std::string(2047, 'k'));
  EXPECT_EQ(converted, 2048u);
  EXPECT_EQ(narrow[crv::kLogConversionBufferSize], '#');
  toNarrowBuffer(&converted, std::span<char, crv::kLogConversionBufferSize>(narrow, crv::kLogConversionBufferSize),
                 u"Panther", 4);
  EXPECT_EQ(std::string(narrow), "Pant");
  EXPECT_EQ(converted, 5u);
  // The pointer for the reported number may be null. With a count of 0 the terminator is still
  // written, so Pant from the call before is replaced by an empty text.
  toNarrowBuffer(nullptr, std::span<char, crv::kLogConversionBufferSize>(narrow, crv::kLogConversionBufferSize), u"x",
                 0);
  EXPECT_EQ(std::string(narrow), "");
}

TEST(EngineLogConversions, ACutNeverSplitsACharacterOfAMultiByteCodePage) {
  // The code page is kept beyond a single call and other tests rely on it for the byte E9, so it
  // is remembered here and put back below.
  const uint32_t previous = kv::GetCodePage();
  ASSERT_TRUE(kv::SetCodePage(kv::kCodePageUtf8));
  // Two bytes a character: 1023 whole characters fit in 2047 bytes.
  const std::u16string accents(1500, u'\u00E9');
  std::string expected;
  // 1023 characters take 2046 bytes. The one byte left of the 2047 cannot hold another character
  // and stays unused.
  for (int i = 0; i < 1023; ++i) expected += "\xC3\xA9";
  // Copied into a string at once, because the next toNarrowTemp on this thread writes into the
  // same buffer.
  const std::string narrow(toNarrowTemp(accents.c_str()));
  // A surrogate pair is four bytes: 511 pairs fit, the 512th would need 2048.
  std::u16string pairs;
  for (int i = 0; i < 600; ++i) pairs += u"\U0001F600";
  const std::string narrowPairs(toNarrowTemp(pairs.c_str()));
  // Wide: 2047 units cannot end in the first half of a pair.
  std::string faces;
  // Each face is four bytes in UTF-8 and two units when wide, so 1100 of them give 2200 units,
  // more than fit. The cut leaves 1023 whole pairs, 2046 units.
  for (int i = 0; i < 1100; ++i) faces += "\xF0\x9F\x98\x80";
  const std::u16string widePairs(toWideTemp(faces.c_str()));
  // Restored before the first check, so that a failure below cannot leave UTF-8 set for later
  // tests.
  kv::SetCodePage(previous);

  EXPECT_EQ(narrow, expected);
  EXPECT_EQ(narrowPairs.size(), 511u * 4);
  EXPECT_EQ(widePairs.size(), 2046u);
  // The last two units form a whole pair, which shows that the cut fell between characters.
  EXPECT_EQ(widePairs.substr(2044), u"\U0001F600");
}

}  // namespace
