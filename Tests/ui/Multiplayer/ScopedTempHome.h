#pragma once
// HOME pointed at a fresh temporary folder for a scope, so that what a test writes into the user's
// settings (kv::kvProfile) goes there; the old HOME comes back and the folder goes at the end.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace test {

class ScopedTempHome {
 public:
  ScopedTempHome() {
    const char* old = std::getenv("HOME");
    m_hadHome = old != nullptr;
    if (m_hadHome) m_oldHome = old;
    char folder[] = "/tmp/fieldrun_home_XXXXXX";
    if (mkdtemp(folder) != nullptr) m_folder = folder;
    if (!m_folder.empty()) setenv("HOME", m_folder.c_str(), 1);
  }
  ~ScopedTempHome() {
    if (m_hadHome) {
      setenv("HOME", m_oldHome.c_str(), 1);
    } else {
      unsetenv("HOME");
    }
    if (!m_folder.empty()) std::filesystem::remove_all(m_folder);
  }
  ScopedTempHome(const ScopedTempHome&) = delete;
  ScopedTempHome& operator=(const ScopedTempHome&) = delete;
  bool Made() const { return !m_folder.empty(); }

 private:
  bool m_hadHome = false;
  std::string m_oldHome;
  std::string m_folder;
};

}  // namespace test
