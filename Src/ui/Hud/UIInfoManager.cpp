/*
 * Chooses what the HUD's information area shows and keeps its unit panel, resource counters,
 * alerts and fortification highlight up to date. During a frame, callers make requests with a
 * priority; the manager keeps the winning element in m_current, ShowHide switches the elements
 * over, and EndFrame moves the winner to m_previous and clears the way for the next frame. The
 * unit panel only receives the requested prototype there: its own Run later places it, fills it in
 * and hides it from the mouse. Controls are held by window id and looked up at each use, so one
 * that is gone is found as null and skipped.
 */
#include "ui/Hud/UIInfoManager.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "app/Hooks/AppHooks.h"
#include "dsp/Commands/BaseController.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/MapEntityData.h"
#include "logic/Scenario/ScEvent.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Prototypes.h"
#include "ui/Gatherers/CursorTargetInfo.h"
#include "ui/Hud/UIAlertButton.h"
#include "ui/Hud/UICombat.h"
#include "ui/Hud/UICombatantHuman.h"
#include "ui/Hud/UIResourcesCounter.h"
#include "ui/Screens/InterfaceConsoleVariables.h"
#include "ui/Screens/UISlider.h"
#include "zorez/Log/kvLog.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XContainer.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XWinMain.h"

namespace {

void Missing(const char16_t* name) { kv::kvLog::Error(u"UIInit: control not found - %s", name); }

// A null window is ignored, so callers can pass the result of a lookup by id directly.
void SetVisible(kv::XWin* window, bool visible) {
  if (window != nullptr) window->ModifyFlags(visible ? kv::XWin::kVisible : 0u, visible ? 0u : kv::XWin::kVisible);
}

// The gauges' full size, taken once from the first panel that sets gauges.
int32_t g_gaugeWidth = -1;
// Negative until measured. ShowPrototype resizes the gauges themselves, so their full size can't
// be read from them again afterwards.
int32_t g_gaugeHeight = -1;

constexpr const char16_t* kGaugeNames[4] = {u"gaugeParam1", u"gaugeParam2", u"gaugeParam3", u"gaugeParam4"};
constexpr const char16_t* kUpGaugeNames[4] = {u"gaugeParam1Up", u"gaugeParam2Up", u"gaugeParam3Up", u"gaugeParam4Up"};

}  // namespace

// ---- The unit information panel ----

UIUnitInfo::UIUnitInfo(kv::XWin* hud, const kv::kvString& name) : kv::XPanel(hud, name) {
  // Without a HUD the id is -1, for which Find returns null, so Run then places the panel nowhere.
  m_hud = hud != nullptr ? hud->GetId() : -1;
  kv::UICreator& creator = kv::UICreator::Instance();
  if (creator.IsMainThread()) creator.InitUI(this, kv::kvString(kInitFunction), true);
  // First among the HUD's children: drawn under the other controls.
  if (hud != nullptr) {
    // The base constructor has already been given the HUD as parent, so the panel is taken out
    // before it is put in again at the other place.
    hud->RemoveChild(this);
    hud->InsertChild(this, false);
  }
  // The layout's visible flag decides whether the panel starts active, so this comes after InitUI.
  m_active = HasFlag(kVisible);
}

kv::XWin* UIUnitInfo::Find(int32_t id) const { return id >= 0 ? kv::XWin::FindById(id) : nullptr; }

// Null when no picture was made for this prototype or when its window is gone; ShowPrototype then
// makes a new one and records its id over the old.
kv::XSprite* UIUnitInfo::GetPicture(int32_t prototype) const {
  const auto found = m_pictures.find(prototype);
  return found != m_pictures.end() ? dynamic_cast<kv::XSprite*>(kv::XWin::FindById(found->second)) : nullptr;
}

void UIUnitInfo::ResetGaugeSize() { g_gaugeWidth = g_gaugeHeight = -1; }

// Values run from 0 to 10, where 10 fills the gauge: 7.5 of 200 pixels gives 150. The result stays
// between 1 and the full width, and a full width that is zero or negative also gives 1.
int32_t UIUnitInfo::GaugeWidth(float value, int32_t fullWidth) {
  const int32_t full = std::max(fullWidth, 1);
  const float scaled = static_cast<float>(fullWidth) * value * 0.1f;
  // Also NaN: the narrowest gauge.
  if (!(scaled >= 1.0f)) return 1;
  if (scaled >= static_cast<float>(full)) return full;
  return static_cast<int32_t>(scaled);
}

void UIUnitInfo::onGUICreate() {
  kv::XSprite::onGUICreate();
  // Accepts a control only when it has the expected type, text or sprite, and otherwise logs its
  // name. The id is written only on success.
  const auto bind = [this](const char16_t* name, int32_t& id, bool text) {
    kv::XWin* found = FindChildByName(kv::kvString(name), false);
    const bool right = found != nullptr && (text ? dynamic_cast<kv::XStaticText*>(found) != nullptr
                                                 : dynamic_cast<kv::XSprite*>(found) != nullptr);
    if (!right) {
      Missing(name);
      return false;
    }
    id = found->GetId();
    return true;
  };
  kv::XWin* place = FindChildByName(kv::kvString(u"xwinCompanySprite"), false);
  if (place == nullptr) return Missing(u"xwinCompanySprite");
  m_picturePlace = place->GetId();
  // Binding stops at the first control that fails. m_bound then stays false, and ShowPrototype
  // still fills in whatever was bound before it but leaves the gauges alone.
  if (!bind(u"lbCompanyClass", m_class, true) || !bind(u"lbCompanyName", m_name, true) ||
      !bind(u"lbCompanyDesc", m_description, true))
    return;
  for (int32_t i = 0; i < 4; ++i) {
    if (!bind(kGaugeNames[i], m_gauges[i], false)) return;
  }
  for (int32_t i = 0; i < 4; ++i) {
    if (!bind(kUpGaugeNames[i], m_upGauges[i], false)) return;
  }
  m_bound = true;
}

// The panel's rectangle widened on the left, top and bottom but not on the right. Run hides the
// panel while the mouse is inside.
bool UIUnitInfo::IsNear(kv::XPoint p) const {
  const kv::XRect& r = m_rect;
  return r.left - kNearLeftTop <= p.x && p.x < r.right && r.top - kNearLeftTop <= p.y && p.y < r.bottom + kNearBottom;
}

void UIUnitInfo::ShowPrototype(const logic::CompanyPrototype& prototype) {
  // The old picture is only hidden, not destroyed, so going back to its prototype reuses it.
  if (kv::XSprite* old = GetPicture(m_shown)) SetVisible(old, false);
  m_shown = prototype.prototypeID;
  // A company without a base name is its own base, which makes this equal to its name and keeps
  // both gauge rows the same.
  const kv::kvString& icon = prototype.m_baseName.empty() ? prototype.name : prototype.m_baseName;
  kv::XSprite* picture = GetPicture(m_shown);
  kv::XWin* place = Find(m_picturePlace);
  if (picture == nullptr && place != nullptr) {
    kv::kvString path = kv::kvString::Format(u"Data/GUI/Game/unit_info/%s.dds", icon.c_str());
    if (!ResourceExists(path)) path = kv::kvString(kUnknownPicture);
    // Made without a parent and then inserted into its place, so that the layout below has
    // something to fill. It stays hidden until its sprite is set.
    picture = new kv::XSprite(nullptr, prototype.name);
    place->InsertChild(picture, false);
    // The picture fills its place: a new window has no position or size of its own.
    picture->ApplyLayout(kv::XWinLua::kAlignClient);
    picture->SetSprite(kv::kvString::Format(u"texture:%s, mode:none", path.c_str()));
    SetVisible(picture, false);
    picture->MarkCreated();
    m_pictures[m_shown] = picture->GetId();
  }
  SetVisible(picture, true);
  if (auto* label = dynamic_cast<kv::XStaticText*>(Find(m_class))) label->SetText(prototype.m_info.m_class);
  if (auto* label = dynamic_cast<kv::XStaticText*>(Find(m_name))) {
    label->SetText(prototype.m_info.name);
    label->ApplyLayout(0);
  }
  if (auto* label = dynamic_cast<kv::XStaticText*>(Find(m_description))) label->SetText(prototype.m_info.description);
  // An upgraded company names its base company as its icon: the first row shows the base.
  const logic::CompanyPrototype* base = &prototype;
  if (icon != prototype.name) {
    // If the base company isn't found, the prototype itself stands in for it.
    if (const logic::CompanyPrototype* named = logic::GetCompanyPrototype(icon)) base = named;
  }
  if (!m_bound) return;
  // Measured before the first SetSize below; after it, the gauge would report its shortened width
  // as the full one.
  if (g_gaugeWidth < 0) {
    if (kv::XWin* first = Find(m_gauges[0])) {
      g_gaugeWidth = first->GetRect().right - first->GetRect().left;
      g_gaugeHeight = first->GetRect().bottom - first->GetRect().top;
    }
  }
  const auto values = [](const logic::CompanyPrototype& p) {
    return std::array<float, 4>{p.m_info.armor, p.m_info.firepower, p.m_info.mobility, p.m_info.range};
  };
  const std::array<float, 4> baseValues = values(*base);
  const std::array<float, 4> ownValues = values(prototype);
  // Both rows share one scale: with a full width of 100, a base value of 4 and an own value of 6
  // give gauges 40 and 60 wide, so an upgrade shows as the difference.
  for (int32_t i = 0; i < 4; ++i) {
    if (auto* gauge = dynamic_cast<kv::XWinLua*>(Find(m_gauges[i])))
      gauge->SetSize(GaugeWidth(baseValues[i], g_gaugeWidth), g_gaugeHeight);
    if (auto* gauge = dynamic_cast<kv::XWinLua*>(Find(m_upGauges[i])))
      gauge->SetSize(GaugeWidth(ownValues[i], g_gaugeWidth), g_gaugeHeight);
  }
}

bool UIUnitInfo::Run() {
  const kv::XWinMain* root = kv::XWinMain::GetRoot();
  // The rectangle doesn't move while the panel is hidden by the mouse, so it stays hidden until
  // the mouse leaves that area instead of flickering.
  const bool near = root != nullptr && IsNear(root->GetMousePos());
  if (near || !m_active) {
    SetVisible(this, false);
  } else {
    SetVisible(this, true);
    // The companies panel is looked for by name once, then by its id.
    kv::XWin* companies = Find(m_companiesPanel);
    // The search by name runs only when the id finds nothing, so it also picks up a companies
    // panel that was made later.
    if (kv::XWin* hud = companies == nullptr ? Find(m_hud) : nullptr) {
      companies = hud->FindChildByName(kv::kvString(u"companies_place"), false);
      m_companiesPanel = companies != nullptr ? companies->GetId() : -1;
    }
    const uint64_t epoch = kv::XWin::GetHitEpoch();
    // Placing is skipped while the epoch and the panel's own position are the ones recorded after
    // the last move; a change in either places it again.
    if (companies != nullptr && !(m_placed && epoch == m_placedEpoch && m_placedAt.x == m_rect.left && m_placedAt.y == m_rect.top)) {
      const kv::XRect box = companies->GetBoundingRect(nullptr);
      const int32_t width = m_rect.right - m_rect.left;
      const int32_t height = m_rect.bottom - m_rect.top;
      // The right edges line up and the panel sits above the companies with a gap. For a box with
      // right 800 and top 600, a gap of 10 and a panel of 200 by 150, it goes to 600, 440.
      MoveTo(box.right - width, box.top - GetProperty(11) - height);
      // The move itself may grow the epoch: the place is kept for the epoch after it.
      m_placedEpoch = kv::XWin::GetHitEpoch();
      m_placedAt = kv::XPoint{m_rect.left, m_rect.top};
      m_placed = true;
    }
    // A prototype that is already shown isn't built again. If the lookup fails, m_shown stays as
    // it was and the next Run tries again.
    if (m_requested != m_shown && m_requested != -1) {
      if (const logic::CompanyPrototype* prototype = logic::GetCompanyPrototypeByID(static_cast<uint32_t>(m_requested)))
        ShowPrototype(*prototype);
    }
  }
  return kv::XWin::Run();
}

void UIUnitInfo::onDraw() {
  // The console variable hides the panel only while a UICombat exists.
  if (UICombat::Instance() != nullptr && ui::GetInterfaceConsoleVariables().hide_combat_ui.Get()) return;
  kv::XSprite::onDraw();
}

// ---- The elements ----

UIInfoElement_UnitPrototype::UIInfoElement_UnitPrototype(kv::XWin& hud) : UIInfoElement(kPrototype) {
  // The HUD is the panel's parent, so the element keeps just the id and GetPanel looks it up each
  // time.
  m_panel = (new UIUnitInfo(&hud))->GetId();
}

UIUnitInfo* UIInfoElement_UnitPrototype::GetPanel() const { return dynamic_cast<UIUnitInfo*>(kv::XWin::FindById(m_panel)); }

void UIInfoElement_UnitPrototype::Show(kv::XWin& /*hud*/) {
  if (UIUnitInfo* panel = GetPanel()) panel->SetActive(true);
}

void UIInfoElement_UnitPrototype::Hide(kv::XWin& /*hud*/) {
  if (UIUnitInfo* panel = GetPanel()) panel->SetActive(false);
}

// Starts with the prototype kind and becomes a control point only after its place and both labels
// have been found; a missing one is logged and leaves m_place unset.
UIInfoElement_ControlPoint::UIInfoElement_ControlPoint(kv::XWin& hud) : UIInfoElement(kPrototype) {
  kv::XWin* place = hud.FindChildByName(kv::kvString(u"info_ControlPoint_pnlPlace"), false);
  if (place == nullptr) {
    Missing(u"info_ControlPoint_pnlPlace");
    return;
  }
  for (const char16_t* name : {u"info_cp_lbName", u"info_cp_lbDesc"}) {
    if (dynamic_cast<kv::XLabel*>(hud.FindChildByName(kv::kvString(name), false)) == nullptr) {
      Missing(name);
      return;
    }
  }
  m_place = place->GetId();
  m_kind = kControlPoint;
}

void UIInfoElement_ControlPoint::Show(kv::XWin& /*hud*/) { SetVisible(kv::XWin::FindById(m_place), true); }
void UIInfoElement_ControlPoint::Hide(kv::XWin& /*hud*/) { SetVisible(kv::XWin::FindById(m_place), false); }

namespace {

// Switches a map entity's highlight on or off through its controller.
void HighlightEntity(int32_t id, bool on) {
  dsp::CmdDispatcher* dispatcher = dsp::CmdDispatcher::Instance();
  dsp::MapEntityData* entity = dispatcher != nullptr ? dispatcher->GetMapEntity(id) : nullptr;
  if (entity == nullptr || entity->m_pItemCtrl == nullptr) return;
  static constexpr dsp::ControllerColor kHighlight{1.0f, 1.0f, 1.0f, 0.5f};
  if (on) {
    entity->m_pItemCtrl->Highlight(&kHighlight, &kHighlight, false);
  } else {
    entity->m_pItemCtrl->Highlight(nullptr, nullptr, true);
  }
}

}  // namespace

// The old target is switched off before the new one is stored, as its id is needed for that.
// Repeating the same target returns at once, so this can be called every frame. A target that
// IsValid refuses is remembered but highlights nothing.
void UIInfoElement_Fortification::SetTarget(int32_t target) {
  if (target == m_target) return;
  if (IsValid(m_target)) HighlightEntity(m_target, false);
  m_target = target;
  if (IsValid(m_target)) HighlightEntity(m_target, true);
}

// ---- The manager ----

UIInfoManager::UIInfoManager(kv::XWin& hud)
    : m_unitPrototype(std::make_unique<UIInfoElement_UnitPrototype>(hud)),
      m_controlPoint(std::make_unique<UIInfoElement_ControlPoint>(hud)),
      m_fortification(std::make_unique<UIInfoElement_Fortification>()),
      m_hud(&hud) {
  const auto find = [&hud](const char16_t* name, int32_t& id) {
    kv::XWin* found = hud.FindChildByName(kv::kvString(name), false);
    if (found == nullptr) {
      Missing(name);
      return false;
    }
    id = found->GetId();
    return true;
  };
  // The required controls are looked up in order, and the first one missing ends the constructor,
  // leaving the later ids unset.
  if (!find(u"allertContainer", m_alerts) || !find(u"chatMsgContainer", m_chat) || !find(u"companies_place", m_companies))
    return;
  if (!find(u"resource_counter", m_counter)) return;
  // The result is ignored: without this counter ShowResources still serves the main one.
  find(u"resource_left_counter", m_leftCounter);
}

UIInfoManager::~UIInfoManager() = default;

UIResourcesCounter* UIInfoManager::GetResourcesCounter() const {
  return dynamic_cast<UIResourcesCounter*>(kv::XWin::FindById(m_counter));
}
UIResourcesCounter* UIInfoManager::GetResourcesLeftCounter() const {
  return dynamic_cast<UIResourcesCounter*>(kv::XWin::FindById(m_leftCounter));
}

// Call it after ShowHide. Called before, it would turn the element just requested into the
// previous one, and ShowHide would hide it.
void UIInfoManager::EndFrame() {
  m_previous = m_current;
  m_current = nullptr;
}

// The highest priority of the frame wins, and the first request wins a tie: with 5 already
// accepted, another 5 is dropped and 6 takes over. A prototype of -1 is not a request.
void UIInfoManager::RequestPrototype(int32_t priority, int32_t prototype) {
  if (prototype == -1 || (m_current != nullptr && m_current->GetPriority() >= priority)) return;
  m_prototype = prototype;
  if (UIUnitInfo* panel = m_unitPrototype->GetPanel()) panel->SetRequestedPrototype(prototype);
  m_current = m_unitPrototype.get();
  m_current->SetPriority(priority);
}

void UIInfoManager::ShowResources(int32_t priority, float resources, float resourcesLeft) {
  // The values are kept even when an element of equal or higher priority stops the counters from
  // being updated.
  m_resources = resources;
  m_resourcesLeft = resourcesLeft;
  if (m_current != nullptr && m_current->GetPriority() >= priority) return;
  UIResourcesCounter* counter = GetResourcesCounter();
  if (counter == nullptr) return;
  // With no resources the counter gets no sample and keeps its present visibility; nothing here
  // hides it.
  if (resources > 0.0f) {
    SetVisible(counter, true);
    counter->AddSample(resources);
  }
  UIResourcesCounter* left = GetResourcesLeftCounter();
  if (left == nullptr) return;
  // The second counter appears only when the remainder has run low but is still at least 1, and
  // only beside a visible main counter.
  if (resourcesLeft >= 1.0f && resourcesLeft <= kResourcesLeftShown && resources > 0.0f && counter->HasFlag(kv::XWin::kVisible)) {
    // Made only on the change from hidden to visible, so this has to be tested before SetVisible;
    // otherwise the check would find the counter already shown.
    if (!left->HasFlag(kv::XWin::kVisible)) new UIPopuper(left);
    SetVisible(left, true);
  }
  // Sampled even while hidden, so the counter already has current values when it appears.
  left->AddSample(resourcesLeft);
}

void UIInfoManager::ShowScenarioAlerts(std::vector<std::unique_ptr<logic::ScEventBasic>>& events, bool hudVisible) {
  auto* human = dynamic_cast<UICombatantHuman*>(m_hud);
  if (human == nullptr) {
    // A HUD of another type can't show alerts, so the events are dropped here and don't pile up in
    // the caller's list.
    events.clear();
    return;
  }
  const UIAlertButton::Columns columns{kv::XWin::FindById(m_alerts), kv::XWin::FindById(m_chat)};
  UIAlertButton::ShowScenarioAlerts(events, hudVisible, human->GetCombatantId(),
                                    [human](int32_t combatant) { return human->IsCombatantMarked(combatant); }, columns);
}

// Passes on the cursor target of a human player's HUD; for any other HUD the highlight is left as
// it is.
void UIInfoManager::UpdateFortificationHighlight(bool hudVisible) {
  if (auto* human = dynamic_cast<UICombatantHuman*>(m_hud)) UpdateFortificationHighlight(hudVisible, human->GetCursorTarget());
}

// Chooses the target in order: a hidden HUD clears it, a picked fortification entity comes next,
// then a fortification cell under the cursor, and anything else clears it.
void UIInfoManager::UpdateFortificationHighlight(bool hudVisible, const CursorTargetInfo& target) {
  if (!hudVisible) {
    m_fortification->SetTarget(-1);
    return;
  }
  constexpr int32_t kFortificationEntity = 0x100000;
  constexpr int32_t kFortificationCell = 0x400000;
  const int32_t picked = target.m_pickedMarkerID;
  if (picked != -1) {
    const dsp::CmdDispatcher* dispatcher = dsp::CmdDispatcher::Instance();
    const dsp::MapEntityData* entity = dispatcher != nullptr ? dispatcher->GetMapEntity(picked) : nullptr;
    // A picked entity that is no fortification doesn't end the search; the cell under the cursor
    // is still checked.
    if (entity != nullptr && (entity->m_fortFlags & kFortificationEntity) != 0) {
      m_fortification->SetTarget(entity->m_logicalID);
      return;
    }
  }
  // The sign is tested first because a negative cell has its high bits set: -1 & 0x400000 is not
  // zero and would pass for a fortification.
  if (target.m_gridCell >= 0 && (target.m_gridCell & kFortificationCell) != 0) {
    m_fortification->SetTarget(UIInfoElement_Fortification::kNothing);
    return;
  }
  m_fortification->SetTarget(-1);
}

void UIInfoManager::AddChatMessage(const kv::kvString& text, uint32_t colour) {
  UIAlertButton::AddChatMessage(kv::XWin::FindById(m_chat), text, colour);
}

// Hides before it shows because both pointers are often the same element from one frame to the
// next; the other order would leave that element hidden.
void UIInfoManager::ShowHide(kv::XWin& hud) {
  if (m_previous != nullptr) m_previous->Hide(hud);
  if (m_current != nullptr) m_current->Show(hud);
}
