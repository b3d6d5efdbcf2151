/*
 * Shows the results of a battle or a campaign as an info page. The constructor settles the mode,
 * which picks the start function of the screen script, and building the controls leads to the
 * first UpdatePage; later calls of UpdatePage refill the same page. For a battle, the logic is
 * paused while its state and the scenario's data nodes are read, and the rows are then built one
 * after another. m_missionPoints runs along as the shared sum: ClearPage sets it to zero, the row
 * builders add to it, and only then is the total written.
 */
#include "ui/FrontEnd/UIInfoPageStatistics.h"

#include <string_view>

#include "app/Hooks/AppHooks.h"
#include "app/Localization/Localization.h"
#include "app/Process/MovieScreen.h"
#include "logic/Combat/Combat.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Core/RuleFlags.h"
#include "logic/Game/LGameBase.h"
#include "logic/Game/LGameCampaign.h"
#include "logic/Game/LGameMultiplayer.h"
#include "logic/Game/LGameSkirmish.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Scenario/GameStatistics.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Units/Prototypes.h"
#include "ui/FrontEnd/LogicPause.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeCollection.h"
#include "zorez/Data/kvDMQuery.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XContainer.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XSprite.h"
#include "zorez/XWin/kvSpriteDesc.h"

namespace {

using kv::kvString;

// The window id of the page built last; the interface's main thread alone reads and writes it.
int32_t g_currentPage = -1;

// The medal's text id is put in for %s by kvDMQuery::Build in AddMedalsAndGrade.
constexpr const char16_t* kMedalNode = u"/root/preferences/campaigns/medals/medal[@text_uid='%s']";
// The capacity given to the node collection in FillObjectives.
constexpr uint32_t kMaxObjectives = 2048;

const kvString& Local(const kvString& key) { return app::Localize(key, false); }

// The mode a page made with mode 0 takes from the current game.
int32_t ModeOfCurrentGame() {
  // The pause is held for the whole function, because the game object is examined here. With no
  // current game each cast gives null and the mode falls to kModeSingle.
  LogicPause pause;
  const logic::LGameBase* game = logic::GetCurrentGame();
  if (dynamic_cast<const logic::LGameCampaign*>(game) != nullptr) return UIInfoPageStatistics::kModeCampaignMission;
  if (dynamic_cast<const logic::LGameMultiplayer*>(game) != nullptr ||
      dynamic_cast<const logic::LGameSkirmish*>(game) != nullptr)
    return UIInfoPageStatistics::kModeMultiplayer;
  return UIInfoPageStatistics::kModeSingle;
}

// The name is the part behind the colon in the "script:function" text passed to Build. A mode not
// listed gets the single-mission screen.
const char16_t* StartFunction(int32_t mode) {
  switch (mode) {
    case UIInfoPageStatistics::kModeCampaignMission:
      return u"InitCampaignMissionStatistics";
    case UIInfoPageStatistics::kModeMultiplayer:
      return u"InitMultiplayerStatistics";
    case UIInfoPageStatistics::kModeCampaign:
      return u"InitCampaignStatistics";
    default:
      return u"InitSingleStatistics";
  }
}

const char16_t* DifficultyKey(int32_t difficulty) {
  static constexpr const char16_t* kKeys[] = {u"MISSION_DIFFICULTY_LOW", u"MISSION_DIFFICULTY_MEDIUM",
                                              u"MISSION_DIFFICULTY_HIGH"};
  // The value is tested before it is used as an index: 1 gives the medium key, while -1 or 3 gives
  // null, which the caption turns into an empty text.
  return difficulty >= 0 && difficulty <= 2 ? kKeys[difficulty] : nullptr;
}

// A child value, or the attribute of that name when the node has no such child (the objectives
// of the scenarios name themselves by attribute).
kvString ChildOrAttribute(kv::kvDMNode& node, const char16_t* name, const char16_t* fallback) {
  // An existing child wins even when its value is empty; the fallback is used only when neither
  // child nor attribute is there.
  if (kv::kvDMNode* child = node.GetChildByPath(name)) return child->getValue().toWString();
  const kvString* attribute = node.GetAttribute(name);
  return attribute != nullptr ? *attribute : kvString(fallback);
}

}  // namespace

// Unit classes count from 1 while the table counts from 0: class 3 reads entry 2, "ARTILLERY".
// Class 0 or one above kUnitClasses gives an empty name. The table must hold at least kUnitClasses
// names.
const char16_t* UIInfoPageStatistics::CellName(int32_t unitClass) {
  static constexpr const char16_t* kNames[] = {u"INFANTRY",        u"TANKS",     u"ARTILLERY", u"SELF_PROPELLED",
                                               u"ROCKET_LAUNCHER", u"AIRPLANES", u"TRANSPORT"};
  return unitClass >= 1 && unitClass <= kUnitClasses ? kNames[unitClass - 1] : u"";
}

// The order of the steps matters: medals and time are stored and kModeFromGame is resolved before
// Build, because the start function depends on the mode and the filling reads the rest.
UIInfoPageStatistics::UIInfoPageStatistics(kv::XWin* parent, const kvString& name, int32_t mode, bool final,
                                           const std::vector<kvString>* medals, int32_t missionTime, bool victory,
                                           bool unranked)
    : UIInfoPageBase(parent, name), m_mode(mode), m_final(final), m_victory(victory), m_unranked(unranked) {
  // A copy, so the caller's list need not outlive the constructor.
  if (medals != nullptr) m_medals = *medals;
  m_record.missionTime = missionTime;
  if (m_mode == kModeFromGame) m_mode = ModeOfCurrentGame();
  Build(kvString(), kvString::Format(u"%s:%s", kScreen, StartFunction(m_mode)).c_str());
  g_currentPage = GetId();
}

UIInfoPageStatistics::~UIInfoPageStatistics() { g_currentPage = -1; }

int32_t UIInfoPageStatistics::GetCurrentId() { return g_currentPage; }

kvString UIInfoPageStatistics::GetClassName() const { return kvString(u"UIInfoPageStatistics"); }

void UIInfoPageStatistics::InitValue(const char* key, const kv::variant& value) {
  static constexpr std::string_view kIconKeys[kIconCount] = {
      "spr_row_icon_task_complete",   "spr_row_icon_task_fail",        "spr_row_icon_task_open",
      "spr_row_icon_main_task",       "spr_row_icon_adding_task",      "spr_row_icon_medal",
      "spr_row_icon_killed",          "spr_row_icon_lost",             "spr_row_icon_result_exellent",
      "spr_row_icon_result_verygood", "spr_row_icon_result_good",      "spr_row_icon_result_mediocre",
      "spr_first_place_medal",        "spr_second_place_medal",        "spr_third_place_medal"};
  // A null key becomes an empty name, which matches nothing here and goes on to the base class.
  const std::string_view name = key != nullptr ? key : "";
  if (name == "mission_dir") {
    m_missionDir = value.AsString();
    return;
  }
  // A key's position in kIconKeys is its slot in m_icons, so moving a key would put its sprite
  // into another slot.
  for (size_t i = 0; i < kIconCount; ++i) {
    if (name == kIconKeys[i]) {
      m_icons[i] = value.AsString();
      return;
    }
  }
  UIInfoPageBase::InitValue(key, value);
}

void UIInfoPageStatistics::onGUICreate() {
  UIInfoPageBase::onGUICreate();
  // Only the first call fills the page; a refill goes straight to UpdatePage. The flag is set
  // before the filling, so a nested call would not start it again.
  if (m_filled) return;
  m_filled = true;
  UpdatePage();
}

void UIInfoPageStatistics::UpdatePage() {
  kv::XWin* footer = Required(u"StatisticsFooterBk");
  if (footer == nullptr) return;
  // The footer is visible on a page opened during a battle and hidden on a final one.
  SetVisible(footer, !m_final);
  // The campaign summary branches off here, before the battle is paused or read.
  if (m_mode == kModeCampaign) {
    UpdateCampaignPage();
    return;
  }
  LogicPause pause;
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  // A battle that runs on meanwhile is not read (the pause logged why).
  if (!pause.Parked() || data == nullptr) return;
  // Each step yields null when the one before it did, so the single test of scenario at the end
  // covers client, battle, state and player, all of which are used below.
  const logic::GameClient* client = logic::GetCurrentGameClient();
  const logic::Combat* battle = client != nullptr ? client->GetCombat() : nullptr;
  const logic::CombatState* state = battle != nullptr ? battle->GetCombatState() : nullptr;
  const logic::Combatant* player = state != nullptr ? state->GetCombatant(client->GetLocalCombatantID()) : nullptr;
  kv::kvDMNode* scenario = player != nullptr ? data->GetNodeById(battle->GetScenarioNodeId()) : nullptr;
  if (scenario == nullptr) return;

  // A final page keeps the time handed to the constructor; a page over a running battle takes the
  // battle's clock anew at each update.
  if (!m_final) m_record.missionTime = state->GetTime();
  SetSide(player->GetRace()->name);
  const kvString* name = scenario->GetAttribute(u"name");
  m_missionName = name != nullptr ? *name : kvString();

  kv::XWin* title = Required(u"lb_Mission_Name");
  if (title == nullptr) return;
  kvString caption = Local(scenario->GetValueByPath(u"UI/caption", Variant::fromWString(u"untitled")).toWString());
  const logic::LGameBase* game = logic::GetCurrentGame();
  // The difficulty is added in brackets behind the caption for single and campaign missions only,
  // and not for a tutorial: "Name" at difficulty 0 becomes "Name (<low>)", with the localised
  // word.
  if (game != nullptr && (game->m_ruleFlags & logic::kRuleTutorial) == 0 &&
      (m_mode == kModeSingle || m_mode == kModeCampaignMission)) {
    const char16_t* difficulty = DifficultyKey(game->GetParams().difficulty);
    caption = kvString::Format(u"%s (%s)", caption.c_str(),
                               difficulty != nullptr ? Local(kvString(difficulty)).c_str() : u"");
  }
  SetLabel(title, caption);
  LayOutAgain(title);
  kv::XWin* time = Required(u"lbTime");
  if (time == nullptr) return;
  SetLabel(time, FormatDuration(m_record.missionTime, true));
  LayOutAgain(time);

  if (m_mode == kModeMultiplayer) {
    FillMultiplayerTables(*client, *state, *scenario);
  } else {
    UpdateMissionPage(*client, *state, *scenario);
  }
}

void UIInfoPageStatistics::UpdateMissionPage(const logic::GameClient& client, const logic::CombatState& state,
                                             kv::kvDMNode& scenario) {
  // Clearing comes first, since the calls below append rows and add points; a second update would
  // otherwise double both.
  ClearPage();
  FillObjectives(state.m_scenarioTracker.get(), scenario);
  const logic::GameStatistics* statistics = state.m_GameStatistics.get();
  const int32_t player = client.GetLocalCombatantID();
  const logic::CombatantStatistics* own = statistics != nullptr ? statistics->getCombatantStatistics(player) : nullptr;
  // Set before AddMedalsAndGrade, which picks the grade row from m_record.rating. Without
  // statistics it is 0, which means no grade.
  m_record.rating = statistics != nullptr ? statistics->getMissionRating() : 0;
  LoadStatistics(own);
  AddMedalsAndGrade(statistics != nullptr ? statistics->getMissionRatingPoints() : 0);
  AddDestroyedAndLostRows(own);

  // The total belongs to a campaign mission, either still running or won; a lost one shows none.
  if (m_mode == kModeCampaignMission && (!m_final || m_victory)) {
    kv::XWin* totalTitle = Required(u"lbTotalPointsTitle");
    if (totalTitle == nullptr) return;
    SetVisible(totalTitle, true);
    kv::XWin* total = Required(u"lbTotalPoints");
    if (total == nullptr) return;
    // Written after the row builders have run, when the sum is complete. Objectives worth 300, a
    // medal of 100, a grade of 50, kills of 200 and losses of -80 give 570.
    SetLabel(total, kvString::Format(u" %d", m_missionPoints));
    SetVisible(total, true);
    LayOutAgain(total);
  }

  // The tabs and the background are made only if the scenario lists the local player among its
  // combatants; the rows filled above stay in either case.
  kvString query;
  if (!kv::kvDMQuery::Build(query, u"combat/combatants/item[@id=%d]", {player}) || scenario.GetNode(query) == nullptr)
    return;
  kv::XWin* background = Required(u"sprBk");
  if (background == nullptr) return;
  Dress(background, u"%s/stat_bk_%s.dds");

  const Tab mission = CreateSubPage(u"Mission", Local(kvString(u"OBJECTIVES_TAB_BUTTON_MISSION")), false);
  BindTabButton(mission.button);
  // The campaign tab is offered only once the mission is over.
  if (m_mode == kModeCampaignMission && m_final) {
    const Tab campaign = CreateSubPage(u"Campaign", Local(kvString(u"OBJECTIVES_TAB_BUTTON_CAMPAIGN")), true);
    BindTabButton(campaign.button);
  }
  // ClearPage left m_currentTab at -1, so the mission tab becomes the open one. The button of the
  // open tab is disabled; ClearPage enables it again through the link between page and button.
  if (mission.page != nullptr && m_currentTab == -1) {
    if (mission.button != nullptr) mission.button->ModifyFlags(kDisabled, 0);
    SetVisible(mission.page, true);
    m_currentTab = mission.page->GetId();
  }
}

void UIInfoPageStatistics::ClearPage() {
  // The open tab is hidden and its button enabled again before its id is forgotten, because the id
  // is the way to both.
  if (kv::XWin* current = m_currentTab >= 0 ? FindChildById(m_currentTab) : nullptr) {
    SetVisible(current, false);
    const auto link = m_tabLinks.find(m_currentTab);
    if (kv::XWin* button = link != m_tabLinks.end() ? FindChildById(link->second) : nullptr)
      button->ModifyFlags(0, kDisabled);
  }
  m_currentTab = -1;
  if (auto* list = dynamic_cast<kv::XContainer*>(FindChildByName(kvString(u"ObjectiveList"), false))) list->RemoveAll();
  // Starts the sum anew for the row builders that follow.
  m_missionPoints = 0;
}

// The scenario nodes supply name, type and points, the tracker supplies the state; the two are
// matched by the objective's id.
void UIInfoPageStatistics::FillObjectives(const logic::ScenarioTracker* tracker, kv::kvDMNode& scenario) {
  if (tracker == nullptr || FindChildByName(kvString(u"ObjectiveList"), false) == nullptr) return;
  kv::kvDMNodeCollection objectives(kMaxObjectives);
  scenario.FindNodes(u"combat/objectives/item", objectives);
  AddListSpacer();
  bool added = false;
  for (kv::kvDMNode* node : objectives) {
    const kvString* idText = node->GetAttribute(u"id");
    const int32_t id = idText != nullptr ? Variant::fromWString(*idText).toInt() : 0;
    // An id the tracker does not know gets no row; a node without an id is looked up as 0.
    if (tracker->getObjective(id) == nullptr) continue;
    const int32_t state = tracker->getObjectiveState(id);
    // Objectives in state 0 or 4 are left out of the list altogether.
    if (state == 0 || state == 4) continue;
    // Only state 1 earns points. An objective worth 500 that is still open (state 3) is listed
    // with 0 and adds nothing to the sum.
    const int32_t points = state == 1 ? Variant::fromWString(ChildOrAttribute(*node, u"points", u"0")).toInt() : 0;
    m_missionPoints += points;
    const kvString* type = node->GetAttribute(u"type");
    const Icon typeIcon = type != nullptr && *type == u"main" ? kMainTask : kAddingTask;
    // State 1 shows as complete and 3 as open; what remains after the filter above shows as
    // failed.
    const Icon stateIcon = state == 1 ? kTaskComplete : state == 3 ? kTaskOpen : kTaskFail;
    AddObjectiveRow(GetIcon(typeIcon), Local(ChildOrAttribute(*node, u"name", u"")), GetIcon(stateIcon), points);
    added = true;
  }
  // The closing spacer is added only below real rows, so an empty list has just the one from the
  // start.
  if (added) AddListSpacer();
}

// Medals and the grade are given for a won campaign mission that is over; in other cases neither
// rows nor points are added.
void UIInfoPageStatistics::AddMedalsAndGrade(int32_t ratingPoints) {
  if (m_mode != kModeCampaignMission || !m_final || !m_victory) return;
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  bool medalRow = false;
  for (const kvString& medal : m_medals) {
    kvString query;
    // A missing data manager or a query that cannot be built ends up as a null node, and that
    // medal is passed over without a row or points.
    kv::kvDMNode* node = data != nullptr && kv::kvDMQuery::Build(query, kMedalNode, {std::u16string_view(medal)})
                             ? data->GetNode(query)
                             : nullptr;
    if (node == nullptr) continue;
    const int32_t points = node->GetValueByPath(u"points", Variant::fromInt(0)).toInt();
    m_missionPoints += points;
    AddObjectiveRow(GetIcon(kMedal), Local(node->GetValueByPath(u"name", Variant::fromWString(u"")).toWString()),
                    kvString(), points);
    medalRow = true;
  }
  static constexpr const char16_t* kTitles[] = {u"CONGR_EXELLENT_TITLE", u"CONGR_VERYGOOD_TITLE", u"CONGR_GOOD_TITLE",
                                                u"CONGR_MEDIOCRE_TITLE"};
  const int32_t rating = m_record.rating;
  // Ratings run from 1, the best, to 4: rating 2 takes the icon one after kExcellent and the
  // second title, "CONGR_VERYGOOD_TITLE". The four result icons must therefore stay consecutive in
  // Icon and in the order of kTitles. Any other rating adds no points.
  if (rating >= 1 && rating <= 4) {
    m_missionPoints += ratingPoints;
    AddObjectiveRow(GetIcon(static_cast<Icon>(kExcellent + rating - 1)), Local(kvString(kTitles[rating - 1])),
                    kvString(), ratingPoints);
    AddListSpacer();
  } else if (medalRow) {
    // Without a grade the medal rows still need their closing spacer; with neither, none is added.
    AddListSpacer();
  }
}

void UIInfoPageStatistics::AddDestroyedAndLostRows(const logic::CombatantStatistics* statistics) {
  // The same modes that get the single layout in AddObjectiveRow get no rows for kills and losses.
  if (statistics == nullptr || m_mode == kModeSingle || (m_final && !m_victory)) return;
  const int32_t killed = statistics->getKillPoints(logic::SUC_TOTAL);
  const int32_t lost = statistics->getLossPoints(logic::SUC_TOTAL);
  // Both values are added as they come, so a loss lowers the sum only through its own negative
  // sign.
  m_missionPoints += killed + lost;
  AddObjectiveRow(GetIcon(kKilled), Local(kvString(u"UI_INFOPAGE_KILLED_ROW")), kvString(), killed);
  AddObjectiveRow(GetIcon(kLost), Local(kvString(u"UI_INFOPAGE_LOST_ROW")), kvString(), lost);
  AddListSpacer();
}

void UIInfoPageStatistics::AddObjectiveRow(const kvString& icon, const kvString& text, const kvString& stateIcon,
                                           int32_t points) {
  auto* list = FindChildByName(kvString(u"ObjectiveList"), false);
  if (list == nullptr) return;
  auto* row = new kv::XWinLua(list, kvString());
  // A lost mission that is over uses the plain row layout of a single mission, although its mode
  // is another.
  const bool single = m_mode == kModeSingle || (m_final && !m_victory);
  kv::UICreator::Instance().InitUI(
      row, kvString::Format(u"%s:%s", kScreen, single ? u"InitListItemSingle" : u"InitListItemCampaign"));
  SetSpriteIfExists(*row, u"sprIcon", icon);
  SetSpriteIfExists(*row, u"sprComplete", stateIcon);
  if (kv::XWin* label = row->FindChildByName(kvString(u"lbText"), false)) {
    SetLabel(label, text);
    LayOutAgain(label);
  }
  // A layout without this label simply shows no number; the points were already counted by the
  // caller.
  if (kv::XWin* number = row->FindChildByName(kvString(u"lbPoints"), false)) {
    SetLabel(number, kvString::Format(u"%d", points));
    // A negative number gets a colour of its own.
    if (auto* lua = dynamic_cast<kv::XWinLua*>(number); lua != nullptr && points < 0) lua->SetColorRGB(0x971414);
  }
}

void UIInfoPageStatistics::AddListSpacer() {
  auto* list = FindChildByName(kvString(u"ObjectiveList"), false);
  if (list == nullptr) return;
  // The spacer is an unnamed row like the others, so ClearPage removes it together with them.
  kv::UICreator::Instance().InitUI(new kv::XWinLua(list, kvString()),
                                   kvString::Format(u"%s:%s", kScreen, u"InitListSpacer"));
}

// The old figures go first, so without statistics the three maps are left empty instead of showing
// those of an earlier update.
void UIInfoPageStatistics::LoadStatistics(const logic::CombatantStatistics* statistics) {
  m_record.deployed.clear();
  m_record.killed.clear();
  m_record.lost.clear();
  if (statistics == nullptr) return;
  // The keys are the unit classes from 1 to kUnitClasses, the same numbering CellName expects.
  for (int32_t unitClass = 1; unitClass <= kUnitClasses; ++unitClass) {
    m_record.deployed[unitClass] = statistics->getDeploys(unitClass);
    m_record.killed[unitClass] = statistics->getKills(unitClass);
    m_record.lost[unitClass] = statistics->getLosses(unitClass);
  }
}

// On an empty name, a missing child or a missing texture, the child keeps what its layout gave it.
// Medal and grade rows rely on this, passing an empty state icon.
void UIInfoPageStatistics::SetSpriteIfExists(kv::XWin& window, const char16_t* child, const kvString& sprite) {
  auto* target = dynamic_cast<kv::XSprite*>(window.FindChildByName(kvString(child), false));
  if (target == nullptr || sprite.empty()) return;
  // A sprite description ("texture:..., mode:...") names its texture; any other text is the
  // texture's own name. Only a texture name goes to the resource manager, which refuses (and
  // logs) a description as a path.
  if (sprite.find(u"texture:") != kvString::npos) {
    kv::kvSpriteDesc description;
    description.Parse(sprite);
    // Only the first named layer is tested; a description without one is not set at all.
    const kv::kvSpriteLayer* layer = description.FirstNamedLayer();
    if (layer == nullptr || !ResourceExists(layer->textureName)) return;
  } else if (!ResourceExists(sprite)) {
    return;
  }
  target->SetSprite(sprite);
  target->Refresh();
}

// ---- The creators ----

void AddStatisticsPage(kv::XWin* parent, std::vector<int32_t>& pages, const app::GameStatusRecord* record) {
  if (record == nullptr) return;
  {
    // The pause ends with this block, before the page is built, because the constructor and
    // UpdatePage take their own. No page is made when the battle cannot be paused, no client
    // exists or there is no local combatant.
    LogicPause pause;
    const logic::GameClient* client = logic::GetCurrentGameClient();
    if (!pause.Parked() || client == nullptr || client->GetLocalCombatantID() == -1) return;
  }
  // An aborted battle has no winner: its tables show none.
  auto* page = new UIInfoPageStatistics(parent, kvString(), UIInfoPageStatistics::kModeFromGame, true,
                                        &record->medals, record->gameTime, record->victory, record->aborted);
  // The list receives the window's id, not the pointer; the page belongs to its parent.
  pages.push_back(page->GetId());
}

kv::XWin* CreateCampaignStatisticsPage(kv::XWin* parent, const kvString& name) {
  // Medals and time stay empty here, as UpdatePage goes to the campaign branch before it reads the
  // battle.
  return new UIInfoPageStatistics(parent, name, UIInfoPageStatistics::kModeCampaign, true, nullptr, 0, true, false);
}

kv::XWin* CreateBattleStatisticsPage(kv::XWin* parent, const kvString& name) {
  // Not final, so the given time of 0 is replaced by the battle's clock at the first update.
  return new UIInfoPageStatistics(parent, name, UIInfoPageStatistics::kModeFromGame, false, nullptr, 0, true, false);
}

void UpdateCampaignStatisticsPage(kv::XWin* page) {
  // Null or a window of another type is passed over.
  if (auto* statistics = dynamic_cast<UIInfoPageStatistics*>(page)) statistics->UpdatePage();
}

// Whole seconds, rounded down, with negative input taken as 0. 3723000 ms is 1 hour, 2 minutes and
// 3 seconds: " 01:02:03 " without words. 59999 ms still gives 59 seconds.
kvString FormatDuration(int64_t milliseconds, bool withWords) {
  const long long total = milliseconds > 0 ? milliseconds : 0;
  const long long hours = total / 3600000;
  const long long minutes = total % 3600000 / 60000;
  const long long seconds = total % 60000 / 1000;
  // Hours appear only when there are some: 65000 ms gives " 01:05 ".
  if (!withWords) {
    return hours > 0 ? kvString::Format(u" %.2lld:%.2lld:%.2lld ", hours, minutes, seconds)
                     : kvString::Format(u" %.2lld:%.2lld ", minutes, seconds);
  }
  const auto word = [](const char16_t* key) { return app::Localize(kvString(key), false).c_str(); };
  kvString text;
  if (hours > 0) text += kvString::Format(u" %.2lld %s.", hours, word(u"OBJECTIVES_HOURS"));
  // Minutes are also written when they are 0 but hours precede them: 3605000 ms reads as 01 hours,
  // 00 minutes, 05 seconds, while 5000 ms gives the seconds alone.
  if (hours > 0 || minutes > 0) text += kvString::Format(u" %.2lld %s.", minutes, word(u"OBJECTIVES_MINUTES"));
  text += kvString::Format(u" %.2lld %s.", seconds, word(u"OBJECTIVES_SECONDS"));
  return text;
}
