/*
 * Lists the opened single missions and turns the chosen one into a battle start. onGUICreate binds
 * the start button and the list, fills the difficulty box and calls UpdatePage, which reads the
 * data tree and makes one row per mission. A row carries the texts, map point and mission name
 * with it, so OnSelectionChanged and OnStart work from the selected row without going back to the
 * tree. A row changes its looks by polling: Run turns its state bits into visible labels and
 * sprites. The page keeps no control pointers but looks each control up by name when it needs it.
 */
#include "ui/FrontEnd/UIFrontSingleScenario.h"

#include <set>
#include <string_view>

#include "app/Localization/Localization.h"
#include "app/Profile/Profile.h"
#include "logic/Combat/Combat.h"
#include "logic/Game/CombatParams.h"
#include "ui/FrontEnd/UIBigMap.h"
#include "ui/FrontEnd/UIMainMenu.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeCollection.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Text/Words.h"
#include "zorez/Text/kvDataStorage.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XComboBox.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XListBox.h"
#include "zorez/XWin/XSprite.h"

namespace {

using kv::kvString;

constexpr const char16_t* kList = u"SingleMission_ScrollPane";
constexpr const char16_t* kStart = u"btnStartSingleScenario";
constexpr const char16_t* kCaption = u"caption2";
constexpr const char16_t* kDescription = u"description";
constexpr const char16_t* kMap = u"BigMap";
constexpr const char16_t* kDifficulty = u"cbDifficultyLevel";
constexpr const char16_t* kSeparators = u" ,;:\t.";

void NotFound(const char16_t* name) { kv::kvLog::Error(u"UIInit: control not found - %s", name); }

// ModifyFlags takes the bits to add, then the bits to remove. A null window is accepted because a
// row whose control search ended early keeps null pointers.
void SetVisible(kv::XWin* window, bool visible) {
  if (window != nullptr) window->ModifyFlags(visible ? kv::XWin::kVisible : 0u, visible ? 0u : kv::XWin::kVisible);
}

// A missing path reads as an empty string, so callers need only test empty() and cannot tell an
// absent node from an empty one.
kvString Text(kv::kvDMNode& node, std::u16string_view path) {
  return node.GetValueByPath(path, Variant::fromWString(u"")).toWString();
}

kvString Localized(const kvString& key) { return key.empty() ? key : app::Localize(key, true); }

}  // namespace

// --- the mission row ---

UISingleMissionItem::UISingleMissionItem(kv::XScrollPane* list, const kvString& race) : UICommonScrollItem(list), m_race(race) {
  // The race completes the function name: race "abc" runs CreateSingleMissionItem_abc. This has to
  // come before the searches below, which look for the children the layout function makes.
  kv::UICreator::Instance().InitUI(this, kvString(kLayout) + race);
  // The controls in their order; the first one missing ends the search.
  const auto find = [this](const char16_t* name) {
    kv::XWin* window = FindChildByName(kvString(name), false);
    if (window == nullptr) NotFound(name);
    return window;
  };
  // A control of another type casts to null and ends the search as an absent one does, but only
  // absence is logged. Pointers not reached stay null, which SetCaption, GetCaption and SetVisible
  // all accept.
  m_name = dynamic_cast<kv::XLabel*>(find(u"lbMissionName"));
  if (m_name == nullptr) return;
  m_activeSprite = dynamic_cast<kv::XSprite*>(find(u"spActive"));
  if (m_activeSprite == nullptr) return;
  m_selection = dynamic_cast<kv::XSprite*>(find(u"spSelection"));
  if (m_selection == nullptr) return;
  m_activeName = dynamic_cast<kv::XLabel*>(find(u"lbMissionNameActive"));
  SetVisible(m_activeName, false);
}

void UISingleMissionItem::SetCaption(const kvString& text) {
  if (m_name != nullptr) m_name->SetText(text);
  if (m_activeName != nullptr) m_activeName->SetText(text);
}

kvString UISingleMissionItem::GetCaption() const { return m_name != nullptr ? m_name->GetText() : kvString(); }

// Flags are touched only on a change. m_active starts false, so SetActive(false) on a new row does
// nothing and the looks left by the constructor stand.
void UISingleMissionItem::SetActive(bool active) {
  if (active == m_active) return;
  m_active = active;
  SetVisible(m_activeSprite, active);
  SetVisible(m_activeName, active);
  SetVisible(m_name, !active);
}

// For an active row only the selection sprite follows the mouse, since SetActive has already
// settled which label shows. For an inactive row the two labels swap, so exactly one of them is
// visible.
void UISingleMissionItem::SetHover(bool hover) {
  SetVisible(m_selection, hover);
  if (m_active) return;
  SetVisible(m_activeName, hover);
  SetVisible(m_name, !hover);
}

bool UISingleMissionItem::Run() {
  SetActive((GetState() & kSelected) != 0);
  // Must follow SetActive, because SetHover reads m_active. If a row loses its selection while
  // under the mouse, SetActive(false) brings back the normal label and SetHover(true) then swaps
  // in the active one; in the other order the row would show the wrong label until the next run.
  SetHover((GetState() & kHover) != 0);
  return UICommonScrollItem::Run();
}

// Only the state bit changes here; the labels and the sprite follow when the next Run reads it.
int32_t UISingleMissionItem::onMouseOut() {
  SetState(GetState() & ~kHover);
  return 0;
}

// --- the page ---

UIFrontSingleScenario::UIFrontSingleScenario(UIMainMenu* menu) : UIFrontPageBase(menu, kvString(kWindowName)) {
  m_startEvent = RegisterEvent(kvString(kEvent));
  if (kv::UICreator::Instance().IsMainThread()) BuildWindows();
}

void UIFrontSingleScenario::BuildWindows() {
  // Raised before the script runs, so that a Run reached while InitUI is still working cannot
  // build the windows a second time.
  m_windowsBuilt = true;
  // The menu's creation lays the page out and creates it with the rest of the tree; a page built
  // after that creates itself now.
  kv::UICreator::Instance().InitUI(this, kvString(kScript), !IsCreated());
}

bool UIFrontSingleScenario::Run() {
  if (!m_windowsBuilt && kv::UICreator::Instance().IsMainThread()) BuildWindows();
  return UIFrontPageBase::Run();
}

int32_t UIFrontSingleScenario::GetEventId(const kvString& eventName) const { return eventName == kEvent ? m_startEvent : -1; }

// The null test comes first because a string_view must not be made from a null pointer; the
// comparison is then by content, not by address. The page keeps no pointer to the new map:
// OnSelectionChanged finds it again by name.
kv::XWinLua* UIFrontSingleScenario::CreateControl(kv::XWinLua* parent, const char* typeName, const kvString& controlName) {
  // Only the page's own screen makes maps: another screen's type of that name is not this page's.
  if (typeName == nullptr || std::string_view(typeName) != "UIBigMap") return nullptr;
  if (kv::UICreator::Instance().GetCurrentUI() != this) return nullptr;
  return new UIBigMap(parent, controlName);
}

// Callers pass false for logged when they write their own message, which keeps one failure from
// being logged twice.
kv::XWin* UIFrontSingleScenario::Find(const char16_t* name, bool logged) const {
  kv::XWin* window = const_cast<UIFrontSingleScenario*>(this)->FindChildByName(kvString(name), false);
  if (window == nullptr && logged) NotFound(name);
  return window;
}

// The search is silent and the result of the cast is what gets logged, so an absent list and one
// of the wrong type both give one message.
kv::XCustomListBox* UIFrontSingleScenario::MissionList() const {
  auto* list = dynamic_cast<kv::XCustomListBox*>(Find(kList, false));
  if (list == nullptr) NotFound(kList);
  return list;
}

void UIFrontSingleScenario::onGUICreate() {
  UIFrontPageBase::onGUICreate();
  if (kv::XWin* start = Find(kStart, false)) {
    Listen(*start, u"OnClick", this, &UIFrontSingleScenario::OnStart);
  } else {
    kv::kvLog::Error(u"UI control not found - %s", kStart);
  }
  if (kv::XWin* list = Find(kList, false)) {
    Listen(*list, u"OnDblClick", this, &UIFrontSingleScenario::OnStart);
    Listen(*list, u"OnChange", this, &UIFrontSingleScenario::OnSelectionChanged);
  } else {
    kv::kvLog::Error(u"UI control not found - %s", kList);
  }
  if (dynamic_cast<kv::XScrollPane*>(Find(kList, false)) == nullptr) {
    NotFound(kList);
    return;
  }
  // The first absent control ends the setup, leaving the difficulty box unfilled and the list
  // without rows. The listeners bound above stay in place.
  for (const char16_t* name : {kCaption, kDescription, kMap})
    if (Find(name) == nullptr) return;
  auto* difficulty = dynamic_cast<kv::XComboBox*>(Find(kDifficulty, false));
  if (difficulty == nullptr) {
    NotFound(kDifficulty);
    return;
  }
  difficulty->Clear();
  // The item data counts up with the list: low is 0, medium 1, high 2. OnStart sends this data as
  // the battle's difficulty.
  int32_t data = 0;
  for (const char16_t* key : {u"MISSION_DIFFICULTY_LOW", u"MISSION_DIFFICULTY_MEDIUM", u"MISSION_DIFFICULTY_HIGH"})
    difficulty->AddItem(app::Localize(kvString(key)), data++);
  const app::Profile* profile = app::Profile::Instance();
  // Taken as the index as it is stored: one out of the list selects none, which starts low.
  const int32_t stored =
      profile != nullptr ? profile->GetValue(u"$CURRENT_CAMPAIGN/progress/difficulty", Variant::fromInt(0)).toInt() : 0;
  difficulty->SetSelected(stored, true);
  UpdatePage();
}

// Rebuilds the list from nothing, so it can be called again whenever the setting changes. Before
// the window is created it does nothing; onGUICreate makes the first effective call.
void UIFrontSingleScenario::UpdatePage() {
  if (!IsCreated()) return;
  kv::XCustomListBox* list = MissionList();
  if (list == nullptr) return;
  list->Clear();
  const app::Profile* profile = app::Profile::Instance();
  const kvString stored =
      profile != nullptr ? profile->GetValue(kOpenMissionsSetting, Variant::fromWString(u"")).toWString() : kvString();
  // The set drops repeated names and serves only as a filter: "a, b;a" leaves a and b, and a name
  // the campaign lacks gives no row. Since the separators include the space and the dot, a mission
  // name containing one can never match; "m.1" is split into "m" and "1".
  std::set<kvString> open;
  for (std::u16string_view name : kv::SplitWords(stored, kSeparators)) open.emplace(name);

  if (kv::kvDataManager* data = kv::kvDataManager::Instance(); data != nullptr && !open.empty()) {
    // The collection and the scenario pointers refer to nodes inside the tree, so the lock covers
    // the whole loop. It is released before the selection and the scroll bars are updated.
    kv::kvDataManager::DataLockGuard hold(*data);
    kv::kvDMNodeCollection missions;
    data->FindNodes(kMissions, missions);
    // The campaign's order, each open name once (a name the campaign lists twice, twice).
    for (uint32_t i = 0; i < missions.Count(); ++i) {
      const kvString name = missions.getItem(i)->getValue().toWString();
      if (open.count(name) == 0) continue;
      kv::kvDMNode* scenario = logic::FindScenarioByName(name);
      if (scenario == nullptr) continue;
      const kvString caption = Text(*scenario, u"UI/caption");
      kv::kvDMNode* ui = scenario->GetChild(u"UI");
      kv::kvDMNode* point = ui != nullptr ? ui->GetChild(u"map_point") : nullptr;
      // map_point only has to exist. Its coordinates are optional, so a node with point_x 120 and
      // no point_y puts the mission at (120, 500).
      if (caption.empty() || point == nullptr) continue;
      const kvString race = Text(*scenario, u"UI/race");
      auto* item = new UISingleMissionItem(list, race);
      item->SetCaption(Localized(caption));
      item->SetDescription(Localized(Text(*scenario, u"UI/description_single")));
      item->SetMapPoint({point->GetValueByPath(u"point_x", Variant::fromInt(kDefaultPoint)).toInt(),
                         point->GetValueByPath(u"point_y", Variant::fromInt(kDefaultPoint)).toInt()});
      item->SetRace(race);
      item->SetMissionName(name);
      list->AddItem(item, 0);
    }
  }
  // From here on the steps also run when there was no data or no open mission, so an emptied list
  // still gets its scroll bars and the menu item its state.
  if (list->GetCount() > 0) list->SetSelected(0, true);
  list->UpdateScrollBars();
  // The flag is changed in both directions, so an item disabled while the list was empty is
  // enabled again once a mission has been opened.
  if (kv::XWin* button = GetMenuButton())
    button->ModifyFlags(list->GetCount() > 0 ? 0u : kv::XWin::kDisabled, list->GetCount() > 0 ? kv::XWin::kDisabled : 0u);
}

void UIFrontSingleScenario::OnSelectionChanged() {
  kv::XCustomListBox* list = MissionList();
  if (list == nullptr) return;
  auto* item = dynamic_cast<UISingleMissionItem*>(list->GetSelectedItem());
  auto* caption = dynamic_cast<kv::XTextButton*>(Find(kCaption, false));
  // Without a selected row or the caption control the page keeps what it showed before. Past this
  // point the description and the map are independent: if one is missing, the other is still
  // updated.
  if (item == nullptr || caption == nullptr) return;
  caption->SetText(item->GetCaption());
  if (auto* description = dynamic_cast<kv::XLabel*>(Find(kDescription))) {
    description->SetText(item->GetDescription());
    description->ApplyLayout(description->GetAlign());
  }
  if (auto* map = dynamic_cast<UIBigMap*>(Find(kMap))) map->MoveToPoint(item->GetMapPoint());
}

// Any missing piece (list, selected row, difficulty box, owning menu) ends the start without an
// event, so a double click with nothing selected has no effect.
void UIFrontSingleScenario::OnStart() {
  kv::XCustomListBox* list = MissionList();
  if (list == nullptr) return;
  auto* item = dynamic_cast<UISingleMissionItem*>(list->GetSelectedItem());
  if (item == nullptr) return;
  auto* difficulty = dynamic_cast<kv::XComboBox*>(Find(kDifficulty));
  if (difficulty == nullptr) return;
  logic::COMBAT_PARAMS params;
  params.scenario = item->GetMissionName();
  params.mode = logic::COMBAT_PARAMS::kModeLocal;
  params.difficulty = difficulty->GetSelectedData();
  kv::kvDataStorage storage;
  params.Write(storage);
  // The event gets a raw pointer and a size into the local storage, which therefore has to stay
  // alive until InvokeEvent returns.
  if (UIMainMenu* menu = GetOwner()) menu->InvokeEvent(m_startEvent, storage.Data(), storage.ByteSize());
}
