#pragma once
// A data manager registered as the instance for one test, with the XML loader and an in-memory
// resource reader: files are put into Files() by path.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "Data/kvDataManager.h"
#include "Data/kvDMNodeXmlLoader.h"

namespace test {

class DataManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    m_manager = std::make_unique<kv::kvDataManager>();
    m_manager->SetInstance(m_manager.get());
    ASSERT_TRUE(m_manager->Initialize());
    m_manager->SetResourceReader([this](const kv::kvString& path, std::string& bytes) {
      auto it = m_files.find(path.ToUtf8());
      if (it == m_files.end()) return false;
      bytes = it->second;
      return true;
    });
  }
  void TearDown() override {
    m_manager->SetInstance(nullptr);
    m_manager.reset();
  }

  kv::kvDataManager& Manager() { return *m_manager; }
  kv::kvDMNodeXmlLoader& Xml() { return *static_cast<kv::kvDMNodeXmlLoader*>(m_manager->GetLoader(u"XML")); }
  std::map<std::string, std::string>& Files() { return m_files; }

 private:
  std::unique_ptr<kv::kvDataManager> m_manager;
  std::map<std::string, std::string> m_files;
};

}  // namespace test
