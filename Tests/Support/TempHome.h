#pragma once
// A fixture that gives each test its own empty home: HOME and every XDG_* folder point into a
// fresh temporary folder, removed and restored after the test (the working folder too, when the
// test moved into the home).
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace test {

class TempHomeTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The temporary folder that stands for the user's home.
  const std::string& Home() const { return m_home; }
  // A path inside the temporary home.
  std::string InHome(const std::string& relative) const;
  // Makes the temporary home the working folder (with an empty "replay" folder, where the
  // programs record) until the test ends.
  void WorkInHomeWithReplayFolder();

 private:
  std::string m_home;
  std::string m_workingFolder;  // the one before WorkInHomeWithReplayFolder, empty when unchanged
  std::map<std::string, std::optional<std::string>> m_saved;
};

}  // namespace test
