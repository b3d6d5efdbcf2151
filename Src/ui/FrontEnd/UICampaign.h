#pragma once
// UICampaign: the screen between two missions of a campaign, over the Lua screen
// "Data/GUI/Outgame/Campaign/UICampaign.lua". Its mission page ("MissionPage_back") shows the
// next mission's briefing, picture and number, the difficulty list and the start button; its
// buttons switch to the statistics, upgrades and achievements pages and back, each change a
// half-second fade. The upgrades page sells upgrade levels for the campaign's points (bought
// levels show as icons on the mission page, and a flash over the upgrades button tells of an
// affordable one); the achievements page lays out the won medals with the chosen one's details
// (the mission page shows them small). A start raises "StartCombat", a difficulty change "UpdateCombatParam", both
// with the screen's start parameters (logic::COMBAT_PARAMS as kv::kvDataStorage text). The campaign
// game mode makes it, listens to both events and has it attached; on its first frame the main
// menu adopts it as its main page; after a won battle the mode sends a content update with flag 2,
// which plays the closing video once the campaign is won. It makes the control type
// "UIFlashButton" for its screen file.
//
// Rules:
// - Made on the logic thread (or the main thread); the screen file, the control provider and every
//   operation after construction run on the main thread: built at the first main-thread Run.
// - Handlers bound to the screen run on the application main window's event queue.
// - Every page build holds the data lock from its first walk of the data tree to its end.
// - Progress writes are saved at once, except the difficulty, which waits for the next save.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "logic/Game/CombatParams.h"
#include "ui/Screens/UICommon.h"
#include "zorez/Text/kvString.h"

namespace kv {
class XWin;
}

class UICampaign : public UICommon {
 public:
  static constexpr const char16_t* kScript = u"Data/GUI/Outgame/Campaign/UICampaign.lua";
  static constexpr const char16_t* kMissionPage = u"MissionPage_back";
  static constexpr const char16_t* kStatisticsPage = u"StatisticsPage_back";
  static constexpr const char16_t* kUpgradesPage = u"UpgradesPage_back";
  static constexpr const char16_t* kAchievementsPage = u"AchievementsPage_back";
  static constexpr const char16_t* kGameControls = u"pnlGameControlsPlace";
  // The content-update flag of a won battle.
  static constexpr int32_t kMissionWon = 2;
  // The closing video's mode (the player may skip it).
  static constexpr uint32_t kVideoMode = 2;

  // The game's screen file.
  UICampaign();
  // Another screen file (tests).
  explicit UICampaign(const kv::kvString& script);
  ~UICampaign() override;

  kv::kvString GetClassName() const override;
  // Nothing without a parent; builds the screen file once on the main thread; the first frame
  // after construction has the main menu adopt the screen; later frames as UICommon.
  bool Run() override;
  // The windows of the screen file, then the content.
  void onGUICreate() override;
  // The mission, achievements, upgrades and statistics pages; with kMissionWon and the game
  // controls hidden (the campaign is won) the closing entry's video. Nothing before the windows.
  void OnUpdateContent(int32_t flags) override;
  // The main menu's return sequence, which removes the screen.
  void OnClose(int32_t value) override;
  bool GetMusicName(kv::kvString& name) override;
  // "unknown_mission_sprite", "recource_dir", "medal_distance_x"; the rest to the base.
  void InitValue(const char* key, const kv::variant& value) override;
  // The application main window's queue (the main thread's without one).
  int32_t GetEventQueue() const override;

  const logic::COMBAT_PARAMS& GetParams() const { return m_params; }
  const kv::kvString& GetUnknownMissionSprite() const { return m_unknownMissionSprite; }
  const kv::kvString& GetResourceDir() const { return m_resourceDir; }
  int32_t GetMedalDistanceX() const { return m_medalDistanceX; }
  bool IsBuilt() const { return m_built; }

  // One medal of the current campaign, in data order.
  struct Medal {
    kv::kvString texture;  // the large picture's file; the small ("_s") and mission ("_ss") ones after it
    kv::kvString name;
    kv::kvString description;
    kv::kvString id;
    int32_t dxSmall = 0, dySmall = 0, dxLarge = 0, dyLarge = 0, dxMission = 0, dyMission = 0;
    bool awarded = false;
    int32_t spriteId = -1;   // its UIMedalSprite in the panel
    int32_t missionId = -1;  // its icon on the mission page
  };
  const std::vector<Medal>& GetMedals() const { return m_medals; }
  int32_t GetSelectedMedal() const { return m_selectedMedal; }

  // The upgrades: one record per level of the current campaign, by upgrade id.
  struct UpgradeRecord {
    bool bought = false;
    kv::kvString icon;
    int32_t buyButtonId = -1;
    int32_t missionIconId = -1;
    int32_t spriteId = -1;
    int32_t storageId = -1;
  };
  const std::map<kv::kvString, UpgradeRecord>& GetUpgrades() const { return m_upgrades; }
  bool IsUpgradeBought(const kv::kvString& id) const;
  int32_t GetPoints() const { return m_points; }
  int32_t GetSelectedUpgrade() const { return m_selectedUpgrade; }
  void SetSelectedUpgrade(int32_t spriteId) { m_selectedUpgrade = spriteId; }
  // Buys the level with points: nothing when the price is above them; otherwise the points drop,
  // the level is bought, its icon goes onto the mission page, and both are written and saved.
  void BuyUpgrade(const kv::kvString& id, int32_t price);

  // The rows the widths need in a width W at spacing d: a row takes widths while the next, with
  // the spacing before it, still fits; a width that fits no row still starts one.
  static int32_t CountRows(const std::vector<int32_t>& widths, int32_t width, int32_t spacing);

 private:
  class Provider;

  void Build();
  void BindClick(const char16_t* name, void (UICampaign::*handler)());
  // A window of the screen by name (any depth), logged with the format when missing.
  kv::XWin* Control(const char16_t* name, const char16_t* missing) const;
  kv::XWin* Control(const kv::kvString& name, const char16_t* missing) const;

  void InitMissionPage();
  void InitMissionPageLocked();
  void InitStatisticsPage();
  // The upgrades page: the groups and upgrades built once per screen, then refreshed: prices,
  // locks, bought looks, the flash button over the upgrades button, the mission page's icons.
  void InitUpgradesPage();
  void InitUpgradesPageLocked(kv::XWin* page);
  void ClearUpgrades();
  void SetPoints(int32_t points);
  void addUpgradeToMissionPage(const kv::kvString& id);
  // The achievements page: the campaign's medals, the won ones in the panel and on the mission
  // page, the first one's details.
  void InitAchievementsPage();
  void ClearMedals();
  void CreateMedalSprites();
  void updateMedalsInMissionPage();
  void OnMedalClick();
  void InitSubPage(const char16_t* page, const char16_t* back);
  // Visible either way: shown it is enabled and fades in, hidden it is disabled and fades out.
  static void ShowPage(kv::XWin* page, bool show);
  void SwitchTo(const char16_t* page);

  void onStartCombat();
  // Raises the main menu's "ReturnToMainMenu".
  void onMainMenu();
  void onDifficultyChanged();
  void onAchievements() { SwitchTo(kAchievementsPage); }
  void onUpgrades() { SwitchTo(kUpgradesPage); }
  void onStatistics() { SwitchTo(kStatisticsPage); }
  void onBack();
  // The difficulty list's choice into the parameters and the progress, then the event; false
  // (logged) without the list.
  bool SendParams(int32_t eventId);

  kv::kvString m_script;
  std::unique_ptr<Provider> m_provider;
  logic::COMBAT_PARAMS m_params;
  int32_t m_startEvent = -1;
  int32_t m_updateEvent = -1;
  kv::kvString m_unknownMissionSprite;
  kv::kvString m_resourceDir;
  int32_t m_medalDistanceX = 0;
  int32_t m_marginLeft = 0;
  int32_t m_marginTop = 0;
  std::vector<Medal> m_medals;
  std::map<kv::kvString, UpgradeRecord> m_upgrades;
  std::map<int32_t, int32_t> m_upgradeSprites;  // sprite id -> storage id
  int32_t m_points = 0;
  int32_t m_selectedUpgrade = -1;
  int32_t m_upgradeIcons = 0;
  int32_t m_selectedMedal = -1;
  bool m_constructing = true;
  bool m_built = false;
};
