/*
 * Fills the list of joinable games and keeps the placeholder row at its head. Creation and Clear
 * both end with a fresh placeholder. RefillKeys then walks past the leading placeholders and hands
 * the games' keys to the rows after them, reusing rows before making new ones. Each row stores its
 * key and redraws itself through Update, whose answer decides whether the row counts.
 */
#include "ui/Multiplayer/UIMultiplayerStagesList.h"

#include "app/Localization/Localization.h"
#include "ui/Multiplayer/Catalogue/GameTypes.h"
#include "ui/Multiplayer/Catalogue/ScenarioCatalogue.h"
#include "ui/Multiplayer/ListRefill.h"
#include "ui/Multiplayer/NetworkPageControls.h"
#include "ui/Multiplayer/UIMultiplayer_HostPage.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XSprite.h"

namespace {

// The game type a new game of the player's own starts with.
constexpr int32_t kPlaceholderGameType = 0;

}  // namespace

UIMultiplayerStageInfo::UIMultiplayerStageInfo(kv::XScrollPane* list) : UICommonScrollItem(list) {}

void UIMultiplayerStageInfo::onGUICreate() {
  if (!IsBound()) {
    if (!BindOwnControls()) return;
    auto* name = FindPageControl<kv::XLabel>(*this, u"lblName");
    if (name == nullptr) return;
    auto* playing = FindPageControl<kv::XSprite>(*this, u"sprPlaying");
    if (playing == nullptr) return;
    auto* type = FindPageControl<kv::XLabel>(*this, u"lblType");
    if (type == nullptr) return;
    auto* map = FindPageControl<kv::XLabel>(*this, u"lblMap");
    if (map == nullptr) return;
    auto* players = FindPageControl<kv::XLabel>(*this, u"lblPlayers");
    if (players == nullptr) return;
    auto* ping = FindPageControl<kv::XLabel>(*this, u"lblPing");
    if (ping == nullptr) return;
    // Nothing is stored until every lookup has succeeded, so IsBound can test m_pPing alone.
    m_pName = name;
    m_pPlaying = playing;
    m_pType = type;
    m_pMap = map;
    m_pPlayers = players;
    m_pPing = ping;
  }
  // A missing control returns before this point, so such a row skips the base creation as well as
  // Update.
  UICommonScrollItem::onGUICreate();
  Update();
}

bool UIMultiplayerStageInfo::SetKey(const kv::kvString& key) {
  m_sKey = key;
  return Update();
}

void UIMultiplayerStageInfo::SetLabel(kv::XLabel* label, const kv::kvString& text) {
  if (label != nullptr) label->SetText(text);
}

void UIMultiplayerStageInfo::ShowAsPlaceholder() {
  SetLabel(m_pName, app::Localize(kv::kvString(u"MSG_FAKE_GAMENAME")));
  SetLabel(m_pType, GetGameTypeText(kPlaceholderGameType));
  const std::vector<ScenarioEntry> scenarios = CollectMultiplayerScenarios(kPlaceholderGameType);
  const kv::kvString last = UIMultiplayer_HostPage::getLastScenario();
  kv::kvString caption;
  for (const ScenarioEntry& scenario : scenarios)
    if (scenario.name == last) caption = scenario.caption;
  // The last scenario may belong to another game type and so match no entry here; the first
  // entry's caption then stands in. With no entries at all the map label is set to an empty text.
  if (caption.empty() && !scenarios.empty()) caption = scenarios.front().caption;
  SetLabel(m_pMap, caption);
  SetLabel(m_pPlayers, kv::kvString(u"1 / 2"));
  SetLabel(m_pPing, kv::kvString(u"-"));
}

UIMultiplayerStagesList::UIMultiplayerStagesList(kv::XWin* parent, const kv::kvString& name)
    : kv::XCustomListBox(parent, name) {}

void UIMultiplayerStagesList::onGUICreate() {
  kv::XCustomListBox::onGUICreate();
  Clear();
}

void UIMultiplayerStagesList::Clear() {
  // A row added to an uncreated list creates it, and the creation clears: create first.
  if (!IsCreated()) {
    // onGUICreate calls Clear again, which relies on the base creation having made IsCreated true
    // by then.
    onGUICreate();
    return;
  }
  kv::XCustomListBox::Clear();
  AddPlaceholderItem();
}

UIMultiplayerStageInfo* UIMultiplayerStagesList::GetStage(int32_t index) const {
  return dynamic_cast<UIMultiplayerStageInfo*>(GetItem(index));
}

UIMultiplayerStageInfo* UIMultiplayerStagesList::GetSelectedStage() const { return GetStage(GetSelected()); }

void UIMultiplayerStagesList::RefillKeys(const std::vector<kv::kvString>& keys,
                                         const std::function<UIMultiplayerStageInfo*()>& makeRow) {
  ListRefill refill(*this);
  int32_t index = 0;
  // Leaves index at the first row for a real game: with one placeholder, at 1.
  for (UIMultiplayerStageInfo* row = GetStage(index); row != nullptr && !row->IsServerEntry(); row = GetStage(++index))
    row->Update();
  for (const kv::kvString& key : keys) {
    UIMultiplayerStageInfo* row = GetStage(index);
    if (row == nullptr) {
      row = makeRow();
      // The row joins the list before it gets its key, so if Update refuses the key, GetStage
      // finds the same row for the next one.
      AddItem(row, 0);
    }
    // With one placeholder and keys A, B and C of which B fails, A takes row 1, B is tried on row
    // 2, C reuses row 2, and Finish gets 3.
    if (row->SetKey(key)) ++index;
  }
  refill.Finish(index);
}
