/*
 * Gives a test a private home by swapping environment variables around it. SetUp records the old
 * values before overwriting them, and TearDown puts them back and deletes the folder. The saved
 * map and the two folder strings carry the state between the two.
 */
#include "tests/Support/TempHome.h"

#include <cstdlib>
#include <filesystem>

namespace test {
namespace {
const char* const kVariables[] = {"HOME",           "XDG_CONFIG_HOME",  "XDG_DATA_HOME",
                                  "XDG_STATE_HOME", "XDG_RUNTIME_DIR",  "XDG_DOCUMENTS_DIR",
                                  "XDG_CACHE_HOME"};
}

void TempHomeTest::SetUp() {
  std::string pattern = (std::filesystem::temp_directory_path() / "fieldrun-test-XXXXXX").string();
  // mkdtemp fills in the X's in place, so pattern then holds the real folder name. On failure the
  // assertion returns with m_home still empty, and TearDown removes nothing.
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  m_home = pattern;
  for (const char* name : kVariables) {
    const char* old = std::getenv(name);
    // Copied, since a later setenv may invalidate getenv's pointer; nullopt keeps an unset
    // variable distinct from an empty one.
    m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
  }
  ::setenv("HOME", m_home.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (m_home + "/.config").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (m_home + "/.local/share").c_str(), 1);
  ::setenv("XDG_STATE_HOME", (m_home + "/.local/state").c_str(), 1);
  ::setenv("XDG_CACHE_HOME", (m_home + "/.cache").c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", (m_home + "/run").c_str(), 1);
  ::setenv("XDG_DOCUMENTS_DIR", (m_home + "/Documents").c_str(), 1);
  std::filesystem::create_directories(m_home + "/run");
}

void TempHomeTest::TearDown() {
  // Goes back first, so that the process isn't left in a folder about to be deleted.
  if (!m_workingFolder.empty()) std::filesystem::current_path(m_workingFolder);
  m_workingFolder.clear();
  for (const auto& [name, value] : m_saved) {
    if (value) ::setenv(name.c_str(), value->c_str(), 1);
    else ::unsetenv(name.c_str());
  }
  std::error_code ec;
  if (!m_home.empty()) std::filesystem::remove_all(m_home, ec);
}

std::string TempHomeTest::InHome(const std::string& relative) const { return m_home + "/" + relative; }

void TempHomeTest::WorkInHomeWithReplayFolder() {
  // A second call keeps the folder recorded by the first.
  if (m_workingFolder.empty()) m_workingFolder = std::filesystem::current_path().string();
  std::filesystem::current_path(m_home);
  std::filesystem::create_directories(m_home + "/replay");
}

}  // namespace test
