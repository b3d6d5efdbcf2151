#pragma once
// A fixture around the process's console: console-channel output is captured, and a command
// "t_count" counts its runs and remembers the words it was given.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "zorez/Console/kvConsole.h"
#include "tests/Support/LogCapture.h"

namespace test {

class ConsoleFixture : public testing::Test {
 protected:
  void SetUp() override {
    m_console = kv::kvConsole::getInstance();
    m_console->RegisterCommand(u"t_count", u"Counts its runs", [this](const kv::kvConsoleArgs& arguments) {
      ++m_runs;
      m_lastWords = arguments.Words();
      return true;
    });
  }
  void TearDown() override {
    m_console->Unregister(u"t_count");
    m_console->SetShellAllowed(false);
  }

  std::vector<std::u16string> Lines() const { return m_log.Lines(); }
  bool Logged(const std::u16string& line) const {
    const auto lines = Lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  kv::kvConsole* m_console = nullptr;
  int m_runs = 0;
  std::vector<kv::kvString> m_lastWords;
  LogCapture m_log{kv::kLogChannelConsole, u"test://console"};
};

}  // namespace test
