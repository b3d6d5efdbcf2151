/*
 * Lets the player pick a skirmish mission, a race and four match options, and starts the match
 * through an event on the main menu. onGUICreate fills the list and the option boxes from the data
 * tree and the stored settings; selecting a mission runs onChangeCurrentMission, which refills the
 * details and the race box. onStartDeathmatch reads the controls back, stores the choices and
 * sends them as a serialized COMBAT_PARAMS. Race items carry data node ids, which link the box to
 * the combatants, so the data lock is held wherever nodes are read.
 */
#include "ui/FrontEnd/UIFrontDeathmatch.h"

#include <string_view>

#include "app/Hooks/AppHooks.h"
#include "app/Localization/Localization.h"
#include "app/Profile/Profile.h"
#include "logic/Game/CombatParams.h"
#include "ui/FrontEnd/ScenarioLookup.h"
#include "ui/FrontEnd/UIMainMenu.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeCollection.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Events/kvEventManager.h"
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

// Each node found here holds a mission name as its value; the scenario itself is looked up by that
// name.
constexpr const char16_t* kMissions = u"/root/preferences/campaigns/campaigns/campaign[@name='skirmish']/missions/mission";
constexpr const char16_t* kRace = u"/root/preferences/prototypes/races/race[@name='%s']";
constexpr const char16_t* kUntitled = u"untitled";

constexpr const char16_t* kList = u"Deathmatch_lbMissions";
constexpr const char16_t* kStart = u"btnStartDeathmatch";
constexpr const char16_t* kTitle = u"btnMissionTitle";
constexpr const char16_t* kDescription = u"lbMissionDescription";
constexpr const char16_t* kPictureSprite = u"sprMissionSprite";
constexpr const char16_t* kRaces = u"chDMRace";
constexpr const char16_t* kResources = u"chDMResources";
constexpr const char16_t* kIncome = u"chDMResourcesFlowSpeed";
constexpr const char16_t* kVictory = u"chDMWinCondition";
constexpr const char16_t* kDifficulty = u"chDMDifficulty";

void NotFound(const char16_t* name) { kv::kvLog::Error(u"UIInit: control not found - %s", name); }

// Callers pass false for `logged` when they write their own message or also check the control's
// type.
kv::XWin* FindIn(kv::XWin& root, const char16_t* name, bool logged) {
  kv::XWin* window = root.FindChildByName(kvString(name), false);
  if (window == nullptr && logged) NotFound(name);
  return window;
}

const kv::kvProfile& Settings() { return kv::kvProfile::Instance(); }

kvString Text(kv::kvDMNode& node, std::u16string_view path, const char16_t* fallback) {
  return node.GetValueByPath(path, Variant::fromWString(fallback)).toWString();
}

// A missing attribute reads as empty text, so callers can compare it without a null check.
kvString Attribute(const kv::kvDMNode& node, const char16_t* name) {
  const kvString* value = node.GetAttribute(name);
  return value != nullptr ? *value : kvString();
}

// The first item's race and the first race after it that differs (the last one seen when none
// differs; empty with a single item).
void TwoRaces(kv::kvDMNode& scenario, kvString& first, kvString& second) {
  kv::kvDMNodeCollection items;
  scenario.FindNodes(u"combat/combatants/item", items);
  for (uint32_t i = 0; i < items.Count(); ++i) {
    const kvString race = Attribute(*items.getItem(i), u"race");
    if (i == 0) {
      first = race;
      continue;
    }
    // Overwritten until a race differs: "usa", "usa", "ger" ends with "ger", while "usa", "usa"
    // ends with "usa".
    second = race;
    if (race != first) break;
  }
}

// Binds the handler to the control's event ("<eventer name>.<event>") on the object's queue.
template <class T>
void Listen(kv::XWin& control, const char16_t* event, T* object, void (T::*method)()) {
  if (kv::kvEventManager* events = kv::kvEventManager::Instance())
    events->AddListener(kvString::Format(u"%s.%s", control.GetEventerName().c_str(), event), object->GetEventerId(),
                        object, method, object->GetEventQueue());
}

}  // namespace

// --- the mission row ---

UIDMMissionItem::UIDMMissionItem(kv::XScrollPane* list, const kvString& missionName, const kvString& caption,
                                 const kvString& firstRace, const kvString& secondRace)
    : UIMissionItem(list, missionName, caption) {
  // The row's script runs first because ShowIcon needs the icon windows. The second icon is tried
  // only when the first call succeeds.
  kv::UICreator::Instance().InitUI(this, kvString(kScript));
  if (ShowIcon(u"sprIcon_1", firstRace)) ShowIcon(u"sprIcon_2", secondRace);
}

// --- the page ---

UIFrontDeathmatch::UIFrontDeathmatch(UIMainMenu* menu) : UIFrontPageBase(menu, kvString(kWindowName)) {
  // Registered on either thread, before any window is built, so GetEventId can answer even while
  // the windows still wait for Run.
  m_startEvent = RegisterEvent(kvString(kEvent));
  if (kv::UICreator::Instance().IsMainThread()) BuildWindows();
}

void UIFrontDeathmatch::BuildWindows() {
  // Set first, so Run does not start a second build.
  m_windowsBuilt = true;
  // The menu's creation lays the page out and creates it with the rest of the tree; a page built
  // after that creates itself now.
  kv::UICreator::Instance().InitUI(this, kvString(kScript), !IsCreated());
}

bool UIFrontDeathmatch::Run() {
  if (!m_windowsBuilt && kv::UICreator::Instance().IsMainThread()) BuildWindows();
  return UIFrontPageBase::Run();
}

void UIFrontDeathmatch::InitValue(const char* key, const kv::variant& value) {
  // The null check must come first: a string_view cannot be made from a null pointer.
  if (key != nullptr && std::string_view(key) == "unknown_mission_sprite") {
    m_unknownMissionSprite = value.AsString();
  } else {
    UIFrontPageBase::InitValue(key, value);
  }
}

int32_t UIFrontDeathmatch::GetEventId(const kvString& eventName) const { return eventName == kEvent ? m_startEvent : -1; }

// The cast lets const methods search the window tree through the non-const FindIn.
kv::XWin* UIFrontDeathmatch::Find(const char16_t* name, bool logged) const {
  return FindIn(*const_cast<UIFrontDeathmatch*>(this), name, logged);
}

kv::XCustomListBox* UIFrontDeathmatch::MissionList() const {
  // Searched without logging, so that a missing control and one of the wrong type both give
  // exactly one message, from the line below.
  auto* list = dynamic_cast<kv::XCustomListBox*>(Find(kList, false));
  if (list == nullptr) NotFound(kList);
  return list;
}

bool UIFrontDeathmatch::FillOption(const char16_t* name, std::initializer_list<const char16_t*> keys,
                                   const char16_t* profileKey, int32_t defaultIndex) const {
  auto* combo = dynamic_cast<kv::XComboBox*>(Find(name, false));
  if (combo == nullptr) {
    NotFound(name);
    return false;
  }
  int32_t data = 0;
  // Item data counts up from 0 in key order, so an item's data equals its row: the third key gets
  // 2.
  for (const char16_t* key : keys) combo->AddItem(app::Localize(kvString(key)), data++);
  // The profile holds the row, not the item's data; the default applies when nothing is stored.
  // The last argument announces the change, unlike the silent selection on the campaign pages.
  combo->SetSelected(Settings().ReadInt(kvString(kProfileSection), kvString(profileKey), defaultIndex), true);
  return true;
}

void UIFrontDeathmatch::onGUICreate() {
  UIFrontPageBase::onGUICreate();
  // The listeners are bound before the list is filled, so the first selection made below already
  // has its handler and can fill the mission details.
  if (kv::XWin* start = Find(kStart, false)) {
    Listen(*start, u"OnClick", this, &UIFrontDeathmatch::onStartDeathmatch);
  } else {
    kv::kvLog::Error(u"UI control not found - %s", kStart);
  }
  if (kv::XWin* list = Find(kList, false)) {
    Listen(*list, u"OnDblClick", this, &UIFrontDeathmatch::onStartDeathmatch);
    Listen(*list, u"OnChange", this, &UIFrontDeathmatch::onChangeCurrentMission);
  } else {
    kv::kvLog::Error(u"UI control not found - %s", kList);
  }
  kv::XCustomListBox* list = MissionList();
  if (list == nullptr) return;
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  if (data == nullptr) return;
  // Held to the end of the method, since the mission and scenario nodes are read directly from the
  // shared tree.
  kv::kvDataManager::DataLockGuard hold(*data);

  kv::kvDMNodeCollection missions;
  data->FindNodes(kMissions, missions);
  for (kv::kvDMNode* mission : missions) {
    const kvString name = mission->getValue().toWString();
    kv::kvDMNode* scenario = frontend::FindScenario(*data, name);
    // A mission without a scenario is logged and left out, so the list can be shorter than the
    // data's mission list.
    if (scenario == nullptr) {
      kv::kvLog::Error(u"UIFrontDeathmatch::onGUICreate: Mission %s is not exist!", name.c_str());
      continue;
    }
    kvString first;
    kvString second;
    TwoRaces(*scenario, first, second);
    const kvString caption = app::Localize(Text(*scenario, u"UI/caption", kUntitled), false);
    // The item data is a plain 0 because a row is identified by its mission name, not by a number.
    list->AddItem(new UIDMMissionItem(list, name, caption, first, second), 0);
  }

  const kvString stored = Settings().ReadString(kvString(kProfileSection), kvString(u"Scenario"), kvString());
  for (int32_t i = 0; i < list->GetCount(); ++i) {
    auto* row = dynamic_cast<UIDMMissionItem*>(list->GetItem(i));
    // Matched by name, so the stored choice survives missions being added or reordered.
    if (row != nullptr && row->GetMissionName() == stored) {
      list->SetSelected(i, true);
      break;
    }
  }
  // Reached with no selection when no mission was stored or the stored one is no longer listed;
  // the first row then stands in.
  if (list->GetSelected() < 0 && list->GetCount() > 0) list->SetSelected(0, true);

  const app::Profile* settings = app::Profile::Instance();
  // The current campaign's difficulty is only the default for the box; a "Difficulty" stored by an
  // earlier skirmish wins over it.
  const int32_t difficulty =
      settings != nullptr ? settings->GetValue(u"$CURRENT_CAMPAIGN/progress/difficulty", Variant::fromInt(0)).toInt() : 0;
  // The chain stops at the first box that is missing: the boxes after it stay empty, and the menu
  // button below is left as it is.
  const bool filled =
      FillOption(kResources,
                 {u"MISSION_RESOURCES_QUANTITY_LOW", u"MISSION_RESOURCES_QUANTITY_MEDIUM", u"MISSION_RESOURCES_QUANTITY_HIGH"},
                 u"ResourcesQuantity", 1) &&
      FillOption(kIncome,
                 {u"MISSION_RESOURCES_INCREASE_LOW", u"MISSION_RESOURCES_INCREASE_MEDIUM", u"MISSION_RESOURCES_INCREASE_HIGH"},
                 u"ResourcesIncrease", 1) &&
      FillOption(kVictory,
                 {u"MISSION_VICTORY_ANNIHILATION", u"MISSION_VICTORY_CONTROLPOINTS", u"MISSION_VICTORY_CAPTURE_OR_ANNIHILATION",
                  u"MISSION_VICTORY_CAPTURE_AND_ANNIHILATION"},
                 u"VictoryRule", 3) &&
      FillOption(kDifficulty, {u"MISSION_DIFFICULTY_LOW", u"MISSION_DIFFICULTY_MEDIUM", u"MISSION_DIFFICULTY_HIGH"},
                 u"Difficulty", difficulty);
  // Without missions the page cannot start anything: its item is not offered.
  if (filled && list->GetCount() == 0 && GetMenuButton() != nullptr) GetMenuButton()->ModifyFlags(kDisabled, 0);
}

// Refreshes the details from top to bottom and stops at the first control it cannot find, so
// whatever comes after that control keeps the previous mission's content.
void UIFrontDeathmatch::onChangeCurrentMission() {
  kv::XCustomListBox* list = MissionList();
  if (list == nullptr) return;
  auto* row = dynamic_cast<UIDMMissionItem*>(list->GetSelectedItem());
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  if (row == nullptr || data == nullptr) return;
  kv::kvDataManager::DataLockGuard hold(*data);
  kv::kvDMNode* scenario = frontend::FindScenario(*data, row->GetMissionName());
  if (scenario == nullptr) return;

  auto* title = dynamic_cast<kv::XTextButton*>(Find(kTitle));
  if (title == nullptr) return;
  title->SetText(app::Localize(Text(*scenario, u"UI/caption", kUntitled)));
  title->ApplyLayout(title->GetAlign());
  auto* description = dynamic_cast<kv::XLabel*>(Find(kDescription));
  if (description == nullptr) return;
  description->SetText(app::Localize(Text(*scenario, u"UI/description", kUntitled)));
  description->ApplyLayout(description->GetAlign());
  auto* picture = dynamic_cast<kv::XSprite*>(Find(kPictureSprite));
  if (picture == nullptr) return;
  const kvString file = kvString::Format(u"Data/GUI/Scenarious/skirmish/%s.dds", Attribute(*scenario, u"name").c_str());
  // A mission without its own picture file shows the sprite the screen file set as
  // "unknown_mission_sprite".
  picture->SetSprite(ResourceExists(file) ? file : m_unknownMissionSprite);

  kv::kvDMNode* combatants = scenario->GetChildByPath(u"combat/combatants");
  if (combatants == nullptr) return;
  auto* races = dynamic_cast<kv::XComboBox*>(Find(kRaces));
  if (races == nullptr) return;
  // Taken before the box is cleared, because an empty box is the sign that the stored race should
  // be restored. Later mission changes start again at row 0.
  const bool firstFilling = races->GetCount() == 0;
  if (!firstFilling) races->Clear();
  int32_t items = 0;
  for (kv::kvDMNode* item = combatants->GetFirstChild(); item != nullptr; item = item->GetNextSibling()) {
    if (item->GetName() != u"item") continue;
    // Counted before the filters below, so items that are not offered count too.
    ++items;
    if (Attribute(*item, u"mode") != u"human") continue;
    kv::kvDMNode* race = frontend::FindNamed(*data, kRace, Attribute(*item, u"race"));
    if (race == nullptr) continue;
    const kvString name = app::Localize(Text(*race, u"info/name", u""), false);
    // The node id travels as item data; onStartDeathmatch uses it to find the combatant again.
    if (!name.empty()) races->AddItem(name, item->GetNodeId());
  }
  int32_t index = 0;
  if (firstFilling) {
    // The stored index is measured against all the mission's combatants, offered or not.
    const int32_t stored = Settings().ReadInt(kvString(kProfileSection), kvString(u"Race"), 0);
    // With three combatants a stored 2 is kept; with two it is out of range and row 0 is used.
    if (stored < items) index = stored;
  }
  races->SetSelected(index, true);
}

// Gathers the match from the controls and returns without raising the event as soon as something
// needed is missing. Settings written up to that point stay written.
void UIFrontDeathmatch::onStartDeathmatch() {
  logic::COMBAT_PARAMS params;
  params.mode = logic::COMBAT_PARAMS::kModeLocal;
  kv::XCustomListBox* list = MissionList();
  if (list == nullptr) return;
  auto* row = dynamic_cast<UIDMMissionItem*>(list->GetSelectedItem());
  if (row == nullptr) return;
  params.scenario = row->GetMissionName();
  const kv::kvProfile& settings = Settings();
  const kvString section(kProfileSection);
  // Stored under the same key that onGUICreate reads to select the mission again.
  settings.WriteString(section, kvString(u"Scenario"), params.scenario);

  auto* races = dynamic_cast<kv::XComboBox*>(Find(kRaces));
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  if (races == nullptr || data == nullptr) return;
  {
    // The inner block limits the lock to the node lookups; it is released before the settings are
    // written and the event is raised.
    kv::kvDataManager::DataLockGuard hold(*data);
    const int32_t selected = races->GetSelected();
    // No selection names no combatant node.
    kv::kvDMNode* player = selected >= 0 ? data->GetNodeById(races->GetSelectedData()) : nullptr;
    if (player == nullptr) return;
    // The player's entry is keyed by the combatant's id, not by the row: id "2" with race "ger"
    // gives combatants[2] = "ger".
    params.combatants[kv::ParseLeadingInt32(Attribute(*player, u"id"))] = Attribute(*player, u"race");
    for (int32_t i = 0; i < races->GetCount(); ++i) {
      // Every other offered race becomes an AI player. Combatants that never entered the box, such
      // as those whose mode is not "human", get no entry here.
      if (i == selected) continue;
      kv::kvDMNode* other = data->GetNodeById(races->GetItemData(i, -1));
      if (other == nullptr) return;
      params.modes[kv::ParseLeadingInt32(Attribute(*other, u"id"))] = u"ai";
    }
  }
  // The row is stored, not the node id, and is read back when the race box is first filled.
  settings.WriteInt(section, kvString(u"Race"), races->GetSelected());

  struct Option {
    const char16_t* combo;
    int32_t* field;
    const char16_t* profileKey;
  };
  // Ties each box to its field and its settings key. The keys must match those given to
  // FillOption, or a choice would not come back the next time.
  const Option options[] = {{kResources, &params.resources_quantity, u"ResourcesQuantity"},
                            {kIncome, &params.resources_increase, u"ResourcesIncrease"},
                            {kVictory, &params.victory, u"VictoryRule"},
                            {kDifficulty, &params.difficulty, u"Difficulty"}};
  for (const Option& option : options) {
    auto* combo = dynamic_cast<kv::XComboBox*>(Find(option.combo));
    if (combo == nullptr) return;
    *option.field = combo->GetSelectedData();
    // The match takes the item's data while the settings keep the row. FillOption makes the two
    // equal, and reads the row back as a selection.
    settings.WriteInt(section, kvString(option.profileKey), combo->GetSelected());
  }

  kv::kvDataStorage storage;
  params.Write(storage);
  // The parameters go out as raw bytes, so the receiver has to read them in the order Write put
  // them. Without an owner no event is raised, though the settings are already stored.
  if (UIMainMenu* menu = GetOwner()) menu->InvokeEvent(m_startEvent, storage.Data(), storage.ByteSize());
}
