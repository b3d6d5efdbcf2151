/*
 * Fills the reinforcement panel from the gatherer's purchase options and turns a click into an
 * active order tool. RefreshContent drives it: it hides the buttons, looks each option up through
 * FindButton, which makes a missing one, sets its state and packs the visible ones into the grid.
 * The button's tag is the link between the steps, since creation, hovering, lookup and click all
 * read prototype and kind from it. Run repeats the refresh and ends the lock-out that the order
 * tools start through Lock.
 */
#include "ui/Hud/UIReinforcement.h"

#include <algorithm>
#include <mutex>
#include <string_view>

#include "app/Hooks/AppHooks.h"
#include "logic/Scenario/BuyingInfo.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Prototypes.h"
#include "ui/Gatherers/CombatProperties.h"
#include "ui/Hud/UIReinforcementActions.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XWinMain.h"
#include "zorez/XWin/XWinServices.h"

namespace {

float WallClock() { return kv::XWinServices::Get().GetTimeSeconds(true); }

void SetVisible(kv::XWin& window, bool visible) {
  window.ModifyFlags(visible ? kv::XWin::kVisible : 0u, visible ? 0u : kv::XWin::kVisible);
}

void SetDisabled(kv::XWin& window, bool disabled) {
  window.ModifyFlags(disabled ? kv::XWin::kDisabled : 0u, disabled ? 0u : kv::XWin::kDisabled);
}

// A refresh reached again from within itself (a button's creation may run scripts) returns at once.
bool g_refreshing = false;

}  // namespace

// ---- the button ----

UIReinforcementCompanyCtrl::UIReinforcementCompanyCtrl(kv::XWin* parent, const kv::kvString& name,
                                                       ReinforcementHud& hud)
    : UICountdownButton(parent, name), m_hud(hud) {}

// A type without a kind yields 0, so its button is neither drawn with the company icon nor able to
// start a tool: onButtonClick finds no kind bit to match.
int32_t UIReinforcementCompanyCtrl::KindOf(int32_t reinforcementType) {
  switch (reinforcementType) {
    case logic::RCT_COMPANY:
      return kCompany;
    case logic::RCT_AVIATION:
      return kAirstrike;
    case logic::RCT_ARTILLERY:
      return kArtillery;
    case logic::RCT_PARATROOPERS:
      return kParatroopers;
    default:
      return 0;
  }
}

// Prototype and kind are taken from the tag, so the tag has to be set before creation runs;
// FindButton does so before it calls InitUI.
void UIReinforcementCompanyCtrl::onGUICreate() {
  const logic::CompanyPrototype* prototype = logic::GetCompanyPrototypeByID(static_cast<uint32_t>(GetPrototypeIndex()));
  // The kind picks the picture: a prototype named "abc" uses abc.dds on a company button and
  // abc_ext.dds on a support button.
  const kv::kvString icon = kv::kvString::Format(u"data/GUI/Game/unit_icons/%s%s.dds", prototype->name.c_str(),
                                                 (GetCode() & kCompany) != 0 ? u"" : u"_ext");
  if (ResourceExists(icon)) {
    const kv::kvString sprite = kv::kvString::Format(u"texture: %s, mode: none, src-rect: 0|0|%d|%d", icon.c_str(),
                                                     NormalFace().GetWidth(), NormalFace().GetHeight());
    // The disabled face too: a button out of reach or cooling down still shows what it buys.
    NormalFace().Set(sprite);
    DisabledFace().Set(sprite);
  }
  // The price is read once: a button made before the price changed keeps the old caption.
  if (gatherer::CombatProperties* properties = m_hud.GetCombatPropertiesGatherer()) {
    // RefreshContent already holds this lock when it makes a button. Should creation run within
    // that call, the recursive mutex lets the same thread enter again instead of blocking on
    // itself.
    std::lock_guard<std::recursive_mutex> guard(properties->GetLock());
    SetText(kv::kvString::Format(u"%d", properties->GetNamedCounter(prototype->name)));
  }
  // The button stays hidden until RefreshContent finds its entry on offer, so one made by a mere
  // lookup does not show up in the grid.
  SetVisible(*this, false);
  SetHint(prototype->m_info.description);
  UICountdownButton::onGUICreate();
}

bool UIReinforcementCompanyCtrl::Run() {
  if (!IsVisibleChain()) return false;
  const kv::XWinMain* root = kv::XWinMain::GetRoot();
  if (root == nullptr) return false;
  const kv::XPoint mouse = root->GetMousePos();
  const kv::XRect& r = GetRect();
  // The right and bottom edges are exclusive: with left 100 and right 140 the pointer counts from
  // 97 to 142. Buttons closer together than the margins can both ask in one frame with equal
  // priority.
  if (mouse.x >= r.left - 3 && mouse.x < r.right + 3 && mouse.y >= r.top - 5 && mouse.y < r.bottom + 5)
    m_hud.RequestPrototypeInfo(kInfoPriority, GetPrototypeIndex());
  return false;
}

// ---- the panel ----

namespace {

// GetTool uses a position in this table as the index into m_tools, so both must keep the same
// order and length.
constexpr int32_t kToolKinds[] = {UIReinforcementCompanyCtrl::kCompany, UIReinforcementCompanyCtrl::kAirstrike,
                                  UIReinforcementCompanyCtrl::kArtillery, UIReinforcementCompanyCtrl::kParatroopers};

}  // namespace

UIReinforcement::UIReinforcement(kv::XWin* parent, const kv::kvString& name, ReinforcementHud& hud)
    : kv::XPanel(parent, name), m_hud(hud) {
  // Made in this order, kept in the kind bits' order.
  auto airstrike = std::make_unique<action::Airstrike>();
  auto placement = std::make_unique<action::Placement>();
  auto artillery = std::make_unique<action::ArtillerySupport>();
  auto paratroopers = std::make_unique<action::Paratroopers>();
  airstrike->SetPanel(this);
  placement->SetPanel(this);
  artillery->SetPanel(this);
  paratroopers->SetPanel(this);
  m_tools.push_back(std::move(placement));
  m_tools.push_back(std::move(airstrike));
  m_tools.push_back(std::move(artillery));
  m_tools.push_back(std::move(paratroopers));
  // The owner is asked for once, here, so the HUD must be able to name it by the time it
  // constructs the panel.
  for (auto& tool : m_tools) tool->SetOwner(hud.GetToolOwner());
}

// Defined here because the header only declares ProviderBase, and destroying the unique_ptr
// elements needs the complete type.
UIReinforcement::~UIReinforcement() = default;

action::ProviderBase* UIReinforcement::GetTool(int32_t kind) const {
  for (size_t i = 0; i < std::size(kToolKinds); ++i)
    if (kToolKinds[i] == kind) return m_tools[i].get();
  return nullptr;
}

void UIReinforcement::InitValue(const char* givenKey, const kv::variant& value) {
  // A null key is compared as an empty text, matches no branch and reaches the base class as the
  // null it was.
  const std::string_view key(givenKey != nullptr ? givenKey : "");
  if (key == "cell_x") {
    m_cellWidth = std::clamp(value.AsInt(), 0, 100);
  } else if (key == "cell_y") {
    m_cellHeight = std::clamp(value.AsInt(), 0, 100);
  } else if (key == "column_count") {
    // The lower bound of 1 matters: RefreshContent divides by the column count, so a script's 0
    // has to become 1.
    m_columns = std::clamp(value.AsInt(), 1, 10);
  } else if (key == "shop_mode") {
    // FindButton applies this filter only when it is about to make a button; buttons that exist
    // already are still found after a change.
    m_supportShop = value.AsString() != u"companies";
  } else if (key == "slot_sprite") {
    m_slot.Set(value.AsString());
  } else {
    kv::XPanel::InitValue(givenKey, value);
  }
}

void UIReinforcement::onGUICreate() {
  kv::XPanel::onGUICreate();
  m_slot.Invalidate();
  m_lastRefresh = WallClock();
  RefreshContent();
}

bool UIReinforcement::Run() {
  const float now = WallClock();
  // The stamp is set to the present time rather than advanced by one period, so a long pause leads
  // to one refresh and not to a series of them.
  if (now - m_lastRefresh > kRefreshSeconds) {
    m_lastRefresh = now;
    RefreshContent();
  }
  if (m_locked && now - m_lockTime > kLockSeconds) {
    SetDisabled(*this, false);
    m_locked = false;
    m_lockTime = 0.0f;
  }
  return kv::XPanel::Run();
}

// Calling it again during a lock-out starts the period anew, because Run measures from the latest
// m_lockTime.
void UIReinforcement::Lock() {
  SetDisabled(*this, true);
  m_locked = true;
  m_lockTime = WallClock();
}

// Existing children are matched by index and free bit before any other test. The action tools'
// MarkButton comes through here as well, so marking can also make a button.
UIReinforcementCompanyCtrl* UIReinforcement::FindButton(int32_t prototype, bool free) {
  for (kv::XWin* child : GetChildren()) {
    auto* button = dynamic_cast<UIReinforcementCompanyCtrl*>(child);
    if (button != nullptr && button->GetPrototypeIndex() == prototype && button->IsFree() == free) return button;
  }
  // An index the tag cannot hold names no prototype of the store.
  if (prototype < 0 || prototype > UIReinforcementCompanyCtrl::kIndexMask) return nullptr;
  const logic::CompanyPrototype* company = logic::GetCompanyPrototypeByID(static_cast<uint32_t>(prototype));
  const bool isCompany = company->reinf_type == logic::RCT_COMPANY;
  // Equality means the wrong shop: a company in the support shop (true, true) or a support entry
  // in the company shop (false, false).
  if (isCompany == m_supportShop) return nullptr;

  auto* button = new UIReinforcementCompanyCtrl(
      this, kv::kvString::Format(u"ReinfButton%s.%s", free ? u"Free" : u"", company->name.c_str()), m_hud);
  // Set before InitUI, since onGUICreate reads it. The free twin of air strike prototype 5 gets
  // 0x5 | 0x10000000 | 0x20000 = 0x10020005.
  button->SetTag(prototype | (free ? UIReinforcementCompanyCtrl::kFree : 0) |
                 UIReinforcementCompanyCtrl::KindOf(company->reinf_type));
  const char16_t* function = isCompany ? u"UIReinforcementCompanyCtrl"
                             : free    ? u"UIExtReinforcementCompanyCtrl_Free"
                                       : u"UIExtReinforcementCompanyCtrl";
  kv::UICreator::Instance().InitUI(button, kv::kvString::Format(u"%s:%s", kScript, function));
  if (kv::kvEventManager* events = kv::kvEventManager::Instance()) {
    events->AddListener(kv::kvString::Format(u"%s.%s", button->GetEventerName().c_str(), u"OnClick"), GetEventerId(),
                        this, &UIReinforcement::onButtonClick, GetEventQueue());
  }
  return button;
}

void UIReinforcement::RefreshContent() {
  if (g_refreshing) return;
  // No path between here and the reset at the end returns early. A new return in between would
  // have to clear the flag, or no later refresh would run.
  g_refreshing = true;
  // Everything starts hidden, so an entry that has left the purchase options disappears without
  // being tracked.
  for (kv::XWin* child : GetChildren())
    if (dynamic_cast<UIReinforcementCompanyCtrl*>(child) != nullptr) SetVisible(*child, false);

  if (gatherer::CombatProperties* properties = m_hud.GetCombatPropertiesGatherer()) {
    std::lock_guard<std::recursive_mutex> guard(properties->GetLock());
    if (const gatherer::CombatantData* data = properties->FindCombatant(m_hud.GetCombatantId())) {
      for (const gatherer::PurchaseOption& entry : data->purchaseOptions) {
        UIReinforcementCompanyCtrl* button = FindButton(entry.companyPrototypeIndex, false);
        if (button == nullptr) continue;
        const float cooldown = static_cast<float>(entry.reloadRemaining) * 0.001f;
        // Ready and buyable differ: with reloadRatio 1.0 and canBuy false the button is disabled
        // but shows no countdown.
        const bool ready = entry.canBuy || entry.reloadRatio >= 1.0f;
        SetVisible(*button, entry.available);
        SetDisabled(*button, !entry.canBuy);
        if (ready) {
          button->SetCountdown(0.0f, 1.0f);
        } else if (!button->IsCountingDown()) {
          button->SetCountdown(cooldown, cooldown);
        }
        if (entry.count <= 0) continue;
        UIReinforcementCompanyCtrl* free = FindButton(entry.companyPrototypeIndex, true);
        if (free == nullptr) continue;
        SetVisible(*free, true);
        SetDisabled(*free, false);
        free->SetText(kv::kvString::Format(u"%d", entry.count));
        // The twin depends on the reload alone, not on canBuy. With count 2, canBuy false and
        // ratio 1.0 the paid button is disabled while the free one is enabled and reads "2".
        if (entry.reloadRatio < 1.0f) {
          SetDisabled(*free, true);
          if (!free->IsCountingDown()) free->SetCountdown(cooldown, cooldown);
        } else {
          free->SetCountdown(0.0f, 1.0f);
        }
      }
    }
  }

  int32_t placed = 0;
  for (kv::XWin* child : GetChildren()) {
    if (dynamic_cast<UIReinforcementCompanyCtrl*>(child) == nullptr || !child->HasFlag(kVisible)) continue;
    // Only visible buttons are counted, so hidden ones leave no gaps. With 3 columns the fifth
    // visible button (placed is 4) lands in column 1, row 1.
    const int32_t column = placed % m_columns;
    const int32_t row = placed / m_columns;
    const kv::XRect& r = child->GetRect();
    // Centres the button in its cell: a 50 wide button in column 1 of 60 wide cells goes to 60 + 5
    // = 65.
    child->SetPosition(column * m_cellWidth + ((m_cellWidth - (r.right - r.left)) >> 1),
                       row * m_cellHeight + ((m_cellHeight - (r.bottom - r.top)) >> 1));
    ++placed;
  }
  SetVisible(*this, placed > 0);
  const int32_t complete = placed / m_columns;
  // Rounds up and keeps at least one row: with 3 columns, 6 buttons give 2 rows, 7 give 3 and none
  // gives 1.
  m_rows = complete + ((placed % m_columns) != 0 || complete == 0 ? 1 : 0);
  const kv::XRect& rect = GetRect();
  const int32_t wanted = GetProperty(6) + m_cellHeight * m_rows + GetProperty(7);
  if (wanted != rect.bottom - rect.top) {
    SetSize(rect.right - rect.left, wanted);
    m_sprite.Invalidate();
  }
  g_refreshing = false;
}

void UIReinforcement::onDraw() {
  if (!IsCreated()) onGUICreate();
  if (!m_slot.IsEmpty()) {
    const kv::XRect& rect = GetRect();
    const int32_t left = rect.left + GetProperty(4);
    const int32_t top = rect.top + GetProperty(6);
    const int32_t width = m_slot.GetWidth();
    const int32_t height = m_slot.GetHeight();
    // Slots are drawn for the whole grid, filled or not: 5 buttons in 3 columns get 6 pictures.
    // Each keeps the picture's own size; the cell size only sets the spacing.
    for (int32_t row = 0; row < m_rows; ++row) {
      for (int32_t column = 0; column < m_columns; ++column) {
        const int32_t x = left + column * m_cellWidth;
        const int32_t y = top + row * m_cellHeight;
        m_slot.DrawSimple(GetRenderer(), kv::XRect{x, y, x + width, y + height}, GetColour());
      }
    }
  }
  kv::XPanel::onDraw();
}

void UIReinforcement::onButtonClick() {
  const auto* button = dynamic_cast<const UIReinforcementCompanyCtrl*>(kv::XWin::GetEventSender(GetEventQueue()));
  if (button == nullptr) return;
  const int32_t code = button->GetCode();
  // Undoes the packing of FindButton: 0x10020005 gives prototype 5, flags 0x10000000 and, in the
  // loop below, the air strike tool.
  const int32_t prototype = code & UIReinforcementCompanyCtrl::kIndexMask;
  const int32_t flags = code & UIReinforcementCompanyCtrl::kTopByte;
  for (const int32_t kind : kToolKinds)
    if ((code & kind) != 0) m_hud.ActivateReinforcementTool(*GetTool(kind), prototype, flags);
  const kv::kvGUIRect screen = kv::XWinServices::Get().GetScreenRect();
  m_hud.SetMousePosition((screen.right - screen.left) / 2, (screen.bottom - screen.top) / 2);
}
