// The statistics page and the campaign store: a won campaign mission goes into the store when the
// player leaves its briefing, and mode 4 shows the current campaign's won missions and totals.
#include <cstdint>
#include <utility>

#include "app/Localization/Localization.h"
#include "app/Profile/Profile.h"
#include "logic/Game/LGameBase.h"
#include "ui/FrontEnd/CampaignStatistics.h"
#include "ui/FrontEnd/ScenarioLookup.h"
#include "ui/FrontEnd/UIInfoPageStatistics.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeCollection.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XContainer.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XSprite.h"

namespace {

using kv::kvString;

constexpr const char16_t* kPointsSetting = u"$CURRENT_CAMPAIGN/progress/points";
constexpr const char16_t* kCurrentCampaign = u"settings/campaigns/current";
constexpr uint32_t kMaxMissions = 2048;

// A null title marks a state outside 1 to 4. The icon then carries no meaning, so callers must
// test the title before using either field.
struct Grade {
  const char16_t* title;
  UIInfoPageStatistics::Icon icon;
};

// The grade of a stored state: a missing or 0 state counts as mediocre.
Grade GradeOf(int32_t state) {
  static constexpr Grade kGrades[] = {{u"CONGR_EXELLENT_TITLE", UIInfoPageStatistics::kExcellent},
                                      {u"CONGR_VERYGOOD_TITLE", UIInfoPageStatistics::kVeryGood},
                                      {u"CONGR_GOOD_TITLE", UIInfoPageStatistics::kGood},
                                      {u"CONGR_MEDIOCRE_TITLE", UIInfoPageStatistics::kMediocre}};
  if (state == 0) state = 4;
  // States count from 1 and the array from 0, so state 2 picks kGrades[1], the very good grade. A
  // state such as 5 or -1 gets the null title instead of reading past the array.
  return state >= 1 && state <= 4 ? kGrades[state - 1] : Grade{nullptr, UIInfoPageStatistics::kMediocre};
}

// Sets a child value of the node, making the child when it is missing.
void SetChildValue(kv::kvDMNode& node, const char16_t* name, int32_t value) {
  // An existing child is reused, so saving a mission again replaces its value and does not add a
  // second child of the same name.
  kv::kvDMNode* child = node.GetChild(name);
  if (child == nullptr) child = node.AddChild(new kv::kvDMNode(name));
  child->setValue(Variant::fromInt(value));
}

}  // namespace

// The page is found again through its window id, and its record, side, mission name and points are
// the only source of the battle's numbers. The counts and points are added to what is stored,
// while the mission's own record is overwritten, so each call adds the same battle's counts and
// points once more.
void SaveCampaignStatistics() {
  auto* page = dynamic_cast<UIInfoPageStatistics*>(kv::XWin::FindById(UIInfoPageStatistics::GetCurrentId()));
  if (page == nullptr || !page->IsFilled() || page->GetMode() != UIInfoPageStatistics::kModeCampaignMission) return;
  const UIInfoPageStatistics::Record& record = page->GetRecord();
  const kvString& side = page->GetSide();
  // Each column has its own path under the side, with the unit class number as the key. Five
  // killed units of class 3 add 5 to key "3" under "total/killed".
  for (const auto& [column, counts] :
       {std::pair{u"killed", &record.killed}, std::pair{u"lost", &record.lost}, std::pair{u"deployed", &record.deployed}}) {
    const kvString path = campaign::StatisticsPath(side, (kvString(u"total/") + column).c_str());
    for (const auto& [unitClass, count] : *counts)
      campaign::AddToStatistic(path, column, kvString::Format(u"%d", unitClass), count);
  }

  app::Profile* profile = app::Profile::Instance();
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  if (profile == nullptr || data == nullptr) return;
  // The sum is made in 64 bits because two 32-bit values can exceed the 32-bit range. Stored
  // 2147483600 plus 100 gives 2147483700, which the clamp below stores as 2147483647.
  const int64_t points = int64_t{profile->GetValue(kPointsSetting, Variant::fromInt(0)).toInt()} + page->GetMissionPoints();
  profile->SetValue(kPointsSetting, Variant::fromInt(static_cast<int32_t>(
                                        points > INT32_MAX ? INT32_MAX : points < INT32_MIN ? INT32_MIN : points)));
  // Stays 0 when there is no current game; the overview shows 0 as the low difficulty.
  int32_t difficulty = 0;
  {
    // Read before the data lock: the logic thread takes the two in this order.
    logic::CurrentGameLock lock;
    if (const logic::LGameBase* game = logic::GetCurrentGame()) difficulty = game->GetParams().difficulty;
  }
  {
    kv::kvDataManager::DataLockGuard hold(*data);
    // The final true lets the lookup make the record. The overview searches with the same path and
    // mission name but passes false.
    kv::kvDMNode* mission =
        campaign::FindStatisticsNode(campaign::StatisticsPath(side, u"missions"), u"mission", page->GetMissionName(), true);
    if (mission != nullptr) {
      SetChildValue(*mission, u"time", record.missionTime);
      SetChildValue(*mission, u"state", record.rating);
      SetChildValue(*mission, u"difficulty", difficulty);
    }
  }
  profile->SaveCurrentProfile();
}

// Walks the current campaign's mission list, adds a row for each mission that has a stored record
// and sums the times on the way. The background symbol, the total time and the "Campaign" tab
// follow once the data lock is released.
void UIInfoPageStatistics::UpdateCampaignPage() {
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  app::Profile* profile = app::Profile::Instance();
  if (data == nullptr || profile == nullptr) return;
  {
    kv::kvDataManager::DataLockGuard hold(*data);
    auto* missions = dynamic_cast<kv::XContainer*>(Required(u"MissionContainer"));
    if (missions == nullptr) return;
    // Old rows go first and the time sum restarts at 0, otherwise a second fill would show every
    // mission twice and double the total.
    missions->RemoveAll();
    m_record.missionTime = 0;
    // The side must be set before the next two lines, which build the store's path and find the
    // campaign's node from it.
    SetSide(profile->GetValue(kCurrentCampaign, Variant::fromWString(u"")).toWString());
    const kvString records = campaign::StatisticsPath(GetSide(), u"missions");
    kv::kvDMNode* campaign = frontend::FindNamed(*data, u"/root/preferences/campaigns/campaigns/campaign[@name='%s']", GetSide());
    kv::kvDMNodeCollection list(kMaxMissions);
    // Rows follow the order of the campaign's own list, not of the store. Without a campaign node
    // the list stays empty and the page shows no missions and a total of 0.
    if (campaign != nullptr) campaign->FindNodes(u"missions/mission", list);
    for (kv::kvDMNode* entry : list) {
      const kvString name = entry->getValue().toWString();
      kv::kvDMNode* scenario = frontend::FindScenario(*data, name);
      if (scenario == nullptr) {
        kv::kvLog::Error(u"UIInfoPageStatistics::UpdateCampaignPage(): There is no mission %s!", name.c_str());
        continue;
      }
      kv::kvDMNode* stored = campaign::FindStatisticsNode(records, u"mission", name, false);
      // A missing record means the mission has not been won, so it gets no row and adds no time.
      if (stored == nullptr) continue;
      const int32_t time = stored->GetValueByPath(u"time", Variant::fromInt(0)).toInt();
      m_record.missionTime += time;
      // A record without a state reads as 4, the same grade GradeOf gives to a stored 0.
      const int32_t state = stored->GetValueByPath(u"state", Variant::fromInt(4)).toInt();
      const int32_t difficulty = stored->GetValueByPath(u"difficulty", Variant::fromInt(0)).toInt();

      auto* row = new kv::XWinLua(missions, kvString());
      // The script function has to run before the lookups below, since they search the row for the
      // controls by name.
      kv::UICreator::Instance().InitUI(row, kvString::Format(u"%s:%s", kScreen, u"InitMissionItem"));
      // Logs a missing control and returns null. Callers then leave the whole method, so the
      // remaining rows, the total time and the tab are not filled; the guard still releases the
      // data lock.
      const auto control = [row](const char16_t* controlName) {
        kv::XWin* window = row->FindChildByName(kvString(controlName), false);
        if (window == nullptr) kv::kvLog::Error(u"UIInit: control not found - %s", controlName);
        return window;
      };
      kv::XWin* icon = control(u"sprIcon");
      if (icon == nullptr) return;
      SetSpriteIfExists(*row, u"sprIcon", kvString::FormatUnchecked(u"%s/%s.dds", m_missionDir.c_str(), name.c_str()));
      kv::XWin* caption = control(u"lbMission");
      if (caption == nullptr) return;
      SetLabel(caption,
               app::Localize(scenario->GetValueByPath(u"UI/caption", Variant::fromWString(u"untitled")).toWString(), false));
      LayOutAgain(caption);
      kv::XWin* timeLabel = control(u"lbMissionTime");
      if (timeLabel == nullptr) return;
      SetLabel(timeLabel, FormatDuration(time, false));
      LayOutAgain(timeLabel);
      kv::XWin* difficultyLabel = control(u"lbDifficulty");
      if (difficultyLabel == nullptr) return;
      static constexpr const char16_t* kDifficulties[] = {u"MISSION_DIFFICULTY_LOW", u"MISSION_DIFFICULTY_MEDIUM",
                                                          u"MISSION_DIFFICULTY_HIGH"};
      // Any other stored difficulty leaves the label's text as it was.
      if (difficulty >= 0 && difficulty <= 2) SetLabel(difficultyLabel, app::Localize(kvString(kDifficulties[difficulty]), false));
      LayOutAgain(difficultyLabel);
      const Grade grade = GradeOf(state);
      // A state without a grade keeps its row, with picture, caption, time and difficulty, and its
      // time stays in the total.
      if (grade.title == nullptr) continue;
      kv::XWin* stateIcon = control(u"sprGameState");
      if (stateIcon == nullptr) return;
      SetSpriteIfExists(*row, u"sprGameState", GetIcon(grade.icon));
      kv::XWin* stateText = control(u"textGameState");
      if (stateText == nullptr) return;
      SetLabel(stateText, app::Localize(kvString(grade.title), false));
      LayOutAgain(stateText);
    }
  }
  kv::XWin* symbol = Required(u"RaceBkSymbol");
  if (symbol == nullptr) return;
  Dress(symbol, u"%s/stat_race_bk_symbol_%s.dds");
  if (kv::XWin* time = Required(u"lbTime")) {
    // A total of 3723000 ms is shown as " 01:02:03 ".
    SetLabel(time, FormatDuration(m_record.missionTime, false));
    LayOutAgain(time);
  }
  // The tab's cells show the stored totals alone.
  const int32_t total = m_record.missionTime;
  // Clears the counts and the rating before the tab is built; the time is put back because
  // GetRecord reports it as the campaign's whole time.
  m_record = Record{};
  m_record.missionTime = total;
  const Tab tab = CreateSubPage(u"Campaign", kvString(), true);
  // -1 means no tab has been shown yet. Only then is this one made visible and its window id
  // remembered.
  if (tab.page != nullptr && m_currentTab == -1) {
    SetVisible(tab.page, true);
    m_currentTab = tab.page->GetId();
  }
}
