/*
 * Records are sent through kvLog's static calls and read back from LogCapture objects, which
 * receive what the log hands out on their channels for as long as they live. On this base the
 * tests check formatting, channel selection, removal by name, records written from inside a module
 * and writing from many threads.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/Support/LogCapture.h"
#include "zorez/Log/kvLog.h"
#include "platform/System/MessageBox.h"

namespace {

using kv::kvLog;

TEST(KvLog, WritesPrefixTextAndLineEndPerRecord) {
  test::LogCapture log;
  // In these UTF-16 formats %S takes a narrow string. The A variants further down take a narrow
  // format, where %s does the same.
  kvLog::Message(u"[Boot] %S - Ok", "kv::kvEventManager");
  kvLog::Warning(u"careful %d", 3);
  kvLog::Error(u"%S: subsystem activation failed (%S)", "app::MainProcess::Initialize", "app::Profile");
  kvLog::ErrorA("%s - invalid companyID %d", "CombatState::AddCompany", 9);
  EXPECT_EQ(log.Text(),
            u"[Boot] kv::kvEventManager - Ok\r\n"
            u"careful 3\r\n"
            u"ERROR: app::MainProcess::Initialize: subsystem activation failed (app::Profile)\r\n"
            u"ERROR: CombatState::AddCompany - invalid companyID 9\r\n");
}

TEST(KvLog, NarrowTextIsPassedOnAsLiteralText) {
  test::LogCapture log;
  // The argument contains a conversion of its own. Were the finished text used as a format again,
  // %d would read an argument that was never passed.
  kvLog::MessageA("%s", "100% done %d");
  kvLog::WarningA("50%%");
  EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{u"100% done %d", u"50%"}));
}

TEST(KvLog, ChannelMasksSelectTheModules) {
  test::LogCapture file(kv::kLogChannelFile, u"test://file");
  {
    test::LogCapture console(kv::kLogChannelConsole, u"console://log");
    test::LogCapture status(kv::kLogChannelStatus, u"status://log");
    // The masks are sums of channel bits: 0x12 is 0x10 (console) plus 2 (file), and 0xA is 8
    // (status) plus 2 (file). A module gets a record when the two masks share a bit.
    kvLog::MessageOn(0x12, u"to console and file");
    kvLog::MessageOn(8, u"to status");
    kvLog::ErrorOn(0xA, u"to status and file");
    EXPECT_EQ(console.Lines(), (std::vector<std::u16string>{u"to console and file"}));
    EXPECT_EQ(status.Lines(), (std::vector<std::u16string>{u"to status", u"ERROR: to status and file"}));
  }
  kvLog::MessageOn(8, u"dropped: no status module any more");
  EXPECT_EQ(file.Lines(), (std::vector<std::u16string>{u"to console and file", u"ERROR: to status and file"}));
}

TEST(KvLog, RemoveModuleReleasesEveryModuleOfThatName) {
  // Held by pointer so that it outlives its removal: its lines are read after the module has left
  // the log, and its destructor runs last.
  auto* first = new test::LogCapture(kv::kLogChannelFile, u"twin");
  test::LogCapture other(kv::kLogChannelFile, u"other");
  kvLog::Get()->RemoveModule(u"twin");
  kvLog::Message(u"after removal");
  EXPECT_TRUE(first->Lines().empty());
  EXPECT_EQ(other.Lines().size(), 1u);
  delete first;  // removing an absent name again is harmless
}

TEST(KvLog, HeadlessMessageBoxesAreLogged) {
  test::LogCapture log;
  // Without a display the box turns into one record made of the icon's name, the caption and the
  // text.
  platform::ShowMessageBox(u"MSG_APP_ALREADY_STARTED", u"Caption", platform::MessageBoxIcon::Error);
  EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{u"MessageBox (error) [Caption] MSG_APP_ALREADY_STARTED"}));
}

// A module that writes a record of its own while it is being written to.
class ChattyModule final : public kv::kvLogModule {
 public:
  ChattyModule() : kvLogModule(u"test://chatty", kv::kLogChannelConsole) {}
  void WriteV(const char16_t* format, va_list) override {
    // Compares the raw format, not the formatted text. The nested record has the format "nested",
    // so it doesn't set off another one and the recursion ends after one step.
    if (format && std::u16string_view(format) == u"%s") kvLog::Message(u"nested");
  }
  void Flush() override {}
};

TEST(KvLog, ARecordWrittenFromInsideAModuleFollowsTheCurrentOne) {
  test::LogCapture log(kv::kLogChannelFile | kv::kLogChannelConsole);
  kvLog::Get()->AddModule(new ChattyModule());
  // The nested call comes on the same thread while this record is still being handed out, so the
  // log must neither block on itself nor let the nested record overtake.
  kvLog::MessageOn(kv::kLogChannelConsole | kv::kLogChannelFile, u"%s", u"outer");
  kvLog::Get()->RemoveModule(u"test://chatty");
  EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{u"outer", u"nested"}));
}

TEST(KvLog, RecordsFromManyThreadsNeverInterleave) {
  test::LogCapture log;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 200; ++i) kvLog::Error(u"thread %d record %d of a longer line", t, i);
    });
  }
  for (auto& thread : threads) thread.join();
  // Four threads with 200 records each give 800 lines. Each line must start with the prefix (rfind
  // at position 0 matches only there) and hold the tail of the format, so a record cut or mixed by
  // another thread would fail.
  const auto lines = log.Lines();
  ASSERT_EQ(lines.size(), 800u);
  for (const auto& line : lines) {
    ASSERT_EQ(line.rfind(u"ERROR: thread ", 0), 0u) << kv::kvString(line).ToUtf8();
    ASSERT_NE(line.find(u" of a longer line"), std::u16string::npos);
  }
}

}  // namespace
