/*
 * Each test builds a kvLog of its own on files in a temporary home, writes records and compares
 * the files with the expected bytes. Making the log picks and opens its file and moves an earlier
 * one to a .bak beside it; destroying it ends the run. The scope of each log therefore decides
 * what the next one finds. The last test looks at the process-wide log instead.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "zorez/Log/kvFileLogModule.h"
#include "zorez/Log/kvLog.h"
#include "platform/System/Files.h"
#include "tests/Support/TempHome.h"

namespace {

using kv::kvLog;
using kv::kvLogSetup;

// Binary mode keeps the \r\n of each record visible to the comparisons. A file that can't be
// opened reads as an empty string, so a missing log shows up as a text mismatch.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class KvLogFile : public test::TempHomeTest {
 protected:
  // A log of its own (not the process-wide one) for an executable in the temporary home.
  void RunOnce(const char16_t* text) {
    kvLogSetup setup = kvLogSetup::ForExecutable(Home(), "fieldrun");
    setup.currentDirectory.clear();
    // The log is destroyed when this method returns, so each call counts as one finished run and
    // the next call finds its file closed.
    kvLog log(setup);
    log.WriteText(kv::kLogMessage, kv::kLogChannelFile, u"", text);
  }
};

TEST_F(KvLogFile, IsNamedAfterTheExecutableAndKeepsThePreviousRunOnce) {
  RunOnce(u"first run");
  EXPECT_EQ(Slurp(InHome("fieldrun.log")), "first run\r\n");
  RunOnce(u"second run");
  EXPECT_EQ(Slurp(InHome("fieldrun.log")), "second run\r\n");
  EXPECT_EQ(Slurp(InHome("fieldrun.log.bak")), "first run\r\n");
  // A third run shows that only one backup is kept: "second run" replaces "first run" in the .bak
  // file.
  RunOnce(u"third run");
  EXPECT_EQ(Slurp(InHome("fieldrun.log")), "third run\r\n");
  EXPECT_EQ(Slurp(InHome("fieldrun.log.bak")), "second run\r\n");
}

// A second copy (here a second log of the same setup) while the first still writes: the running
// copy's file, its backup and its further records stay as they are.
TEST_F(KvLogFile, ALogStartedWhileAnotherWritesTheFileLeavesItAlone) {
  // Leaves a finished file that the running log moves to .bak. If a refused log rotated the files
  // again, "running" would take the place of "previous run" there.
  RunOnce(u"previous run");
  kvLogSetup setup = kvLogSetup::ForExecutable(Home(), "fieldrun");
  setup.currentDirectory.clear();
  kvLog running(setup);
  running.WriteText(kv::kLogMessage, kv::kLogChannelFile, u"", u"running");
  // Each refused log is gone before the next starts, so the second one finds a free
  // fieldrun.second.log and rotates it like any other log file.
  for (const char16_t* refused : {u"refused once", u"refused twice"}) {
    kvLog second(setup);
    second.WriteText(kv::kLogMessage, kv::kLogChannelFile, u"", refused);
  }
  running.WriteText(kv::kLogMessage, kv::kLogChannelFile, u"", u"still running");
  // Read while the running log is still open, so its records must reach the file without waiting
  // for the log to close.
  EXPECT_EQ(Slurp(InHome("fieldrun.log")), "running\r\nstill running\r\n");
  EXPECT_EQ(Slurp(InHome("fieldrun.log.bak")), "previous run\r\n");
  EXPECT_EQ(kvLogSetup::SecondCopyPath(InHome("fieldrun.log")), InHome("fieldrun.second.log"));
  EXPECT_EQ(Slurp(InHome("fieldrun.second.log")), "kv::kvLog::kvLog: " + InHome("fieldrun.log") +
                                                      " is written by a running copy; this log is written to " +
                                                      InHome("fieldrun.second.log") + "\r\nrefused twice\r\n");
  EXPECT_NE(Slurp(InHome("fieldrun.second.log.bak")).find("refused once"), std::string::npos);
}

TEST_F(KvLogFile, LinesAreNarrowTextInTheCodePageWithErrorPrefix) {
  {
    kvLogSetup setup = kvLogSetup::ForExecutable(Home(), "fieldrun");
    setup.currentDirectory.clear();
    kvLog log(setup);
    // The file holds one byte per character: U+00E9 becomes E9 and U+20AC becomes 80, as in
    // Windows code page 1252.
    log.WriteText(kv::kLogError, kv::kLogChannelFile, u"ERROR: ", u"caf\u00E9 \u20AC");
    log.WriteText(kv::kLogMessage, kv::kLogChannelConsole, u"", u"not for the file");
  }
  EXPECT_EQ(Slurp(InHome("fieldrun.log")), "ERROR: caf\xE9 \x80\r\n");
}

TEST_F(KvLogFile, FallsBackToTheStateFolderWhenTheExecutablesFolderIsNotWritable) {
  // The folder doesn't exist, so nothing can be written there. The setup has already chosen the
  // replacement path before a log is made; the log then explains the choice in its first record.
  const std::string missing = InHome("no/such/folder");
  kvLogSetup setup = kvLogSetup::ForExecutable(missing, "fieldrun");
  EXPECT_EQ(setup.filePath, InHome(".local/state/fieldrun/fieldrun.log"));
  setup.currentDirectory.clear();
  {
    kvLog log(setup);
    log.WriteText(kv::kLogMessage, kv::kLogChannelFile, u"", u"Started");
  }
  EXPECT_EQ(Slurp(setup.filePath), "kv::kvLog::kvLog: the executable's folder " + missing +
                                       " is not writable; the log is written to " + setup.filePath +
                                       "\r\nStarted\r\n");
}

TEST_F(KvLogFile, AddingAFileModuleOfAnExistingNameWidensItsChannels) {
  kvLogSetup setup;
  kvLog log(setup);
  const kv::kvString name = kv::kvString::FromUtf8(InHome("extra.log"));
  log.AddFileModule(name, kv::kLogChannelFile);
  log.WriteText(kv::kLogMessage, kv::kLogChannelFile, u"", u"one");
  // The new channel is added to the old one: "two" arrives through the console channel, while
  // "one" from the file channel stays in place.
  log.AddFileModule(name, kv::kLogChannelConsole);  // must not reopen (and empty) the file
  log.WriteText(kv::kLogMessage, kv::kLogChannelConsole, u"", u"two");
  EXPECT_EQ(Slurp(InHome("extra.log")), "one\r\ntwo\r\n");
  EXPECT_FALSE(platform::FileExists(InHome("extra.log.bak")));
}

TEST_F(KvLogFile, AFileThatCannotBeCreatedIsIgnored) {
  // A failed open leaves the module closed rather than failing the construction, and printing to
  // it must then do nothing.
  kv::kvFileLogModule module(kv::kvString::FromUtf8(InHome("missing/dir/x.log")), kv::kLogChannelFile);
  EXPECT_FALSE(module.IsOpen());
  module.Print(u"nothing %d", 1);  // no crash, no file
  EXPECT_FALSE(platform::FileExists(InHome("missing/dir/x.log")));
}

TEST(KvLogProcess, TheProcessLogLivesInTheExecutablesFolder) {
  ASSERT_NE(kvLog::Get(), nullptr);
  EXPECT_EQ(platform::CurrentDirectory(), platform::ExecutableDirectory());
}

}  // namespace
