/*
 * Fills the survival page once, when its window is created, then keeps the details beside the list
 * in step with the selected row. onGUICreate adds a row per mission, restores the last mission and
 * difficulty from the profile and ends in UpdatePage. UpdateMissionInfo looks the scenario up
 * again by the row's mission name and shows its texts, picture and best times. OnStart saves both
 * choices and sends the start parameters to the main menu. The kLevels table ties the difficulty
 * box, the time labels and the stored results together by position.
 */
#include "ui/FrontEnd/UIFrontSurvival.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "app/Hooks/AppHooks.h"
#include "app/Localization/Localization.h"
#include "app/Profile/Profile.h"
#include "logic/Game/CombatParams.h"
#include "ui/FrontEnd/ScenarioLookup.h"
#include "ui/FrontEnd/UIInfoPageStatistics.h"
#include "ui/FrontEnd/UIMainMenu.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeCollection.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Settings/kvProfile.h"
#include "zorez/Text/NumberText.h"
#include "zorez/Text/kvDataStorage.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XComboBox.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XListBox.h"
#include "zorez/XWin/XSprite.h"

namespace {

using kv::kvString;

constexpr const char16_t* kMissions = u"/root/preferences/campaigns/campaigns/campaign[@name='survival']/missions/mission";

constexpr const char16_t* kList = u"Survival_lbMissions";
constexpr const char16_t* kStart = u"btnStartSurvival";
constexpr const char16_t* kTitle = u"btnMissionTitle";
constexpr const char16_t* kDescription = u"lbMissionDescription";
constexpr const char16_t* kPictureSprite = u"sprMissionSprite";
constexpr const char16_t* kDifficulty = u"chDMDifficulty";

// The difficulties in list order: their names, the titles and values of their best times, and
// the child of a mission's results node that holds the time.
struct Level {
  const char16_t* name;
  const char16_t* title;
  const char16_t* value;
  const char16_t* result;
};
// The position in this table is the difficulty's number: it becomes the item data of the
// difficulty box, the index saved in the profile and the value sent to the battle. Reordering the
// rows would change the meaning of choices already saved.
constexpr Level kLevels[] = {{u"MISSION_DIFFICULTY_LOW", u"EasyTitle", u"EasyValue", u"easy"},
                             {u"MISSION_DIFFICULTY_MEDIUM", u"NormalTitle", u"NormalValue", u"normal"},
                             {u"MISSION_DIFFICULTY_HIGH", u"HardTitle", u"HardValue", u"hard"}};

// Handed out as const although OnStart writes through it, so the write methods must be callable on
// a const profile.
const kv::kvProfile& Choices() { return kv::kvProfile::Instance(); }

// Returns a copy, and an empty string for an absent attribute, so callers treat absent and empty
// alike.
kvString Attribute(const kv::kvDMNode& node, const char16_t* name) {
  const kvString* value = node.GetAttribute(name);
  return value != nullptr ? *value : kvString();
}

// The player's side, the first combatant with a race, and the opponent right after it (its id,
// -1 when there is none).
void Sides(kv::kvDMNode& scenario, kvString& race, int32_t& opponent) {
  // With races "", "A", "B" the second item gives race A and the third item's id is the opponent,
  // whatever that item's own race. If the side found is the last item, or no item has a race, the
  // opponent stays -1; in the latter case the race ends empty. The caller must hold the data lock,
  // since the nodes are read in place.
  opponent = -1;
  kv::kvDMNodeCollection items;
  scenario.FindNodes(u"combat/combatants/item", items);
  for (uint32_t i = 0; i < items.Count(); ++i) {
    race = Attribute(*items.getItem(i), u"race");
    if (race.empty()) continue;
    if (i + 1 < items.Count()) opponent = kv::ParseLeadingInt32(Attribute(*items.getItem(i + 1), u"id"));
    return;
  }
}

// Applies the window's own alignment once more, so that the layout is worked out with the text
// just set.
void LayOutAgain(kv::XWinLua& window) { window.ApplyLayout(window.GetAlign()); }

}  // namespace

// --- the mission row ---

UISVMissionItem::UISVMissionItem(kv::XScrollPane* list, const kvString& missionName, const kvString& caption,
                                 const kvString& sideRace, int32_t opponentId)
    : UIMissionItem(list, missionName, caption), m_opponentId(opponentId) {
  kv::UICreator::Instance().InitUI(this, kvString(kScript));
  ShowIcon(u"sprIcon_1", sideRace);
}

// --- the page ---

UIFrontSurvival::UIFrontSurvival(UIMainMenu* menu) : UIFrontPageBase(menu, kvString(kWindowName)) {
  m_startEvent = RegisterEvent(kvString(kEvent));
  BuildScreen(kScript);
}

// A null key goes to the base class and is never made into a string_view, which would be
// undefined. The sprite kept here is the fallback of UpdateMissionInfo for a scenario without a
// picture.
void UIFrontSurvival::InitValue(const char* key, const kv::variant& value) {
  if (key != nullptr && std::string_view(key) == "unknown_mission_sprite") {
    m_unknownMissionSprite = value.AsString();
  } else {
    UIFrontPageBase::InitValue(key, value);
  }
}

int32_t UIFrontSurvival::GetEventId(const kvString& eventName) const { return eventName == kEvent ? m_startEvent : -1; }

kv::XCustomListBox* UIFrontSurvival::MissionList() { return Required<kv::XCustomListBox>(kList); }

void UIFrontSurvival::onGUICreate() {
  UIFrontPageBase::onGUICreate();
  if (kv::XWin* start = FindChildByName(kvString(kStart), false)) {
    Listen(*start, u"OnClick", this, &UIFrontSurvival::OnStart);
  } else {
    kv::kvLog::Error(u"UI control not found - %s", kStart);
  }
  if (kv::XWin* list = FindChildByName(kvString(kList), false)) {
    Listen(*list, u"OnDblClick", this, &UIFrontSurvival::OnStart);
    Listen(*list, u"OnChange", this, &UIFrontSurvival::UpdateMissionInfo);
  } else {
    kv::kvLog::Error(u"UI control not found - %s", kList);
  }
  kv::XCustomListBox* list = MissionList();
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  // Without the list or the data the setup stops here, and the difficulty box and the time titles
  // stay unfilled too.
  if (list == nullptr || data == nullptr) return;
  // Held to the end of the method. UpdatePage at the end reaches UpdateMissionInfo, which takes
  // the same lock again on this thread, so the guard has to allow nesting.
  kv::kvDataManager::DataLockGuard hold(*data);

  kv::kvDMNodeCollection missions;
  data->FindNodes(kMissions, missions);
  for (kv::kvDMNode* mission : missions) {
    const kvString name = mission->getValue().toWString();
    kv::kvDMNode* scenario = frontend::FindScenario(*data, name);
    // A mission without a scenario costs only its own row; the loop goes on with the next one.
    if (scenario == nullptr) {
      kv::kvLog::Error(u"UIFrontSurvival::onGUICreate: Mission %s is not exist!", name.c_str());
      continue;
    }
    // Declared inside the loop so that no race or opponent carries over from the mission before.
    kvString race;
    int32_t opponent = -1;
    Sides(*scenario, race, opponent);
    const kvString caption = frontend::LocalizedScenarioText(*scenario, u"UI/caption");
    list->AddItem(new UISVMissionItem(list, name, caption, race, opponent), 0);
  }

  const kvString section(kProfileSection);
  const kvString stored = Choices().ReadString(section, kvString(u"Scenario"), kvString());
  for (int32_t i = 0; i < list->GetCount(); ++i) {
    auto* row = dynamic_cast<UISVMissionItem*>(list->GetItem(i));
    // The choice is saved by name, not by row number, so it still finds its row after the
    // campaign's missions have been reordered.
    if (row != nullptr && row->GetMissionName() == stored) {
      list->SetSelected(i, true);
      break;
    }
  }
  // Reached without a selection when nothing was saved or the saved mission is no longer listed;
  // the first row is then taken, so a list with rows has one selected.
  if (list->GetSelected() < 0 && list->GetCount() > 0) list->SetSelected(0, true);

  auto* difficulty = Required<kv::XComboBox>(kDifficulty);
  if (difficulty == nullptr) return;
  int32_t value = 0;
  for (const Level& level : kLevels) difficulty->AddItem(app::Localize(kvString(level.name)), value++);
  const app::Profile* settings = app::Profile::Instance();
  const int32_t campaignDifficulty =
      settings != nullptr ? settings->GetValue(u"$CURRENT_CAMPAIGN/progress/difficulty", Variant::fromInt(0)).toInt() : 0;
  // The profile file is the user's: a stored index outside the list takes the default, so that a
  // start always carries a difficulty the battle knows.
  const int32_t last = static_cast<int32_t>(std::size(kLevels)) - 1;
  // The campaign's difficulty serves both as the default and as the replacement. With last at 2, a
  // saved 2 is kept, a saved 7 with campaign difficulty 1 gives 1, and a saved 7 with campaign
  // difficulty 5 is clamped to 2.
  int32_t chosen = Choices().ReadInt(section, kvString(u"Difficulty"), campaignDifficulty);
  if (chosen < 0 || chosen > last) chosen = std::clamp(campaignDifficulty, 0, last);
  difficulty->SetSelected(chosen, true);

  for (const Level& level : kLevels) {
    auto* title = Required<kv::XStaticText>(level.title);
    if (title == nullptr) return;
    title->SetText(kvString::Format(u"%s:", app::Localize(kvString(level.name)).c_str()));
  }
  // Without missions the page cannot start anything: its item is not offered.
  if (list->GetCount() == 0 && GetMenuButton() != nullptr) GetMenuButton()->ModifyFlags(kDisabled, 0);
  // Called explicitly, so the details of the restored row are filled whether or not selecting it
  // raised a change.
  UpdatePage();
}

// Only the details are read again, not the rows, so a best time recorded since the last call shows
// up while the selection stays as it was.
void UIFrontSurvival::UpdatePage() {
  if (IsCreated()) UpdateMissionInfo();
}

// Works in a fixed order: title, description, picture, times. The first missing control ends it,
// and the controls after that one keep what they showed before.
void UIFrontSurvival::UpdateMissionInfo() {
  kv::XCustomListBox* list = MissionList();
  if (list == nullptr) return;
  auto* row = dynamic_cast<UISVMissionItem*>(list->GetSelectedItem());
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  if (row == nullptr || data == nullptr) return;
  // Covers both the scenario node and the results node found further down; each is used in place
  // until the last time is shown.
  kv::kvDataManager::DataLockGuard hold(*data);
  kv::kvDMNode* scenario = frontend::FindScenario(*data, row->GetMissionName());
  if (scenario == nullptr) return;

  auto* title = Required<kv::XTextButton>(kTitle);
  if (title == nullptr) return;
  title->SetText(frontend::LocalizedScenarioText(*scenario, u"UI/caption"));
  LayOutAgain(*title);
  auto* description = Required<kv::XLabel>(kDescription);
  if (description == nullptr) return;
  description->SetText(frontend::LocalizedScenarioText(*scenario, u"UI/description"));
  LayOutAgain(*description);
  auto* picture = Required<kv::XSprite>(kPictureSprite);
  if (picture == nullptr) return;
  // The picture goes by the scenario's own "name" attribute: "m1" gives
  // Data/GUI/Scenarious/survival/m1.dds. The best times below are looked up by the row's mission
  // name instead.
  const kvString file = kvString::Format(u"Data/GUI/Scenarious/survival/%s.dds", Attribute(*scenario, u"name").c_str());
  picture->SetSprite(ResourceExists(file) ? file : m_unknownMissionSprite);

  const app::Profile* profile = app::Profile::Instance();
  kv::kvDMNode* settings = profile != nullptr ? profile->GetWorkingTree() : nullptr;
  // Null without a profile, without a settings tree or when the mission has no results yet. Every
  // level then shows a duration of 0, the same as when only that level's child is absent.
  kv::kvDMNode* results = settings != nullptr ? frontend::FindNamed(*settings, kResults, row->GetMissionName()) : nullptr;
  for (const Level& level : kLevels) {
    auto* value = Required<kv::XStaticText>(level.value);
    if (value == nullptr) return;
    const int64_t best = results != nullptr ? results->GetValueByPath(level.result, Variant::fromInt(0)).toInt() : 0;
    value->SetText(FormatDuration(best, true));
    LayOutAgain(*value);
  }
}

void UIFrontSurvival::OnStart() {
  logic::COMBAT_PARAMS params;
  params.mode = logic::COMBAT_PARAMS::kModeLocal;
  kv::XCustomListBox* list = MissionList();
  if (list == nullptr) return;
  auto* row = dynamic_cast<UISVMissionItem*>(list->GetSelectedItem());
  if (row == nullptr) return;
  params.scenario = row->GetMissionName();
  const kv::kvProfile& choices = Choices();
  const kvString section(kProfileSection);
  // Saved before the difficulty box is looked up, so the mission is remembered even if the start
  // ends at the next step.
  choices.WriteString(section, kvString(u"Scenario"), params.scenario);
  auto* difficulty = Required<kv::XComboBox>(kDifficulty);
  if (difficulty == nullptr) return;
  params.difficulty = difficulty->GetSelectedData();
  // The profile gets the row index and the battle gets the item data. The two agree because
  // onGUICreate numbers the items from 0 in list order.
  choices.WriteInt(section, kvString(u"Difficulty"), difficulty->GetSelected());
  // The mode is keyed by combatant id, and 0 counts as an id: opponent 3 sets modes[3] to "ai".
  // With -1 no entry is made.
  if (row->GetOpponentId() >= 0) params.modes[row->GetOpponentId()] = u"ai";

  kv::kvDataStorage storage;
  params.Write(storage);
  if (UIMainMenu* menu = GetOwner()) menu->InvokeEvent(m_startEvent, storage.Data(), storage.ByteSize());
}
