#pragma once
// A data manager registered as the instance for one test, with the XML loader and an in-memory
// resource reader (files are put into Files() by path), in a temporary home for files written.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <memory>
#include <string>

#include "zorez/Data/kvDataManager.h"
#include "zorez/Data/kvDMNodeXmlLoader.h"
#include "tests/Support/TempHome.h"

namespace test {

class DataManagerTest : public TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    m_manager = std::make_unique<kv::kvDataManager>();
    m_manager->SetInstance(m_manager.get());
    ASSERT_TRUE(m_manager->Initialize());
    // Paths are found as the resource manager finds them: in lower case, with "/" separators.
    m_manager->SetResourceReader([this](const kv::kvString& path, std::string& bytes) {
      std::string key = path.ToUtf8();
      for (char& c : key) c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      auto it = m_files.find(key);
      if (it == m_files.end()) return false;
      bytes = it->second;
      return true;
    });
    m_manager->SetResourceWriter([this](const kv::kvString& path, std::string_view bytes) {
      m_files[path.ToUtf8()] = std::string(bytes);
      return true;
    });
  }
  void TearDown() override {
    m_manager->SetInstance(nullptr);
    m_manager.reset();
    TempHomeTest::TearDown();
  }

  kv::kvDataManager& Manager() { return *m_manager; }
  kv::kvDMNodeXmlLoader& Xml() { return *static_cast<kv::kvDMNodeXmlLoader*>(m_manager->GetLoader(u"XML")); }
  std::map<std::string, std::string>& Files() { return m_files; }

 private:
  std::unique_ptr<kv::kvDataManager> m_manager;
  std::map<std::string, std::string> m_files;
};

}  // namespace test
