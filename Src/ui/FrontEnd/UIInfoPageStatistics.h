#pragma once
// UIInfoPageStatistics: the outcome of a battle as a page of numbers. It is the fourth
// information page of the end-of-mission briefing (after the survival, reward and congratulation
// pages of UIInfoPages.h), the in-game menu's statistics page during a battle, and the campaign
// screen's overview of the campaign so far. Its four modes:
// - 1 single mission and 2 campaign mission: the objectives with their state and points, for a
//   won campaign mission also the medals, the grade, the points of the enemies destroyed and of
//   the own units lost and the total, and the "Mission" tab (a table of units killed and lost by
//   unit class); a won campaign mission adds the "Campaign" tab with the campaign's stored totals;
// - 3 multiplayer or skirmish: two tables ("Killed" and "Deployed") with a row per player, the
//   players grouped by team, the winners first with the first-place medal (the tables' file);
// - 4 campaign overview: the won missions of the current campaign with their time, difficulty
//   and grade, the campaign's time and its "Campaign" tab (the campaign store's file).
// Mode 0 at construction takes the mode from the current game (campaign 2, multiplayer and
// skirmish 3, any other 1).
//
// The page's screen is "Data/GUI/Game/UIInfoPageStatistics.lua" (a start function per mode); its
// Lua keys: "recource_dir" (spelled so: the folder of the cell and background pictures),
// "mission_dir" (the missions' pictures), the row icons "spr_row_icon_*" and the table markers
// "spr_first_place_medal", "spr_second_place_medal", "spr_third_place_medal".
//
// Rules: main thread. Every fill of modes 1 to 3 reads the battle with the logic thread parked and
// the data lock held (LogicPause); a battle the page cannot read in safety (the logic thread did
// not park, no game client, no battle, no player combatant, no scenario) leaves it unfilled. The
// overview reads the user settings under the data lock. The most recently built page's window id
// is kept (GetCurrentId) until any statistics page goes.
#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "ui/FrontEnd/UIInfoPages.h"
#include "zorez/Text/kvString.h"

namespace app {
struct GameStatusRecord;
}
namespace kv {
class XContainer;
class XWin;
class kvDMNode;
}  // namespace kv
namespace logic {
class CombatantStatistics;
class CombatState;
class GameClient;
class ScenarioTracker;
}  // namespace logic

class UIInfoPageStatistics : public UIInfoPageBase {
 public:
  static constexpr const char16_t* kScreen = u"Data/GUI/Game/UIInfoPageStatistics.lua";
  static constexpr int32_t kModeFromGame = 0;
  static constexpr int32_t kModeSingle = 1;
  static constexpr int32_t kModeCampaignMission = 2;
  static constexpr int32_t kModeMultiplayer = 3;
  static constexpr int32_t kModeCampaign = 4;
  // The unit classes of the tables, 1 to 7, with their cell names.
  static constexpr int32_t kUnitClasses = 7;
  static const char16_t* CellName(int32_t unitClass);

  // The numbers of the player (or of the table row being filled).
  struct Record {
    std::map<int32_t, int32_t> killed;    // by unit class
    std::map<int32_t, int32_t> lost;
    std::map<int32_t, int32_t> deployed;
    int32_t missionTime = 0;  // ms; in the overview the campaign's whole time
    int32_t rating = 0;       // 0 none, 1 excellent .. 4 mediocre
  };

  // The sprites the page's Lua table names.
  enum Icon : int32_t {
    kTaskComplete,
    kTaskFail,
    kTaskOpen,
    kMainTask,
    kAddingTask,
    kMedal,
    kKilled,
    kLost,
    kExcellent,
    kVeryGood,
    kGood,
    kMediocre,
    kFirstPlace,
    kSecondPlace,
    kThirdPlace,
    kIconCount
  };

  // Builds the page hidden under the parent and runs the screen's start function of the mode.
  // medals: the medal ids won in the mission (null: none); missionTime: ms, shown when final.
  UIInfoPageStatistics(kv::XWin* parent, const kv::kvString& name, int32_t mode, bool final,
                       const std::vector<kv::kvString>* medals, int32_t missionTime, bool victory, bool unranked);
  ~UIInfoPageStatistics() override;

  kv::kvString GetClassName() const override;
  void InitValue(const char* key, const kv::variant& value) override;
  // The first creation fills the page.
  void onGUICreate() override;
  // Fills the page again from the battle, or in mode 4 from the campaign store.
  void UpdatePage() override;

  // The window id of the statistics page built last, -1 when none (or once any page went).
  static int32_t GetCurrentId();

  int32_t GetMode() const { return m_mode; }
  bool IsFilled() const { return m_filled; }
  int32_t GetCurrentTab() const { return m_currentTab; }
  int32_t GetMissionPoints() const { return m_missionPoints; }
  const Record& GetRecord() const { return m_record; }
  const kv::kvString& GetMissionName() const { return m_missionName; }
  const kv::kvString& GetIcon(Icon icon) const { return m_icons[static_cast<size_t>(icon)]; }

 private:
  // ---- the mission page (UIInfoPageStatistics.cpp) ----
  void UpdateMissionPage(const logic::GameClient& client, const logic::CombatState& state, kv::kvDMNode& scenario);
  void ClearPage();
  void FillObjectives(const logic::ScenarioTracker* tracker, kv::kvDMNode& scenario);
  void AddMedalsAndGrade(int32_t ratingPoints);
  void AddDestroyedAndLostRows(const logic::CombatantStatistics* statistics);
  void AddObjectiveRow(const kv::kvString& icon, const kv::kvString& text, const kv::kvString& stateIcon,
                       int32_t points);
  void AddListSpacer();
  void LoadStatistics(const logic::CombatantStatistics* statistics);
  // ---- tabs and their tables (UIInfoPageStatistics_tabs.cpp) ----
  // The tab's page (and in mode 2 its button, else null); null page without "SubPagePlace".
  struct Tab {
    kv::XWin* page = nullptr;
    kv::XWin* button = nullptr;
  };
  Tab CreateSubPage(const char16_t* tabName, const kv::kvString& buttonText, bool campaignTotals);
  void AddUnitClassColumn(kv::XContainer& columns, const char16_t* columnName, bool campaignTotals);
  // The cell of the class in the container: its background, shades, win mark and number.
  void FillStatCell(kv::XWin& container, const kv::kvString& side, const char16_t* columnName, int32_t unitClass,
                    bool campaignTotals, bool alternate, bool dark, bool win);
  void BindTabButton(kv::XWin* button);
  void OnTabButton();
  void ShowTab(kv::XWin* page, kv::XWin* button);
  // Shows the window and fades it in or out over a second (from where a running fade stands).
  static void SetFade(kv::XWin* window, bool in);
  // ---- mode 3 (UIInfoPageStatistics_tables.cpp) ----
  void FillMultiplayerTables(const logic::GameClient& client, const logic::CombatState& state, kv::kvDMNode& scenario);
  void AddCombatantRow(const char16_t* table, const kv::kvString& race, bool win, const kv::kvString* marker,
                       const kv::kvString& name);
  // ---- mode 4 (UIInfoPageStatistics_campaign.cpp) ----
  void UpdateCampaignPage();

  // The sprite text for the window's child when it names a resource, or is a sprite description
  // whose texture is one; otherwise the child keeps its sprite.
  static void SetSpriteIfExists(kv::XWin& window, const char16_t* child, const kv::kvString& sprite);

  int32_t m_mode;
  int32_t m_currentTab = -1;
  bool m_filled = false;
  bool m_final;
  bool m_victory;
  bool m_unranked;
  std::vector<kv::kvString> m_medals;
  kv::kvString m_missionDir;
  std::array<kv::kvString, kIconCount> m_icons;
  kv::kvString m_missionName;
  int32_t m_missionPoints = 0;
  Record m_record;
  // The tab buttons and their pages, by window id both ways (a button's page, a page's button).
  std::map<int32_t, int32_t> m_tabLinks;
  // The tab buttons whose "OnClick" is bound, by window id.
  std::vector<int32_t> m_boundButtons;
};

// Makes the statistics page of a battle's result under the parent and appends its window id:
// only with a record and a local game client that plays a combatant.
void AddStatisticsPage(kv::XWin* parent, std::vector<int32_t>& pages, const app::GameStatusRecord* record);

// The campaign screen's statistics page: made under the parent with the name as the campaign
// overview and shown.
kv::XWin* CreateCampaignStatisticsPage(kv::XWin* parent, const kv::kvString& name);
// The in-game menu's statistics page: the running battle's numbers so far (the mode from the
// current game, not final), made under the parent with the name.
kv::XWin* CreateBattleStatisticsPage(kv::XWin* parent, const kv::kvString& name);
// Fills a statistics page again; nothing for any other window.
void UpdateCampaignStatisticsPage(kv::XWin* page);

// Adds the won campaign mission of the statistics page built last (when it exists, is filled and
// shows a campaign mission) to the campaign store: its counts to the totals of the campaign named
// after the player's side, its points to the current campaign's points, and its time, grade and
// the game's difficulty to the mission's record (made once, then overwritten). Saves the settings.
void SaveCampaignStatistics();

// Milliseconds as hours, minutes and seconds (each truncated). With words: " 01 h. 02 min. 03 s."
// with the localised "OBJECTIVES_HOURS", "OBJECTIVES_MINUTES" and "OBJECTIVES_SECONDS", the hours
// only when there are any and the minutes only with hours or minutes; without: " 01:02:03 "
// with hours, else " 02:03 ". A negative duration counts as 0.
kv::kvString FormatDuration(int64_t milliseconds, bool withWords);
