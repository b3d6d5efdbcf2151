#pragma once
// The Internet accounts' tests: a temporary home with the sample's default settings and a settings
// file of its own, a clock the test sets, and helpers that lay records into the settings as a
// former run would have saved them.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/Profile/Profile.h"
#include "platform/System/Clock.h"
#include "tests/Support/TempHome.h"
#include "ui/FrontEnd/ProfileManager.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDataManager.h"

namespace test {

// The sample's main data file, its default settings included.
inline std::string SampleMainXml() {
  std::ostringstream text;
  text << std::ifstream(std::string(FIELDRUN_SAMPLE_DATA) + "/../../game/main.xml", std::ios::binary).rdbuf();
  return text.str();
}

// A wall clock that stands still at the time the test sets.
struct StillClock : platform::Clock {
  platform::LocalTime Now() override { return now; }
  int64_t UnixTime() override { return 0; }
  uint64_t Milliseconds() override { return 0; }
  uint64_t Microseconds() override { return 0; }
  platform::LocalTime now{2026, 3, 14, 15, 9, 26, 0, 6};
};

class InetAccountsHome {
 public:
  // The data manager with the sample's main data file and the settings built from its defaults.
  void Open(const std::string& settingsFile) {
    m_file = settingsFile;
    m_data.Initialize();
    m_data.SetInstance(&m_data);
    m_data.SetResourceReader([](const kv::kvString& path, std::string& bytes) {
      if (path != u"main.xml") return false;
      bytes = SampleMainXml();
      return true;
    });
    ASSERT_TRUE(m_data.LoadRoot(u"main.xml"));
    Reopen();
    platform::SetClock(&clock);
  }
  void Close() {
    platform::SetClock(nullptr);
    ProfileManager::ForgetInstance();
    if (profile) profile->SetInstance(nullptr);
    profile.reset();
    m_data.SetInstance(nullptr);
  }
  // The settings as the next start reads them from the file.
  void Reopen() {
    if (profile) profile->SetInstance(nullptr);
    profile = std::make_unique<app::Profile>();
    ASSERT_TRUE(profile->BuildTrees(m_data.GetNode(u"/root/default_settings"), kv::kvString::FromUtf8(m_file)));
    profile->SetInstance(profile.get());
  }
  // The branch below "settings/multiplayer/inet" as the working settings hold it.
  kv::kvDMNode& Branch(const char16_t* name) {
    m_branch = std::make_unique<kv::kvDMNode>();
    profile->CopyBranch(false, ProfileManager::InetSettingsPath(name), *m_branch);
    return *m_branch;
  }
  // A "profile" node as a former run wrote it.
  static kv::kvDMNode* Record(kv::kvDMNode& profiles, const char16_t* email, const char16_t* nick, const char16_t* lastAccess) {
    kv::kvDMNode* node = profiles.AddChild(new kv::kvDMNode(u"profile"));
    node->SetAttribute(u"id", kv::kvString::Format(u"%d", Count(profiles) - 1).c_str());
    node->SetValueByPath(u"email", Variant::fromWString(kv::kvString(email)));
    node->SetValueByPath(u"nickname", Variant::fromWString(kv::kvString(nick)));
    if (lastAccess != nullptr) node->SetValueByPath(u"lastaccess", Variant::fromWString(kv::kvString(lastAccess)));
    return node;
  }
  static kv::kvDMNode* Password(kv::kvDMNode& passwords, const char16_t* email, const kv::kvString& value) {
    kv::kvDMNode* node = passwords.AddChild(new kv::kvDMNode(u"password"));
    node->SetAttribute(u"id", kv::kvString::Format(u"%d", Count(passwords) - 1).c_str());
    node->SetValueByPath(u"email", Variant::fromWString(kv::kvString(email)));
    node->SetValueByPath(u"value", Variant::fromWString(value));
    return node;
  }
  // Lays the branches into the settings, saves the file and reads it back as a new start would.
  void Store(const kv::kvDMNode* profiles, const kv::kvDMNode* passwords) {
    if (profiles != nullptr) {
      ASSERT_TRUE(profile->ReplaceBranch(ProfileManager::InetSettingsPath(u"profiles"), *profiles));
    }
    if (passwords != nullptr) {
      ASSERT_TRUE(profile->ReplaceBranch(ProfileManager::InetSettingsPath(u"passwords"), *passwords));
    }
    ASSERT_TRUE(profile->SaveCurrentProfile());
    Reopen();
  }
  static int32_t Count(kv::kvDMNode& node) {
    int32_t count = 0;
    for (kv::kvDMNode* child = node.GetFirstChild(); child != nullptr; child = child->GetNextSibling()) ++count;
    return count;
  }
  static std::string Text(kv::kvDMNode& node, const char16_t* path) {
    kv::kvDMNode* child = node.GetChildByPath(path);
    return child != nullptr ? child->getValue().toWString().ToUtf8() : "<none>";
  }

  std::unique_ptr<app::Profile> profile;
  StillClock clock;

 private:
  std::string m_file;
  kv::kvDataManager m_data;
  std::unique_ptr<kv::kvDMNode> m_branch;
};

}  // namespace test
