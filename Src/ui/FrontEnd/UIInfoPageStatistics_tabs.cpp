// The statistics page's tabs: a sub page per tab with a table of two unit-class columns ("Killed"
// and "Lost"), in mode 2 a button per tab, the switch between them with fades, and the cells that
// the multiplayer rows share.
#include <algorithm>

#include "app/Localization/Localization.h"
#include "ui/FrontEnd/CampaignStatistics.h"
#include "ui/FrontEnd/UIInfoPageStatistics.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XContainer.h"
#include "zorez/XWin/kvEffect.h"

namespace {

using kv::kvString;

kvString Reference(const char16_t* function) {
  return kvString::Format(u"%s:%s", UIInfoPageStatistics::kScreen, function);
}

// Folds the letters A to Z alone, which is enough for the column names passed in: "Killed" becomes
// "killed", the form handed to StoredTotal.
kvString Lower(const char16_t* text) {
  kvString lower(text);
  for (char16_t& c : lower)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return lower;
}

}  // namespace

// Looks for the tab's page and button by name and makes them when they are missing, so a repeated
// call reuses both and rebuilds just the columns. If a place or storage window is missing, the tab
// is returned with what was set up to then.
UIInfoPageStatistics::Tab UIInfoPageStatistics::CreateSubPage(const char16_t* tabName, const kvString& buttonText,
                                                              bool campaignTotals) {
  Tab tab;
  kv::XWin* place = FindChildByName(kvString(u"SubPagePlace"), false);
  if (place == nullptr) return tab;
  const kvString pageName = kvString::Format(u"SubPage_%s", tabName);
  tab.page = place->FindChildByName(pageName, true);
  if (tab.page == nullptr) {
    auto* page = new kv::XWinLua(place, pageName);
    kv::UICreator::Instance().InitUI(page, Reference(u"InitSubPage"));
    tab.page = page;
  }
  if (m_mode == kModeCampaignMission) {
    kv::XWin* buttons = FindChildByName(kvString(u"buttonsPlace"), false);
    if (buttons == nullptr) return tab;
    const kvString buttonName = kvString::Format(u"btn_%s", tabName);
    auto* button = dynamic_cast<kv::XTextButton*>(buttons->FindChildByName(buttonName, true));
    if (button == nullptr) {
      button = new kv::XTextButton(buttons, buttonName);
      kv::UICreator::Instance().InitUI(button, Reference(u"InitSubPageButton"));
    }
    button->SetText(buttonText);
    tab.button = button;
    // Linked both ways in one map: a click leads from the button's id to its page, and ShowTab
    // goes from the page it leaves back to that page's button.
    m_tabLinks[tab.page->GetId()] = button->GetId();
    m_tabLinks[button->GetId()] = tab.page->GetId();
  }
  auto* columns = dynamic_cast<kv::XContainer*>(tab.page->FindChildByName(kvString(u"columnStorage"), false));
  if (columns == nullptr) return tab;
  columns->RemoveAll();
  const char16_t* title = m_mode == kModeCampaignMission ? u"InitTitleColumnCampaignMission"
                          : m_mode == kModeCampaign      ? u"InitTitleColumnCampaign"
                                                         : u"InitTitleColumnSingle";
  kv::UICreator::Instance().InitUI(new kv::XContainer(columns, kvString()), Reference(title));
  AddUnitClassColumn(*columns, u"Killed", campaignTotals);
  AddUnitClassColumn(*columns, u"Lost", campaignTotals);
  return tab;
}

void UIInfoPageStatistics::AddUnitClassColumn(kv::XContainer& columns, const char16_t* columnName,
                                              bool campaignTotals) {
  auto* column = new kv::XContainer(&columns, kvString());
  const char16_t* setUp = m_mode == kModeCampaign               ? u"InitCombatantColumnCampaign"
                          : m_mode == kModeCampaignMission      ? u"InitCombatantColumnCampaignMission"
                                                                : u"InitCombatantColumnSingle";
  kv::UICreator::Instance().InitUI(column, Reference(setUp));
  if (kv::XWin* cell = column->FindChildByName(kvString(u"TitleCell"), false)) {
    if (kv::XWin* text = cell->FindChildByName(kvString(u"lbText"), false)) {
      // Any name but "Killed" gets the title for losses, so a third kind of column would need its
      // own case here.
      const bool killed = kvString(columnName) == u"Killed";
      SetLabel(text, app::Localize(kvString(killed ? u"OBJECTIVES_COLUMN_TITLE_KILLED" : u"OBJECTIVES_COLUMN_TITLE_LOST"),
                                   false));
      LayOutAgain(text);
    }
  }
  for (int32_t unitClass = 1; unitClass <= kUnitClasses; ++unitClass)
    FillStatCell(*column, GetSide(), columnName, unitClass, campaignTotals, false, false, false);
}

// Serves the tab columns and the multiplayer rows. The side picks the background and, with
// campaignTotals, whose stored totals are added; the count itself comes from m_record, so the
// record must be loaded before the call.
void UIInfoPageStatistics::FillStatCell(kv::XWin& container, const kvString& side, const char16_t* columnName,
                                        int32_t unitClass, bool campaignTotals, bool alternate, bool dark, bool win) {
  kv::XWin* cell = container.FindChildByName(kvString(CellName(unitClass)), false);
  if (cell == nullptr) return;
  const kvString background =
      kvString::FormatUnchecked(u"%s/stat_cell_text_%s.dds", GetResourceDir().c_str(), side.c_str());
  SetSpriteIfExists(*cell, u"bkSprite", background);
  // The alternating shades are set for multiplayer rows alone; the cells of a tab keep what their
  // set-up gave them, while the win sprite is set for both.
  if (alternate) {
    SetVisible(cell->FindChildByName(kvString(u"sprDark"), false), dark);
    SetVisible(cell->FindChildByName(kvString(u"sprLightAdditionalCell"), false), !dark);
  }
  SetVisible(cell->FindChildByName(kvString(u"sprWin"), false), win);

  const kvString column(columnName);
  // A column name without a map and a unit class without an entry both end up as 0, so the cell
  // still gets a number.
  const std::map<int32_t, int32_t>* counts = column == u"Killed"     ? &m_record.killed
                                             : column == u"Lost"     ? &m_record.lost
                                             : column == u"Deployed" ? &m_record.deployed
                                                                     : nullptr;
  int64_t value = 0;
  if (counts != nullptr) {
    const auto it = counts->find(unitClass);
    if (it != counts->end()) value = it->second;
  }
  // Comes on top of the record's own count: 12 in the record and 30 stored show as 42.
  if (campaignTotals) value += campaign::StoredTotal(side, Lower(columnName).c_str(), unitClass);
  if (kv::XWin* text = cell->FindChildByName(kvString(u"lbText"), false)) {
    SetLabel(text, kvString::Format(u"%lld", static_cast<long long>(value)));
    LayOutAgain(text);
  }
}

void UIInfoPageStatistics::BindTabButton(kv::XWin* button) {
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  if (button == nullptr || events == nullptr) return;
  // The ids of bound buttons are kept so that binding the same button again does not register a
  // second listener for its click.
  if (std::find(m_boundButtons.begin(), m_boundButtons.end(), button->GetId()) != m_boundButtons.end()) return;
  m_boundButtons.push_back(button->GetId());
  events->AddListener(kvString::Format(u"%s.%s", button->GetEventerName().c_str(), u"OnClick"), GetEventerId(), this,
                      &UIInfoPageStatistics::OnTabButton, GetEventQueue());
}

// The handler gets no argument, so the clicked button is worked out from the sender of the queue's
// current event; without such an event there is nothing to switch.
void UIInfoPageStatistics::OnTabButton() {
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  const kv::kvEventManager::CurrentEvent* event = events != nullptr ? events->GetCurrentEvent(GetEventQueue()) : nullptr;
  if (event == nullptr) return;
  // The sender is one of this page's tab buttons, found by its eventer id.
  for (const auto& [id, other] : m_tabLinks) {
    kv::XWin* button = FindChildById(id);
    // The keys of m_tabLinks are page ids as well as button ids; comparing with the sender passes
    // over the pages, the other buttons and windows that no longer exist.
    if (button == nullptr || button->GetEventerId() != event->sender) continue;
    ShowTab(FindChildById(other), button);
    return;
  }
}

// Fades the shown page out and the new one in. Asking for the page already shown does nothing, so
// its fade does not start over. A negative m_currentTab means that no tab is shown yet and nothing
// has to fade out.
void UIInfoPageStatistics::ShowTab(kv::XWin* page, kv::XWin* button) {
  if (page == nullptr || page->GetId() == m_currentTab) return;
  if (kv::XWin* current = m_currentTab >= 0 ? FindChildById(m_currentTab) : nullptr) {
    SetFade(current, false);
    const auto link = m_tabLinks.find(m_currentTab);
    // ModifyFlags takes the flags to set and then those to clear: the button of the page being
    // left can be used again, while the new page's button is disabled below.
    if (kv::XWin* previous = link != m_tabLinks.end() ? FindChildById(link->second) : nullptr)
      previous->ModifyFlags(0, kDisabled);
  }
  SetFade(page, true);
  m_currentTab = page->GetId();
  if (button != nullptr) button->ModifyFlags(kDisabled, 0);
}

void UIInfoPageStatistics::SetFade(kv::XWin* window, bool in) {
  if (window == nullptr) return;
  // Needed for fading out as well as in, since a hidden window would show nothing of the change.
  SetVisible(window, true);
  auto* effect = new kv::kvEffect();
  constexpr double kSeconds = 1.0;
  effect->Parse(in ? kvString::Format(u"alpha_begin:0, alpha_end:1, duration:%f, endless:1", kSeconds)
                   : kvString::Format(u"alpha_begin:1, alpha_end:0, duration:%f, endless:1", kSeconds));
  // An effect already on the window is handed to the new one's Start. This has to happen before
  // SetEffect, after which GetEffect would no longer give the old one.
  if (kv::kvEffect* running = window->GetEffect()) {
    effect->Start(running);
  } else {
    effect->Start();
  }
  window->SetEffect(effect);
}
