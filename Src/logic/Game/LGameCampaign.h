#pragma once
// logic::LGameCampaign ("LGameCampaign"): the game mode of a campaign. It outlives its battles:
// its late start opens the campaign screen, the screen's "StartCombat" starts a mission and
// "UpdateCombatParam" updates the start parameters; a won mission advances the campaign's progress
// ("$CURRENT_CAMPAIGN/progress/mission"), opens the scenario for single play and saves the game
// automatically. Its saves carry the current campaign's whole settings subtree.
// Rules: as logic::LGameBase; the screen is told of changes only through its event inbox.
#include <memory>

#include "logic/Game/LGameBase.h"

namespace app {
class FrontEndScreen;
}

namespace logic {

class LGameCampaign : public LGameBase {
 public:
  static constexpr const char* kTypeName = "class logic::LGameCampaign";
  // Its rule word (0x2572).
  static constexpr uint32_t kRuleFlags = kDefaultRuleFlags | kRuleCampaignSettings;
  static constexpr const char16_t* kCurrentSetting = u"settings/campaigns/current";
  static constexpr const char16_t* kCampaignsSetting = u"settings/campaigns/";
  static constexpr const char16_t* kMissionSetting = u"$CURRENT_CAMPAIGN/progress/mission";
  static constexpr const char16_t* kOpenMissionsSetting = u"settings/single_scenario/open_missions";
  static constexpr const char16_t* kCampaignsData = u"/root/preferences/campaigns/campaigns/campaign";
  // The campaign screen's event after a won mission.
  static constexpr int32_t kEventMissionWon = 3;
  static constexpr int32_t kMissionWonValue = 2;

  // Created under the root entry.
  LGameCampaign();

  kv::kvString GetClassName() const override { return u"LGameCampaign"; }
  // Opens the campaign screen and listens to its events. True.
  bool onInitInstance() override;
  // The plain entry tick: the mode stays when its battle ends.
  void Tick() override { hrxLogicEntry::Tick(); }
  // In a battle "campaign" with its time; on the screen "nest" with the next mission, false when
  // the progress is outside the campaign's missions.
  bool FillSaveInfo(GAME_INFO& info) override;
  // The current campaign's name and settings subtree. A loaded campaign replaces the settings
  // only when its name is one of the campaigns of the data tree and its subtree exists.
  void SerializeModeData(kv::Archive& ar) override;
  // A won mission records the progress, then the base stop, then the automatic save.
  bool StopGame() override;

  // The screen's events (logic thread).
  void OnStartCombat();
  void OnUpdateCombatParam();

  // The screen; null when the interface made none.
  app::FrontEndScreen* GetScreen() const { return m_screen.get(); }

 protected:
  // Tells the screen to close.
  ~LGameCampaign() override;

 private:
  std::shared_ptr<app::FrontEndScreen> m_screen;
};

// The open-missions text with the scenario added: the names (split at blanks, tabs and ",;:.")
// and the scenario in text order without repeats, joined by ", ".
kv::kvString AddOpenMission(const kv::kvString& stored, const kv::kvString& scenario);

// Whether name is the "name" of one of the campaigns of the data tree (compared, never put into a
// query): only such a name may become a settings path.
bool IsKnownCampaign(const kv::kvString& name);

}  // namespace logic
