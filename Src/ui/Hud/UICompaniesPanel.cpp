/*
 * Draws, lays out and hit-tests the grid of company buttons, with a limit counter and a tool tip.
 * Each button copies its company's record in UpdateFromGatherer and draws from that copy. The
 * panel keeps three results between calls, the captured button draws, the hit boxes and the last
 * arrangement, and reuses each only while its key or epoch is unchanged. A change to what a button
 * shows must therefore be noted as a look change, or old draws may be replayed. Where both
 * gatherer locks are needed, companies is taken before combat properties.
 */
#include "ui/Hud/UICompaniesPanel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "app/Engine/GUI_Renderer.h"
#include "app/Hooks/AppHooks.h"
#include "logic/Units/CompanyPrototype.h"
#include "ui/Hud/UICombatantHuman.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XContainer.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XSkinManager.h"
#include "zorez/XWin/XWinServices.h"
#include "zorez/XWin/kvEffect.h"

namespace {

// Flash start and flash progress must both be read from this clock, since UpdateFlash subtracts
// one from the other.
float WallClock() { return kv::XWinServices::Get().GetTimeSeconds(true); }

void SetVisible(kv::XWin* window, bool visible) {
  if (window != nullptr) window->ModifyFlags(visible ? kv::XWin::kVisible : 0u, visible ? 0u : kv::XWin::kVisible);
}

// Floor division by 2 (the centring in a cell rounds towards minus infinity).
int32_t Half(int32_t value) { return value >= 0 ? value / 2 : -((1 - value) / 2); }

// Padding of a Lua window: left, right, top, bottom.
int32_t Padding(const kv::XWin& window, int32_t side) { return window.GetProperty(4 + side); }

// The panel and its buttons run as plain windows (the HUD makes the hovered button's requests)
// and test hits as windows do: the frame's walk passes the panel by.
[[maybe_unused]] const bool g_plain = kv::XWin::RunsAsWindow<UICompaniesContainer, UICompanyCtrl>() &&
                                      kv::XWin::HitsAsWindow<UICompaniesContainer, UICompanyCtrl>();

}  // namespace

// ---- The panel ----

UICompaniesContainer::UICompaniesContainer(kv::XWin* parent, const kv::kvString& name) : kv::XPanel(parent, name) {
  // The panel itself takes the mouse between its buttons unless its description says otherwise.
  ModifyFlags(0, kTransparent);
}

// Values from the description are clamped on entry. At least one column is needed because
// ArrangeCompanies starts a new row when its column counter, raised from 0, equals m_columns; with
// 0 columns it would never wrap.
void UICompaniesContainer::InitValue(const char* key, const kv::variant& value) {
  if (std::strcmp(key, "cell_x") == 0) {
    m_cellX = std::clamp(value.AsInt(), 0, 100);
  } else if (std::strcmp(key, "cell_y") == 0) {
    m_cellY = std::clamp(value.AsInt(), 0, 100);
  } else if (std::strcmp(key, "column_count") == 0) {
    m_columns = std::clamp(value.AsInt(), 1, 10);
  } else if (std::strcmp(key, "slot_sprite") == 0) {
    m_slot.InitFromLua(value);
  } else {
    kv::XPanel::InitValue(key, value);
  }
}

kv::XWin* UICompaniesContainer::GetLimitPanel() const { return kv::XWin::FindById(m_limitPanel); }
kv::XLabel* UICompaniesContainer::GetLimitLabel() const {
  return dynamic_cast<kv::XLabel*>(kv::XWin::FindById(m_limitLabel));
}

// Looks the limit controls up one inside the other and stores their ids. The first one missing is
// logged and ends the method before the base class's part has run.
void UICompaniesContainer::onGUICreate() {
  const auto missing = [](const char16_t* name) { kv::kvLog::Error(u"UIInit: control not found - %s", name); };
  kv::XWin* panel = FindChildByName(kv::kvString(u"limitPanel"), false);
  if (panel == nullptr) return missing(u"limitPanel");
  m_limitPanel = panel->GetId();
  auto* label = dynamic_cast<kv::XLabel*>(panel->FindChildByName(kv::kvString(u"limitTextLabel"), false));
  if (label == nullptr) return missing(u"limitTextLabel");
  m_limitLabel = label->GetId();
  auto* container = dynamic_cast<kv::XContainer*>(panel->FindChildByName(kv::kvString(u"limitTextContainer"), false));
  if (container == nullptr) return missing(u"limitTextContainer");
  m_limitContainer = container->GetId();
  kv::XWinLua::onGUICreate();
}

void UICompaniesContainer::onDraw() {
  // Stays false unless DrawChildren replays kept draws in this frame.
  m_drewFromList = false;
  if (!m_slot.IsEmpty()) {
    const int32_t width = m_slot.GetWidth();
    const int32_t height = m_slot.GetHeight();
    const int32_t left = m_rect.left + Padding(*this, 0);
    const int32_t top = m_rect.top + Padding(*this, 2);
    // The empty slots are drawn first, so the panel's sprite and the buttons lie over them. m_rows
    // comes from the last arrangement. With cells of 60 by 50, the slot in column 2, row 1 starts
    // 120 right of and 50 below the padded corner.
    for (int32_t c = 0; c < m_columns; ++c) {
      for (int32_t r = 0; r < m_rows; ++r) {
        const int32_t x = left + c * m_cellX;
        const int32_t y = top + r * m_cellY;
        m_slot.DrawSimple(GetRenderer(), kv::kvGUIRect{x, y, x + width, y + height}, 0xFFFFFFFFu);
      }
    }
  }
  // As the sprite's own drawing, with the children drawn here.
  if (!IsCreated()) onGUICreate();
  m_sprite.DrawSimple(GetRenderer(), m_rect, GetColour(), m_angle);
  if (HasFlag(kActive) && HasFlag(kTabStop)) onDrawFocus();
  DrawChildren();
}

// Collects what the kept draws depend on, so that comparing two keys tells whether a replay would
// still look right. Without an owner the countdown and target fields keep their defaults.
UICompaniesContainer::DrawKey UICompaniesContainer::CurrentDrawKey(const kv::kvGUIRenderer* engine) const {
  DrawKey key;
  key.shapeEpoch = kv::XWin::GetShapeEpoch();
  key.lookEpoch = UICompanyCtrl::GetLookEpoch();
  key.scale = kv::kvGUIRenderer::GetScale();
  key.renderer = GetRenderer();
  key.engine = engine;
  if (m_drawOwner != nullptr) {
    UICombatantHuman& owner = const_cast<UICombatantHuman&>(*m_drawOwner);
    key.countdowns = owner.GetGatherers().GetCountdowns().GetVersion();
    const CursorTargetInfo& target = owner.GetCursorTarget();
    // A target whose control is taken counts as none, as in GetIconFrame, so changes among such
    // targets do not force a redraw.
    key.targetCompany = target.m_controlTaken ? -1 : target.m_companyID;
  }
  return key;
}

// Takes one of three ways: replay the kept draws, draw everything plainly when capturing is not
// possible, or draw and capture for the next frames. In all of them the children appear in list
// order, so overlaps look the same.
void UICompaniesContainer::DrawChildren() {
  auto* engine = dynamic_cast<crv::GUI_Renderer*>(kv::XWinServices::Get().GetGUIRenderer());
  // The kept draws are the effect renderer's output: only without effects, into the GUI
  // renderer, and not inside another capture.
  const bool keepable = engine != nullptr && GetRenderer() != nullptr && kv::kvEffect::ActiveCount() == 0 &&
                        engine->GetCapture() == nullptr;
  if (keepable && m_drawsKept && CurrentDrawKey(engine) == m_drawKey) {
    // A step either names a window that is drawn live or, with a null window, a range of captured
    // draws from begin up to but not including end. The window pointers are used only after the
    // key, which includes the shape epoch, has matched.
    for (const DrawStep& step : m_steps) {
      if (step.window != nullptr) {
        step.window->DrawAsChild();
      } else {
        m_draws.Replay(*engine, step.begin, step.end);
      }
    }
    m_drewFromList = true;
    return;
  }
  // Drawn as windows under an effect: the kept draws stay for the frames after it (the key still
  // follows every change).
  if (!keepable) {
    for (kv::XWin* child : GetChildren()) {
      if (child->HasFlag(kVisible)) child->DrawAsChild();
    }
    return;
  }
  // Dropped before anything is rebuilt, so that the early return below leaves no half-made list
  // marked as usable.
  m_drawsKept = false;
  // Drawn as windows, the buttons' draws captured on the way. The key is taken first: a change
  // made meanwhile (the logic thread's countdowns) makes the next frame draw again.
  m_draws.Clear();
  m_steps.clear();
  m_drawOwner = nullptr;
  // The first button with an owner decides whose countdowns and cursor target the key follows.
  // This has to be settled before the key is taken, because CurrentDrawKey reads m_drawOwner.
  for (const kv::XWin* child : GetChildren()) {
    if (const UICompanyCtrl* button = AsCompanyButton(child); button != nullptr && button->GetOwner() != nullptr) {
      m_drawOwner = button->GetOwner();
      break;
    }
  }
  const DrawKey key = CurrentDrawKey(engine);
  // A button keeps its draws when they depend on nothing but what the key and its look follow:
  // no flash running (the wall clock), no effect and no windows of its own.
  const auto plain = [this](const kv::XWin& child, const UICompanyCtrl* button) {
    // A button of another HUD is not captured, since the key would miss changes of that HUD's
    // countdowns and target.
    return button != nullptr && button->GetOwner() == m_drawOwner && !child.HasFlag(kHasEffect) &&
           child.GetChildren().empty();
  };
  // While a flash runs, the next frame draws the buttons again: nothing would be given again of
  // what a capture kept now (a draw changes no colour but its own button's).
  for (kv::XWin* child : GetChildren()) {
    const UICompanyCtrl* button = AsCompanyButton(child);
    // One visible flashing button is enough to draw all the children without capturing;
    // m_drawsKept stays false, so the next frame comes here again.
    if (child->HasFlag(kVisible) && plain(*child, button) && button->GetColour() != UICompanyCtrl::kWhite) {
      for (kv::XWin* shown : GetChildren()) {
        if (shown->HasFlag(kVisible)) shown->DrawAsChild();
      }
      m_drawKey = key;
      return;
    }
  }
  bool kept = true;
  bool capturing = false;
  const auto endRun = [&] {
    // Safe to call with no run open, as happens at the start, between two live windows and at the
    // end. Otherwise it stops the capture and closes the last step's range.
    if (!capturing) return;
    engine->SetCapture(nullptr);
    capturing = false;
    m_steps.back().end = static_cast<uint32_t>(m_draws.Size());
  };
  // Neighbouring buttons share one run. For button A, button B, window X, button C the steps are
  // the draws of A and B, then X live, then the draws of C.
  for (kv::XWin* child : GetChildren()) {
    if (!child->HasFlag(kVisible)) continue;
    const UICompanyCtrl* button = AsCompanyButton(child);
    if (!plain(*child, button)) {
      // The run must end before the window draws, or its output would be captured with the
      // buttons' and then be replayed as well as drawn live.
      endRun();
      m_steps.push_back(DrawStep{child, 0, 0});
      child->DrawAsChild();
      continue;
    }
    if (button->GetColour() != UICompanyCtrl::kWhite) kept = false;
    if (!capturing) {
      // The end is a placeholder until endRun fills it in.
      m_steps.push_back(DrawStep{nullptr, static_cast<uint32_t>(m_draws.Size()), 0});
      engine->SetCapture(&m_draws);
      capturing = true;
    }
    child->DrawAsChild();
  }
  endRun();
  // A draw may have changed a look (a first layout, a flash ending): the next frame draws again.
  m_drawsKept = kept && CurrentDrawKey(engine) == key;
  m_drawKey = key;
}

// Finds the window under a point from a list of boxes, rebuilt only when the hit epoch has moved.
// The list runs from the last child to the first, so the child drawn on top answers first.
kv::XWin* UICompaniesContainer::HitTest(kv::XPoint point) {
  if (!HasFlag(kVisible) || HasFlag(kDisabled)) return nullptr;
  if (!m_hitBoxesMade || m_hitEpoch != kv::XWin::GetHitEpoch()) {
    // The children a window's test would try, last first; a hidden one answers nothing.
    m_hitBoxes.clear();
    for (auto it = GetChildren().rbegin(); it != GetChildren().rend(); ++it) {
      kv::XWin* child = *it;
      if (!child->HasFlag(kVisible)) continue;
      // A company button without children is tested by its rectangle alone. Anything else is asked
      // through its own HitTest, which may return a window deeper inside it.
      const bool button = AsCompanyButton(child) != nullptr && child->GetChildren().empty();
      // Such a button can never be hit, so it is left out and the point falls through to what lies
      // below.
      if (button && (child->HasFlag(kDisabled) || child->HasFlag(kTransparent))) continue;
      m_hitBoxes.push_back(HitBox{child->GetRect(), child, button});
    }
    m_hitEpoch = kv::XWin::GetHitEpoch();
    m_hitBoxesMade = true;
  }
  for (const HitBox& box : m_hitBoxes) {
    if (box.button) {
      const kv::XRect& r = box.rect;
      // Left and top belong to the button, right and bottom do not, so buttons that touch never
      // both claim a point: a button from 0 to 60 covers x from 0 to 59.
      if (r.left <= point.x && point.x < r.right && r.top <= point.y && point.y < r.bottom) return box.window;
    } else if (kv::XWin* hit = box.window->HitTest(point)) {
      return hit;
    }
  }
  // Reached only when no child was hit. A transparent panel lets the point pass.
  if (!HasFlag(kTransparent) && ContainsPoint(point)) return this;
  return nullptr;
}

// Starts from the panel's own rectangle, so the result is never smaller than that, and widens it
// by the visible children. With a panel ending at 100 and a shown child ending at 120, the right
// edge is 120; a hidden child changes nothing.
kv::XRect UICompaniesContainer::GetBoundingRect(const kv::XRect* start) const {
  kv::XRect box = m_rect;
  const auto unite = [&box](const kv::XRect& other) {
    box.left = std::min(box.left, other.left);
    box.top = std::min(box.top, other.top);
    box.right = std::max(box.right, other.right);
    box.bottom = std::max(box.bottom, other.bottom);
  };
  if (start != nullptr) unite(*start);
  for (const kv::XWin* child : GetChildren()) {
    if (child->HasFlag(kVisible)) unite(child->GetBoundingRect(nullptr));
  }
  return box;
}

// Tells ArrangeCompanies that a button may be left alone. False does not mean that it is
// misplaced, only that the full show, measure and move path has to be taken.
bool UICompaniesContainer::InCell(const kv::XWin& button, const kv::XRect& client, int32_t column, int32_t row) const {
  // A company button without windows of its own measures as its rectangle; with no move watcher
  // in it and in the panel (whose class acts on no moves) a move by nothing returns at once.
  if (AsCompanyButton(&button) == nullptr || button.GetParent() != this || !button.HasFlag(kVisible) ||
      !button.GetChildren().empty() || button.WatchesMoves())
    return false;
  const kv::XRect& r = button.GetRect();
  // Half of the spare room goes on each side. In a cell 60 wide a button of 50 sits 5 in, and one
  // of 65 gives Half(-5) = -3 and so starts 3 left of the cell.
  return r.left == client.left + column * m_cellX + Half(m_cellX - (r.right - r.left)) &&
         r.top == client.top + row * m_cellY + Half(m_cellY - (r.bottom - r.top));
}

// Shows the buttons of the HUD's combatant, hides the rest, places the shown ones row by row and
// fits the panel's height to them. It returns early if nothing in the key has changed since the
// last arrangement.
void UICompaniesContainer::ArrangeCompanies(UICombatantHuman& hud) {
  if (!IsCreated()) return;
  UICombatantHuman::BaseGatherers_t& gatherers = hud.GetGatherers();
  gatherer::CompaniesBase& companies = gatherers.GetCompanies();
  gatherer::CombatProperties& properties = gatherers.GetCombatProperties();
  // Both locks are held to the end, because the records looked up below belong to the gatherer.
  // UpdateLimit takes them in the same order; taking them the other way round in one place could
  // deadlock two threads.
  std::lock_guard<std::recursive_mutex> companiesLock(companies.GetLock());
  std::lock_guard<std::recursive_mutex> propertiesLock(properties.GetLock());
  // With no data for the combatant the previous arrangement is left standing.
  if (properties.FindCombatant(hud.GetCombatantId()) == nullptr) return;
  const auto& buttons = hud.GetCompanyButtons();
  if (buttons.empty()) SetVisible(GetLimitPanel(), false);
  const kv::XRect client = GetClientRect();
  // Holds the inputs of the arrangement: the roster, the windows, the combatant, the client area,
  // the cell size, the columns and the vertical padding. A new value that affects placing has to
  // be added here, or changing it would have no effect until something else changed.
  ArrangeKey key{&companies, companies.GetRosterVersion(), kv::XWin::GetHitEpoch(), kv::XWin::GetDeaths(),
                 buttons.size(), hud.GetCombatantId(), client, m_cellX, m_cellY, m_columns, Padding(*this, 2),
                 Padding(*this, 3)};
  // A button starts watching moves only as it is linked, moved or its parent's client rectangle
  // changes, which the hit epoch and the client rectangle follow.
  if (key == m_arranged) return;
  int32_t column = 0;
  int32_t row = 0;
  // The buttons come in company order.
  gatherer::CompaniesBase::Finder records(companies);
  // Only a shown button advances the cell, so hidden ones leave no gaps.
  hud.ForEachCompanyButton([&](int32_t company, kv::XWin& shownButton) {
    kv::XWin* button = &shownButton;
    // Shown or hidden once: a button hidden and shown again would count as a change of the
    // windows shown.
    const gatherer::CompanyInfo* record = records.Find(company, false);
    // A company that has no record, or whose record names another combatant, gets its button
    // hidden.
    const bool shown = record != nullptr && record->combatantID == hud.GetCombatantId();
    const auto next = [&] {
      // With 3 columns, the fourth shown button lands in column 0 of row 1.
      if (++column == m_columns) {
        column = 0;
        ++row;
      }
    };
    if (shown && InCell(*button, client, column, row)) return next();
    SetVisible(button, shown);
    if (!shown) return;
    // Measured after the button has been made visible and by its bounding box, so that child
    // windows reaching beyond the button are centred with it.
    const kv::XRect box = button->GetBoundingRect(nullptr);
    const int32_t w = box.right - box.left;
    const int32_t h = box.bottom - box.top;
    button->MoveTo(client.left + column * m_cellX + Half(m_cellX - w), client.top + row * m_cellY + Half(m_cellY - h));
    next();
  });
  // A row that was just filled has already moved the counter on. With 3 columns, 6 buttons end at
  // column 0, row 2 and make 2 rows; 7 end at column 1, row 2 and make 3. With no button the panel
  // still keeps 1 row.
  const int32_t rows = column == 0 && row > 0 ? row : row + 1;
  // With padding of 4 above and below and 3 rows of 50, the wanted height is 158.
  const int32_t wanted = Padding(*this, 2) + rows * m_cellY + Padding(*this, 3);
  if (wanted != m_rect.bottom - m_rect.top) {
    SetSize(m_rect.right - m_rect.left, wanted);
    // The sprite class's version is called by name, so this class's own override does not look the
    // limit controls up again.
    kv::XSprite::onGUICreate();
  }
  // Read by onDraw for the grid of slots.
  m_rows = rows;
  // As the arrangement left the windows (a button may have been made or gone meanwhile).
  key.hitEpoch = kv::XWin::GetHitEpoch();
  // Without reading these again, the moves made above would look like an outside change, and the
  // next call would arrange everything once more.
  key.deaths = kv::XWin::GetDeaths();
  key.client = GetClientRect();
  key.buttons = buttons.size();
  m_arranged = key;
}

// Shows the company count against the limit once the count comes near it. If the combatant's data
// is missing, the counter stays as it was.
void UICompaniesContainer::UpdateLimit(UICombatantHuman& hud) {
  UICombatantHuman::BaseGatherers_t& gatherers = hud.GetGatherers();
  gatherer::CompaniesBase& companies = gatherers.GetCompanies();
  gatherer::CombatProperties& properties = gatherers.GetCombatProperties();
  std::lock_guard<std::recursive_mutex> companiesLock(companies.GetLock());
  std::lock_guard<std::recursive_mutex> propertiesLock(properties.GetLock());
  const gatherer::CombatantData* data = properties.FindCombatant(hud.GetCombatantId());
  if (data == nullptr) return;
  const int32_t limit = data->companyLimit;
  // Companies still being purchased count towards the limit along with those on the field.
  const int32_t count = data->companiesInPurchase + data->companiesOnField;
  kv::XWin* panel = GetLimitPanel();
  // A limit of -1 means that there is none. Otherwise the counter appears when fewer than 8 places
  // are left: with a limit of 20 that is from 13 companies on. A limit below 8 makes the threshold
  // 0, so with a limit of 5 the first company shows it.
  if (limit == -1) {
    SetVisible(panel, false);
  } else if (m_limitShown || count > limit - std::min(limit, 8)) {
    // Remembered, so the counter does not vanish again when companies are lost.
    m_limitShown = true;
    SetVisible(panel, true);
  }
  // A hidden counter needs neither layout nor text.
  if (panel == nullptr || !panel->HasFlag(kVisible)) return;
  if (auto* container = dynamic_cast<kv::XContainer*>(kv::XWin::FindById(m_limitContainer))) container->Arrange();
  if (kv::XLabel* label = GetLimitLabel()) label->SetText(kv::kvString::Format(u"%d/%d", count, limit));
}

// ---- A company button ----

UICompanyCtrl::UICompanyCtrl(kv::XWin* parent, UICombatantHuman* owner, int32_t companyId)
    : kv::XWinLua(parent, kv::kvString::Format(u"Company.%d", companyId)), m_companyId(companyId), m_owner(owner) {
  m_clickEvent = RegisterEvent(kv::kvString(u"OnClick"));
  m_removeSelectionEvent = RegisterEvent(kv::kvString(u"RemoveSelection"));
  kv::UICreator::Instance().InitUI(this, kv::kvString(kInitFunction), !kv::UICreator::Instance().IsMainThread());
}

// Takes the button's own keys and hands the rest to the base class. The look change is noted for
// either kind, since a base value may also alter what is drawn.
void UICompanyCtrl::InitValue(const char* key, const kv::variant& value) {
  if (std::strcmp(key, "health_sprite") == 0) {
    m_health.Set(value.AsString());
  } else if (std::strcmp(key, "transport_sprite") == 0) {
    m_transport.Set(value.AsString());
  } else if (std::strcmp(key, "cover_sprite") == 0) {
    m_cover.Set(value.AsString());
  } else if (std::strcmp(key, "order_sprite") == 0) {
    m_order.Set(value.AsString());
  } else if (std::strcmp(key, "offsetX") == 0) {
    m_pipsX = value.AsInt();
  } else if (std::strcmp(key, "offsetY") == 0) {
    m_pipsY = value.AsInt();
  } else if (std::strcmp(key, "sizeOnePoint") == 0) {
    m_pipSize = value.AsInt();
  } else {
    kv::XWinLua::InitValue(key, value);
  }
  NoteLookChange();
}

void UICompanyCtrl::Offset(int32_t dx, int32_t dy) {
  // Copied before the base class changes m_rect, so that NoteIfMoved can compare the old rectangle
  // with the new one.
  const kv::XRect before = m_rect;
  kv::XWinLua::Offset(dx, dy);
  NoteIfMoved(before);
}

void UICompanyCtrl::SetSize(int32_t width, int32_t height) {
  const kv::XRect before = m_rect;
  kv::XWinLua::SetSize(width, height);
  NoteIfMoved(before);
}

void UICompanyCtrl::Refresh() {
  kv::XWinLua::Refresh();
  NoteLookChange();
}

// The button's own two events are answered from the ids stored by the constructor; other names go
// to the base class.
int32_t UICompanyCtrl::GetEventId(const kv::kvString& eventName) const {
  if (eventName == u"OnClick") return m_clickEvent;
  if (eventName == u"RemoveSelection") return m_removeSelectionEvent;
  return kv::XWinLua::GetEventId(eventName);
}

void UICompanyCtrl::onGUICreate() {
  kv::XWinLua::onGUICreate();
  m_countdown.Set(kv::kvString::Format(u"texture: %s, mode: none", kCountdownSprite));
  // Laid out at the button's full size, because onDraw cuts a part of this sprite that is measured
  // in button pixels.
  m_countdown.Layout(GetRenderer(), m_rect.right - m_rect.left, m_rect.bottom - m_rect.top);
  NoteLookChange();
}

int32_t UICompanyCtrl::onLeftButtonDown(kv::XPoint /*point*/) {
  SetStateNoting(GetState() | kPressedBit);
  return 0;
}

int32_t UICompanyCtrl::onLeftButtonUp(kv::XPoint /*point*/) {
  // The pressed state is cleared before the event goes out, so a listener that runs during the
  // send already sees the button released.
  SetStateNoting(GetState() & ~kPressedBit);
  SendSync(m_clickEvent);
  return 0;
}

int32_t UICompanyCtrl::onMouseIn() {
  SetStateNoting(GetState() | kMouseOverBit);
  if (m_owner != nullptr) m_owner->NoteHoveredButton(GetId(), true);
  return 0;
}

int32_t UICompanyCtrl::onMouseOut() {
  // The pressed bit goes too, so a button left with the mouse held down does not stay drawn as
  // pressed.
  SetStateNoting(GetState() & ~(kMouseOverBit | kPressedBit));
  if (m_owner != nullptr) m_owner->NoteHoveredButton(GetId(), false);
  return 0;
}

void UICompanyCtrl::SendSync(int32_t eventId) {
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  // -1 is the id of an event that was not registered; nothing is sent for it.
  if (events == nullptr || eventId == -1) return;
  // The HUD listens on its own queue; the button sends on it at once.
  const int32_t queue = m_owner != nullptr ? m_owner->GetEventQueue() : GetEventQueue();
  events->SendEvent(eventId, GetEventerId(), nullptr, 0, queue);
}

void UICompanyCtrl::UpdateFromGatherer() {
  if (m_owner == nullptr) {
    UpdateFromGatherer(nullptr);
    return;
  }
  gatherer::CompaniesBase& companies = m_owner->GetGatherers().GetCompanies();
  // Held across the whole update, because Find hands out a pointer to a record of the gatherer and
  // the call below reads through it.
  std::lock_guard<std::recursive_mutex> guard(companies.GetLock());
  UpdateFromGatherer(companies.Find(m_companyId, false));
}

// Copies the record's values into the button, starts the flash on a loss of health and builds the
// icon on the first update that has a record. The caller must keep the record valid for the
// duration of the call.
void UICompanyCtrl::UpdateFromGatherer(const gatherer::CompanyInfo* record) {
  // Comes before the check of the record, so a selected button hidden because its company is gone
  // still asks to be removed from the selection.
  if (m_selected && !HasFlag(kVisible)) SendSync(m_removeSelectionEvent);
  // Without a record the last known values stay and go on being drawn.
  if (m_owner == nullptr || record == nullptr) return;
  // Only a change of what the button draws counts as one of its look.
  if (record->greenPips != m_pips[0] || record->yellowPips != m_pips[1] || record->redPips != m_pips[2] ||
      record->emptyPips != m_pips[3] || record->busy != m_busy ||
      ((record->flags & gatherer::CompanyInfo::kFlagAboard) != 0) != m_aboard ||
      ((record->flags & gatherer::CompanyInfo::kFlagInFortification) != 0) != m_fortified ||
      (record->healthRatio < m_healthRatio && GetColour() == kWhite) || m_icon.IsEmpty())
    NoteLookChange();
  // Stored only after the comparison above, which needs the previous values.
  m_pips[0] = record->greenPips;
  m_pips[1] = record->yellowPips;
  m_pips[2] = record->redPips;
  m_pips[3] = record->emptyPips;
  // A flash starts only from white, so further losses during a fade do not restart it. This has to
  // come before m_healthRatio is overwritten below, or no drop would be noticed.
  if (record->healthRatio < m_healthRatio && GetColour() == kWhite) {
    m_flashStart = WallClock();
    SetColour(kRed);
  }
  const logic::CompanyPrototype* prototype = record->companyPrototype;
  m_prototypeId = prototype != nullptr ? prototype->prototypeID : -1;
  m_healthRatio = record->healthRatio;
  m_aboard = (record->flags & gatherer::CompanyInfo::kFlagAboard) != 0;
  m_busy = record->busy;
  m_fortified = (record->flags & gatherer::CompanyInfo::kFlagInFortification) != 0;
  // What follows prepares the icon and the pips, and is skipped once the icon exists.
  if (!m_icon.IsEmpty()) return;
  const int32_t w = m_rect.right - m_rect.left;
  const int32_t h = m_rect.bottom - m_rect.top;
  // An upgraded company keeps its base company's icon.
  const kv::kvString iconName =
      prototype == nullptr ? kv::kvString() : (prototype->m_baseName.empty() ? prototype->name : prototype->m_baseName);
  m_iconPath = kv::kvString::Format(u"data/GUI/Game/unit_icons/%s.dds", iconName.c_str());
  // Used when the company has no name to build a path from, or when there is no picture at that
  // path.
  if (iconName.empty() || !ResourceExists(m_iconPath)) m_iconPath = kv::kvString(kUnknownIcon);
  // The picture holds three frames side by side, each as large as the button. For a button of 60
  // by 40 the source is 0|0|180|40, and the frames start at 0, 60 and 120.
  m_icon.Set(kv::kvString::Format(u"texture: %s, mode: none, src-rect: 0|0|%d|%d", m_iconPath.c_str(), 3 * w, h));
  m_icon.Layout(GetRenderer(), 3 * w, h);
  // Laid out at its own size, not the button's, because onDraw cuts single pips out of it by
  // pixel.
  m_health.Layout(GetRenderer(), m_health.GetWidth(), m_health.GetHeight());
}

// Picks the frame of the icon strip: 2 when selected, 1 when highlighted, otherwise 0. Selection
// is tested first, so a selected button does not change under the mouse. The highlight also
// appears when the HUD's cursor target is this company and its control is not taken.
int32_t UICompanyCtrl::GetIconFrame() const {
  if (m_selected) return 2;
  if ((GetState() & kMouseOverBit) != 0) return 1;
  if (m_owner != nullptr) {
    const CursorTargetInfo& target = m_owner->GetCursorTarget();
    if (target.m_companyID == m_companyId && !target.m_controlTaken) return 1;
  }
  return 0;
}

int32_t UICompanyCtrl::OverlayWidth(float fraction, int32_t width) {
  // Rounds to the nearest pixel, halves upwards: a fraction of 0.5 of 61 pixels is 30.5 and gives
  // 31.
  return static_cast<int32_t>(std::floor(fraction * static_cast<float>(width) + 0.5f));
}

void UICompanyCtrl::UpdateFlash(float now) {
  if (GetColour() == kWhite) return;
  // The time is kept from going below 0, since converting a negative float to an unsigned integer
  // is undefined.
  const float elapsed = std::max(now - m_flashStart, 0.0f) * kFlashRate;
  // The cap ends the fade exactly at 255, however late the draw comes.
  const uint32_t t = elapsed >= 255.0f ? 255u : static_cast<uint32_t>(elapsed);
  NoteLookChange();
  // Multiplying by 257 puts t in both low bytes, and the unsigned subtraction wraps to fill the
  // upper two. So t = 0 gives 0xFFFF0000, t = 128 gives 0xFFFF8080 and t = 255 gives 0xFFFFFFFF,
  // which is white and ends the fade.
  SetColour(t * 257u - 0x10000u);
}

// Draws from back to front: the base window, the icon, the countdown, the transport or cover mark,
// the order mark and the pips. Only the copied values are used here, except for the countdown and
// the cursor target, which are asked from the HUD.
void UICompanyCtrl::onDraw() {
  if (!IsCreated()) onGUICreate();
  kv::XWinLua::onDraw();
  kv::kvGUIRenderer* renderer = GetRenderer();
  const kv::XRect& r = m_rect;
  const int32_t w = r.right - r.left;
  const int32_t h = r.bottom - r.top;
  // Read once, so that the icon and the marks share one colour; the fade moves on only after
  // everything is drawn.
  const uint32_t tint = GetColour();
  const int32_t frame = GetIconFrame();
  // Frame 2 of a button 60 wide is cut from x 120 to 180.
  const kv::kvGUIRect iconSource{frame * w, 0, frame * w + w, h};
  m_icon.Draw(renderer, &iconSource, r, tint, false, 0.0f);

  const float fraction = m_owner != nullptr ? m_owner->GetGatherers().GetCountdowns().GetRemainingFraction(m_companyId, 1) : 0.0f;
  if (fraction > 0.0f) {
    // Source and target get the same width, so the overlay is cropped and not squeezed. With a
    // quarter of the time left, a button 60 wide shows the first 15 pixels.
    const int32_t u = OverlayWidth(fraction, w);
    const kv::kvGUIRect source{0, 0, u, h};
    m_countdown.Draw(renderer, &source, kv::kvGUIRect{r.left, r.top, r.left + u, r.bottom}, kWhite, false, 0.0f);
  }

  // Only one of the two marks is drawn; being aboard takes precedence over being in a
  // fortification.
  if (m_aboard) {
    m_transport.DrawSimple(renderer, r, tint);
  } else if (m_fortified) {
    m_cover.DrawSimple(renderer, r, tint);
  }
  if (m_busy) m_order.DrawSimple(renderer, r, tint);

  const int32_t s = m_pipSize;
  int32_t x = 0;
  // Row k of the pip sprite holds one kind, and n pips are cut from it in one piece. With pips of
  // 6 pixels and counts of 3, 1, 0 and 2, the kinds cover 0 to 18, 18 to 24, nothing, and 24 to
  // 36. An empty kind does not advance x, so no gap appears.
  for (int32_t k = 0; k < 4; ++k) {
    const int32_t n = m_pips[k];
    if (n <= 0 || s <= 0) continue;
    const kv::kvGUIRect source{0, k * s, n * s, k * s + s};
    const int32_t left = r.left + m_pipsX + x;
    const int32_t top = r.top + m_pipsY;
    m_health.Draw(renderer, &source, kv::kvGUIRect{left, top, left + n * s, top + s}, kWhite, false, 0.0f);
    x += n * s;
  }
  // A white button has no fade to move on: the clock is read only while one runs.
  if (tint != kWhite) UpdateFlash(WallClock());
}

// ---- The tool tip ----

UICompanyToolTip::UICompanyToolTip(kv::XWin* owner, const kv::kvString& name) : kv::XPanel(owner, name) {
  // On another thread the description is not loaded here. SetContent copes with labels that are
  // not bound and just stores its texts.
  if (kv::UICreator::Instance().IsMainThread()) kv::UICreator::Instance().InitUI(this, kv::kvString(kInitFunction));
}

void UICompanyToolTip::onGUICreate() {
  kv::XSprite::onGUICreate();
  // The padding is read from the skin before the labels are looked up, so it is set even if one of
  // them is missing.
  m_padding = kv::XSkinManager::Lookup("app_hint_padding").AsInt();
  auto* text = dynamic_cast<kv::XLabel*>(FindChildByName(kv::kvString(u"lbText"), false));
  if (text == nullptr) return kv::kvLog::Error(u"UIInit: control not found - %s", u"lbText");
  m_text = text->GetId();
  auto* name = dynamic_cast<kv::XLabel*>(FindChildByName(kv::kvString(u"lbPlayerName"), false));
  if (name == nullptr) return kv::kvLog::Error(u"UIInit: control not found - %s", u"lbPlayerName");
  m_name = name->GetId();
}

void UICompanyToolTip::SetContent(const kv::kvString& nickname, const kv::kvString& hint) {
  // Stored before the labels are checked, so the content is remembered even when it cannot be
  // shown.
  m_nickname = nickname;
  m_hint = hint;
  auto* text = dynamic_cast<kv::XLabel*>(kv::XWin::FindById(m_text));
  auto* name = dynamic_cast<kv::XLabel*>(kv::XWin::FindById(m_name));
  if (text == nullptr || name == nullptr) return;
  // The texts go in before the labels are measured, so that the tip is sized for the new content.
  name->SetText(nickname);
  text->SetText(hint);
  const kv::XRect& t = text->GetRect();
  const kv::XRect& n = name->GetRect();
  const int32_t tw = t.right - t.left;
  const int32_t th = t.bottom - t.top;
  const int32_t nw = n.right - n.left;
  const int32_t nh = n.bottom - n.top;
  // The name sits above the hint, so widths take the larger value and heights add up. A name of 80
  // by 14 and a hint of 120 by 30 with a padding of 5 give 130 by 54.
  SetSize(std::max(tw, nw) + 2 * m_padding, th + nh + 2 * m_padding);
  // Taken after the resize, so that the labels are placed in the client area of the new size.
  const kv::XRect client = GetClientRect();
  name->MoveTo(client.left + m_padding, client.top + m_padding);
  text->MoveTo(client.left + m_padding, client.top + nh + m_padding);
}
