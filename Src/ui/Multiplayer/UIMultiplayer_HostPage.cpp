/*
 * Lets the host pick game type, scenario and resources, and commits a choice only after its
 * publish operation accepts it. onGUICreate binds the controls, fills the lists and restores
 * stored selections; the change handlers then publish, update the battle parameters or the
 * profile, and block input. A new game type refills the scenario list and lays out the slots
 * again, so it comes before the scenario. An accepted scenario may also apply its one-time
 * defaults to the rows. Run keeps the start button in step with the slots.
 */
#include "ui/Multiplayer/UIMultiplayer_HostPage.h"

#include "app/Localization/Localization.h"
#include "ui/Multiplayer/Catalogue/GameTypes.h"
#include "ui/Multiplayer/Catalogue/ScenarioCatalogue.h"
#include "ui/Messenger/IMControls.h"
#include "ui/Multiplayer/StagingPageSupport.h"
#include "ui/Multiplayer/UIChat.h"
#include "ui/Multiplayer/UISlotInfo.h"
#include "ui/Multiplayer/UISlotsContainer.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeCollection.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Settings/kvProfile.h"
#include "zorez/Text/NumberText.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XComboBox.h"
#include "zorez/XWin/XListBox.h"
#include "zorez/XWin/XSprite.h"

namespace {

constexpr const char16_t* kGameTypeSetting = u"GameType";
constexpr const char16_t* kIncreaseSetting = u"ResourcesIncrease";
constexpr const char16_t* kQuantitySetting = u"ResourcesQuantity";
constexpr const char16_t* kScenarioSetting = u"Scenario";
constexpr int32_t kDefaultSetting = 1;

const kv::kvProfile& Settings() { return kv::kvProfile::Instance(); }

// A stored list index; the profile is a file of the player's, so an index outside the list reads
// as the default.
int32_t ReadSetting(const char16_t* name, int32_t count) {
  const int32_t value = Settings().ReadInt(UIMultiplayer_HostPage::ProfileSection(), kv::kvString(name), kDefaultSetting);
  // For a list of three, a stored 2 is kept while 3 or -1 becomes 1. The default itself is not
  // compared with count, so the lists read this way need at least two entries.
  return value >= 0 && value < count ? value : kDefaultSetting;
}

void WriteSetting(const char16_t* name, int32_t value) {
  Settings().WriteInt(UIMultiplayer_HostPage::ProfileSection(), kv::kvString(name), value);
}

template <size_t N>
void FillResources(kv::XComboBox& list, const char* const (&texts)[N]) {
  list.Clear();
  // Each item's data equals its index, so for these lists the published value and the stored
  // selection are the same number.
  for (size_t i = 0; i < N; ++i) list.AddItem(app::LocalizeNarrow(texts[i]), static_cast<int32_t>(i));
}

}  // namespace

UIMultiplayer_HostPage::UIMultiplayer_HostPage(kv::XWin* parent, const kv::kvString& name, int32_t createMode,
                                               logic::COMBAT_PARAMS* params)
    : kv::XWinLua(parent != nullptr ? parent : GameScreenPagePlace(), name), m_nCreateMode(createMode) {
  m_pCombatParams = params != nullptr ? params : GameScreenCombatParams();
  // The page's own parameters are the last resort, so m_pCombatParams is not null from here on.
  if (m_pCombatParams == nullptr) m_pCombatParams = &m_ownParams;
  m_pCombatParams->mode = logic::COMBAT_PARAMS::kModeHost;
}

kv::kvString UIMultiplayer_HostPage::ProfileSection() {
  // The section name is derived from this literal, so changing the class name in it can cut the
  // page off from settings already stored.
  return kv::kvString::FromUtf8(kv::ExtractClassName("UIMultiplayer_HostPage::ProfileSection"));
}

bool UIMultiplayer_HostPage::canStart() { return m_cntSlots != nullptr && m_cntSlots->canStart(); }

void UIMultiplayer_HostPage::onGUICreate() {
  BindStagingClick(this, u"btnCancel", &UIMultiplayer_HostPage::onCancelClicked);
  BindStagingClick(this, u"btnStart", &UIMultiplayer_HostPage::onStartClicked);
  // All or nothing: a page with a missing control stays unbound and its lists empty.
  auto* gameType = FindIMControl<kv::XComboBox>(*this, u"lbGameType");
  if (gameType == nullptr) return;
  auto* scenarios = FindIMControl<kv::XListBox>(*this, u"lbScenarios");
  if (scenarios == nullptr) return;
  auto* slots = FindIMControl<UISlotsContainer>(*this, u"cntSlots");
  if (slots == nullptr) return;
  auto* start = FindIMControl<kv::XButton>(*this, u"btnStart");
  if (start == nullptr) return;
  auto* increase = FindIMControl<kv::XComboBox>(*this, u"cbResourcesIncrease");
  if (increase == nullptr) return;
  auto* quantity = FindIMControl<kv::XComboBox>(*this, u"cbResourcesQuantity");
  if (quantity == nullptr) return;
  auto* map = FindIMControl<kv::XSprite>(*this, u"sprMissionMap");
  if (map == nullptr) return;
  auto* chat = FindIMControl<UIChat>(*this, u"ctrlChat");
  if (chat == nullptr) return;
  m_lbGameType = gameType;
  m_lbScenarios = scenarios;
  m_cntSlots = slots;
  m_btnStart = start;
  m_cbResourcesIncrease = increase;
  m_cbResourcesQuantity = quantity;
  m_sprMissionMap = map;
  m_ctrlChat = chat;

  // The handlers are bound after the members are set, because they read the lists and slots
  // through them.
  BindStagingEvent(this, m_lbGameType, u"OnChange", &UIMultiplayer_HostPage::onGameTypeChanged);
  BindStagingEvent(this, m_lbScenarios, u"OnChange", &UIMultiplayer_HostPage::onScenarioChanged);
  BindStagingEvent(this, m_cbResourcesIncrease, u"OnChange", &UIMultiplayer_HostPage::onResourceIncreaseChanged);
  BindStagingEvent(this, m_cbResourcesQuantity, u"OnChange", &UIMultiplayer_HostPage::onResourceQuantityChanged);
  kv::XWinLua::onGUICreate();

  m_lbGameType->Clear();
  // The item data is the type itself and the types are added from 0 upwards, so index and type
  // agree; the stored setting and m_nLastGameType rely on that.
  for (int32_t type = 0; type < kGameTypeCount; ++type) m_lbGameType->AddItem(GetGameTypeText(type), type);
  // A game made from the placeholder starts at the first type and ignores the stored one. Its
  // handlers are called directly, game type first, because that one fills the list from which
  // onScenarioChanged reads its selection. The other modes just select the stored type here.
  if (m_nCreateMode == kCreateFromPlaceholder) {
    m_lbGameType->SetSelected(0, false);
    onGameTypeChanged();
    onScenarioChanged();
  } else {
    m_lbGameType->SetSelected(ReadSetting(kGameTypeSetting, m_lbGameType->GetCount()), false);
  }
  // Disabled until Run finds the page visible and canStart true.
  SetWindowEnabled(m_btnStart, false);
  FillResources(*m_cbResourcesIncrease, kResourcesIncreaseTexts);
  // The list must be filled first, since its count is the range against which the stored index is
  // checked.
  m_cbResourcesIncrease->SetSelected(ReadSetting(kIncreaseSetting, m_cbResourcesIncrease->GetCount()), true);
  FillResources(*m_cbResourcesQuantity, kResourcesQuantityTexts);
  m_cbResourcesQuantity->SetSelected(ReadSetting(kQuantitySetting, m_cbResourcesQuantity->GetCount()), true);
}

bool UIMultiplayer_HostPage::Run() {
  if (m_btnStart != nullptr && IsVisibleChain()) SetWindowEnabled(m_btnStart, canStart());
  return kv::XWinLua::Run();
}

int32_t UIMultiplayer_HostPage::getGameType() const {
  return m_lbGameType != nullptr ? m_lbGameType->GetSelectedData() : -1;
}

kv::kvString UIMultiplayer_HostPage::getLastScenario() {
  // Static, so the stage list's placeholder row can read the last scenario without a host page.
  // kNoScenario comes back when nothing is stored.
  return Settings().ReadString(ProfileSection(), kv::kvString(kScenarioSetting), kv::kvString(kNoScenario));
}

void UIMultiplayer_HostPage::onGameTypeChanged() {
  if (m_lbGameType == nullptr || m_cntSlots == nullptr) return;
  const int32_t type = getGameType();
  const int32_t teams = GetGameTypeTeams(type);
  const int32_t perTeam = GetGameTypePlayersPerTeam(type);
  // Players already seated must fit the new type: two teams of one hold 2, so with 3 players the
  // selection goes back to the last accepted type and a warning appears.
  if (teams * perTeam < m_cntSlots->countPlayers()) {
    m_lbGameType->SetSelected(m_nLastGameType, false);
    PostStagingWarning(kv::kvString(u"$MSG_CANT_CHANGE_GAMETYPE_TOO_SMALL"));
    return;
  }
  // A refused publication also restores the old selection, but without a warning; the setting,
  // scenarios and layout are untouched.
  if (!publishGameType(type)) {
    m_lbGameType->SetSelected(m_nLastGameType, false);
    return;
  }
  WriteSetting(kGameTypeSetting, type);
  // The refill asks getGameType for the type, so it depends on the new selection still standing.
  refillScenarios();
  m_cntSlots->setLayout(teams, perTeam);
  // Recorded only after everything was accepted, because this is the selection a later refusal
  // returns to.
  m_nLastGameType = m_lbGameType->GetSelected();
  BlockStagingInput();
}

void UIMultiplayer_HostPage::refillScenarios() {
  if (m_lbScenarios == nullptr) return;
  const kv::kvString last = getLastScenario();
  const std::vector<ScenarioEntry> entries = CollectMultiplayerScenarios(getGameType());
  m_lbScenarios->Clear();
  // The first entry is the fallback when the last scenario is not offered by this game type; if
  // several entries carry its name, the last of them wins.
  int32_t chosen = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    m_lbScenarios->AddTextItem(entries[i].caption, entries[i].nodeId);
    if (entries[i].name == last) chosen = static_cast<int32_t>(i);
  }
  // With no entries there is nothing to select, so index 0 must not be used.
  if (entries.empty()) return;
  m_lbScenarios->SetSelected(chosen, true);
  m_lbScenarios->ScrollBy(chosen);
}

// Both callers hold the data lock while they use the returned node, and a new caller must do the
// same. Null means no data manager, no list, no selection or no node with that id.
kv::kvDMNode* UIMultiplayer_HostPage::SelectedScenarioNode() const {
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  if (data == nullptr || m_lbScenarios == nullptr || m_lbScenarios->GetSelected() < 0) return nullptr;
  return data->GetNodeById(m_lbScenarios->GetSelectedData());
}

void UIMultiplayer_HostPage::onScenarioChanged() {
  kv::kvString name;
  {
    // The lock covers only the lookup and the copying of the name, so it is released before
    // publishScenario runs.
    kv::kvDataManager* data = kv::kvDataManager::Instance();
    if (data == nullptr) return;
    const kv::kvDataManager::DataLockGuard hold(*data);
    kv::kvDMNode* node = SelectedScenarioNode();
    if (node == nullptr) return;
    const kv::kvString* attribute = node->GetAttribute(u"name");
    if (attribute != nullptr) name = *attribute;
  }
  // When publication is refused, the parameters, the stored scenario and the picture all keep
  // their previous values. Input is blocked in either case.
  if (publishScenario(name)) {
    m_pCombatParams->scenario = name;
    Settings().WriteString(ProfileSection(), kv::kvString(kScenarioSetting), name);
    if (m_sprMissionMap != nullptr) m_sprMissionMap->SetSprite(ScenarioPicturePath(name));
    applyScenarioDefaults();
  }
  BlockStagingInput();
}

void UIMultiplayer_HostPage::applyScenarioDefaults() {
  // The defaults go in once: the flag is cleared at the end, so picking another scenario later
  // does not overwrite what was set in the rows.
  if (!m_bScenarioDefaultsPending || m_cntSlots == nullptr) return;
  // Row 1 is the second row, hence the test for at least two. Only a game made from the
  // placeholder gets an opponent put there.
  if (m_nCreateMode == kCreateFromPlaceholder && m_cntSlots->getRowCount() >= 2)
    m_cntSlots->setRowStatus(1, kPlaceholderOpponent);
  std::vector<std::pair<int32_t, kv::kvString>> races;
  if (kv::kvDataManager* data = kv::kvDataManager::Instance()) {
    const kv::kvDataManager::DataLockGuard hold(*data);
    if (kv::kvDMNode* node = SelectedScenarioNode()) {
      kv::kvDMNodeCollection combatants;
      node->FindNodes(u"combat/combatants/*", combatants);
      for (kv::kvDMNode* combatant : combatants) {
        const kv::kvString* id = combatant->GetAttribute(u"id");
        const kv::kvString* race = combatant->GetAttribute(u"race");
        // The combatant's id serves as the row number: id 2 sets the race of row 2. A missing id
        // counts as 0 and a missing race as an empty text. The strings are copied because they are
        // used after the lock is gone.
        races.emplace_back(id != nullptr ? kv::ParseLeadingInt32(*id) : 0, race != nullptr ? *race : kv::kvString());
      }
    }
  }
  // The rows publish what they take: outside the data lock.
  for (const auto& [row, race] : races) m_cntSlots->setRowRace(row, race);
  m_bScenarioDefaultsPending = false;
}

// Shared by both resource lists, with the publish operation, parameter field and setting name
// passed in. Publication comes first, so a refusal leaves parameter and profile unchanged. The
// parameter takes the item's data, while the profile takes the list index that ReadSetting
// expects.
void UIMultiplayer_HostPage::onResourceChanged(kv::XComboBox* list, bool (UIMultiplayer_HostPage::*publish)(int32_t),
                                               int32_t logic::COMBAT_PARAMS::*field, const char16_t* setting) {
  if (list == nullptr || list->GetSelected() < 0) return;
  const int32_t value = list->GetSelectedData();
  if (!(this->*publish)(value)) return;
  m_pCombatParams->*field = value;
  WriteSetting(setting, list->GetSelected());
  BlockStagingInput();
}

void UIMultiplayer_HostPage::onResourceIncreaseChanged() {
  onResourceChanged(m_cbResourcesIncrease, &UIMultiplayer_HostPage::publishResourcesIncrease,
                    &logic::COMBAT_PARAMS::resources_increase, kIncreaseSetting);
}

void UIMultiplayer_HostPage::onResourceQuantityChanged() {
  onResourceChanged(m_cbResourcesQuantity, &UIMultiplayer_HostPage::publishResourcesQuantity,
                    &logic::COMBAT_PARAMS::resources_quantity, kQuantitySetting);
}

void UIMultiplayer_HostPage::onCancelClicked() {
  // The stage is closed first, and only then does the network page take over.
  closeStage();
  showNetworkPage();
}

void UIMultiplayer_HostPage::onStartClicked() { startCombat(); }

void UIMultiplayer_HostPage::showNetworkPage() { ShowGameScreenNetworkPage(); }
