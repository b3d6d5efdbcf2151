#pragma once
// A tracker set up from a small scenario of the data tree: the test writes the scenario's inner
// XML (and any preferences); the races and companies of the reinforcement fixture exist, and a
// user profile with a current campaign "c1" can be made for the campaign cases.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Profile/Profile.h"
#include "logic/Core/RuleFlags.h"
#include "tests/Support/UniqueTempPath.h"
#include "tests/logic/Scenario/ReinforcementFixture.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDataManager.h"

namespace scenario_test {

class ScenarioDataTest : public ReinforcementTest {
 protected:
  ScenarioDataTest() {
    m_data.SetInstance(&m_data);
    EXPECT_TRUE(m_data.Initialize());
  }
  ~ScenarioDataTest() override {
    if (m_profile) m_profile->SetInstance(nullptr);
    m_data.SetInstance(nullptr);
    std::error_code ignored;
    std::filesystem::remove(m_settingsFile, ignored);
  }

  // Loads a data root holding the preferences and one scenario "test" of the given inner XML;
  // returns the scenario's node id.
  int32_t Scenario(const std::string& inner, const std::string& preferences = "") {
    const std::string xml = "<root><preferences>" + preferences + "</preferences><scenario name=\"test\">" + inner +
                            "</scenario></root>";
    m_data.SetResourceReader([xml](const kv::kvString&, std::string& bytes) {
      bytes = xml;
      return true;
    });
    EXPECT_TRUE(m_data.LoadRoot(u"game/main.xml"));
    kv::kvDMNode* node = m_data.GetNode(u"/root/scenario");
    EXPECT_NE(node, nullptr);
    return node != nullptr ? node->GetNodeId() : -1;
  }
  // Sets the tracker up from such a scenario.
  bool SetUpFrom(const std::string& inner, const std::string& preferences = "") {
    return Tracker().Initialize(Scenario(inner, preferences), cs);
  }
  // The profile of the current campaign "c1" with its medals and upgrades settings (a node left
  // out when its text is null); its settings file is the fixture's own.
  app::Profile& Profile(const char16_t* medals, const char16_t* upgrades) {
    m_defaults = std::make_unique<kv::kvDMNode>(u"default_settings");
    kv::kvDMNode* campaigns = Add(Add(m_defaults.get(), u"settings"), u"campaigns");
    Add(campaigns, u"current", Variant::fromWString(u"c1"));
    kv::kvDMNode* c1 = Add(campaigns, u"c1");
    if (medals != nullptr) Add(c1, u"medals", Variant::fromWString(medals));
    if (upgrades != nullptr) Add(c1, u"upgrades", Variant::fromWString(upgrades));
    m_settingsFile = test::UniqueTempPath("scenario_settings");
    m_profile = std::make_unique<app::Profile>();
    EXPECT_TRUE(m_profile->BuildTrees(m_defaults.get(), kv::kvString::FromUtf8(m_settingsFile.string())));
    m_profile->SetInstance(m_profile.get());
    return *m_profile;
  }
  kv::kvString Setting(const char16_t* path) const {
    return m_profile->GetValue(path, Variant::fromWString(u"<none>")).toWString();
  }
  // Whether the profile was saved (its settings file written) since the last call.
  bool TakeProfileSaved() {
    std::error_code ignored;
    return std::filesystem::remove(m_settingsFile, ignored);
  }

  static constexpr uint32_t kCampaign = logic::LGameBase::kDefaultRuleFlags | logic::kRuleCampaignSettings;

  kv::kvDataManager m_data;

 private:
  static kv::kvDMNode* Add(kv::kvDMNode* parent, const char16_t* name, Variant value = Variant()) {
    kv::kvDMNode* node = parent->AddChild(new kv::kvDMNode(name));
    node->setValue(value);
    return node;
  }

  std::unique_ptr<kv::kvDMNode> m_defaults;
  std::unique_ptr<app::Profile> m_profile;
  std::filesystem::path m_settingsFile;
};

}  // namespace scenario_test
