/*
 * Lets a developer choose a company prototype, a unit count and a facing, then turns a click on
 * the map into a CreateCompany command. The dialog makes the list block inside itself, listens to
 * its list and copies the chosen prototype's unit count into the edit. OK disables the dialog's
 * body, and that flag is the whole waiting state: while it is set, a left click goes to Place.
 * Place saves the settings, builds the formation shape, sends the command through the HUD and
 * destroys the dialog. Windows used later are remembered by id or name and looked up again, so the
 * handlers test for null.
 */
#include "ui/Mission/UIReinforcementDev.h"

#include <algorithm>
#include <numbers>
#include <set>
#include <utility>

#include "logic/Orders/CompanyCreation.h"
#include "logic/Orders/LayoutManager.h"
#include "logic/Orders/Shape.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/UnitPrototype.h"
#include "ui/Mission/DeveloperHud.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeCollection.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Settings/kvProfile.h"
#include "zorez/Text/NumberText.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XEdit.h"
#include "zorez/XWin/XListBox.h"
#include "zorez/XWin/kvEffect.h"

namespace {

constexpr const char16_t* kCompanyNodes = u"/root/preferences/prototypes/companies/company";
constexpr uint32_t kMaxCompanyNodes = 2048;
// Horizontal distance between the left edges of neighbouring filter buttons, which stand in a
// single row without wrapping.
constexpr int32_t kFilterButtonStep = 64;

kv::kvProfile& Profile() { return kv::kvProfile::Instance(); }

// Subscribes the window's method to "<sender's eventer name>.<event>", handled through the
// window's own event queue. Without an event manager nothing is subscribed and nothing is logged.
template <class Window>
void Listen(kv::XWin& sender, const char16_t* event, Window* window, void (Window::*method)()) {
  if (kv::kvEventManager* events = kv::kvEventManager::Instance()) {
    events->AddListener(kv::kvString::Format(u"%s.%s", sender.GetEventerName().c_str(), event), window->GetEventerId(),
                        window, method, window->GetEventQueue());
  }
}

// The descendant of the name, logged with the creation's text when missing.
kv::XWin* Required(kv::XWin& window, const char16_t* name) {
  kv::XWin* found = window.FindChildByName(kv::kvString(name), false);
  if (found == nullptr) kv::kvLog::Error(u"UIInit: control not found - %s", name);
  return found;
}

// The company nodes of the data tree, in node order, under the data lock (held by the caller).
std::vector<kv::kvDMNode*> CompanyNodes(kv::kvDataManager& data) {
  // The returned pointers lead into the data tree, so they must be dropped before the caller
  // releases the lock; both callers copy out the strings they need.
  kv::kvDMNodeCollection nodes(kMaxCompanyNodes);
  data.FindNodes(kCompanyNodes, nodes);
  std::vector<kv::kvDMNode*> out;
  for (uint32_t i = 0; i < nodes.Count(); ++i)
    if (kv::kvDMNode* node = nodes.getItem(i)) out.push_back(node);
  return out;
}

// Gives a copy, and an empty string for a missing attribute, so a node without a tag still appears
// under "All".
kv::kvString Attribute(kv::kvDMNode& node, const char16_t* name) {
  const kv::kvString* text = node.GetAttribute(name);
  return text != nullptr ? *text : kv::kvString();
}

}  // namespace

// ---- UICompanyPrototypeBlock ----

UICompanyPrototypeBlock::UICompanyPrototypeBlock(kv::XWin* parent, const kv::kvString& name)
    : kv::XWinLua(parent, name) {}

void UICompanyPrototypeBlock::onGUICreate() {
  kv::XWinLua::onGUICreate();
  // A repeated call would add the filter buttons a second time. The flag is set before the
  // controls are looked up, so a build that stops at a missing control is not tried again.
  if (m_created) return;
  m_created = true;
  if (Required(*this, u"lbCompanyPrototype") == nullptr) return;
  // Tags are copied while the lock is held and the buttons are made after its release, so no
  // script or window code runs under the data lock here. The set drops duplicates while the vector
  // keeps node order: tags b, a, b give the buttons b, a.
  std::vector<kv::kvString> tags;
  if (kv::kvDataManager* data = kv::kvDataManager::Instance()) {
    kv::kvDataManager::DataLockGuard lock(*data);
    std::set<kv::kvString> seen;
    for (kv::kvDMNode* node : CompanyNodes(*data)) {
      const kv::kvString* tag = node->GetAttribute(u"tag");
      if (tag != nullptr && seen.insert(*tag).second) tags.push_back(*tag);
    }
  }
  AddFilterButton(kv::kvString(kAll));
  for (const kv::kvString& tag : tags) AddFilterButton(tag);
  // Must follow the buttons, because ApplyFilter finds its button by name and returns early
  // without one.
  ApplyFilter(Profile().ReadString(kSection, u"CompanyFilter", m_filter),
              Profile().ReadInt(kSection, u"CompanyPrototypesIdx", 0));
}

void UICompanyPrototypeBlock::AddFilterButton(const kv::kvString& tag) {
  kv::XWin* container = Required(*this, u"filterBtnsContainer");
  if (container == nullptr) return;
  // Counted before the new button joins the container: with two children already there, place is 2
  // and the button lands 128 right of the container's left edge.
  const int32_t place = static_cast<int32_t>(container->GetChildren().size());
  auto* button = new kv::XTextButton(container, kv::kvString::Format(u"btn%s", tag.c_str()));
  kv::UICreator::Instance().InitUI(button, kv::kvString(kButtonScript));
  button->SetText(tag);
  const kv::XRect& frame = container->GetRect();
  button->MoveTo(frame.left + place * kFilterButtonStep, frame.top);
  button->ModifyFlags(0, kDisabled);
  Listen(*button, u"OnClick", this, &UICompanyPrototypeBlock::onFilterClick);
}

// One handler serves all the filter buttons, so the tag is recovered from the sender's window
// name: "btnAll" gives "All". The name format must therefore stay the same here, in
// AddFilterButton and in ApplyFilter.
void UICompanyPrototypeBlock::onFilterClick() {
  kv::XWin* sender = kv::XWin::GetEventSender(GetEventQueue());
  if (sender == nullptr) return;
  const kv::kvString& name = sender->GetWindowName();
  // The index -1 is out of range on purpose and makes ApplyFilter select the first item, since the
  // old position means nothing in a newly filtered list.
  if (name.size() > 3) ApplyFilter(kv::kvString(name.substr(3)), -1);
}

void UICompanyPrototypeBlock::ApplyFilter(const kv::kvString& filter, int32_t index) {
  kv::XWin* button = FindChildByName(kv::kvString::Format(u"btn%s", filter.c_str()), false);
  if (button == nullptr) return;
  // The pressed button is the disabled one. The previous button is enabled before the new one is
  // disabled; in the other order, applying the same filter again would leave its button enabled.
  if (kv::XWin* previous = kv::XWin::FindById(m_pressed)) previous->ModifyFlags(0, kDisabled);
  button->ModifyFlags(kDisabled, 0);
  m_pressed = button->GetId();
  auto* list = dynamic_cast<kv::XListBox*>(Required(*this, u"lbCompanyPrototype"));
  if (list == nullptr) return;
  list->Clear();
  // Set once both the button and the list are known to exist, so SaveData does not store a filter
  // that failed to apply.
  m_filter = filter;
  if (kv::kvDataManager* data = kv::kvDataManager::Instance()) {
    kv::kvDataManager::DataLockGuard lock(*data);
    for (kv::kvDMNode* node : CompanyNodes(*data)) {
      if (filter != kAll && Attribute(*node, u"tag") != filter) continue;
      list->AddTextItem(Attribute(*node, u"name"), list->GetCount());
    }
  }
  // With 7 items, 6 stays while 7 and -1 both become 0. A remembered index can be out of range
  // when the data tree now holds fewer companies.
  if (index < 0 || index >= list->GetCount()) index = 0;
  list->SetSelected(index, true);
}

kv::XListBox* UICompanyPrototypeBlock::List() const {
  return dynamic_cast<kv::XListBox*>(const_cast<UICompanyPrototypeBlock*>(this)->FindChildByName(
      kv::kvString(u"lbCompanyPrototype"), false));
}

// The index counts positions in the filtered list, so it has a meaning only together with the
// filter; the two must be written as a pair.
void UICompanyPrototypeBlock::SaveData() const {
  const kv::XListBox* list = List();
  Profile().WriteInt(kSection, u"CompanyPrototypesIdx", list != nullptr ? list->GetSelected() : 0);
  Profile().WriteString(kSection, u"CompanyFilter", m_filter);
}

kv::kvString UICompanyPrototypeBlock::GetSelectedName() const {
  const kv::XListBox* list = List();
  const char16_t* text = list != nullptr ? list->GetSelectedText() : nullptr;
  return text != nullptr ? kv::kvString(text) : kv::kvString();
}

// ---- UIReinforcement_Dev ----

UIReinforcement_Dev::UIReinforcement_Dev(kv::XWin* hudWindow, mission::DeveloperHud* hud)
    : kv::XWinLua(hudWindow, kv::kvString(u"UIReinforcement_Dev")), m_hud(hud) {
  // The dialog runs its own script here, after the member defaults are set. The list block does
  // not do this for itself, so whoever creates one must call InitUI on it.
  kv::UICreator::Instance().InitUI(this, kv::kvString(kScript));
}

void UIReinforcement_Dev::onGUICreate() {
  kv::XWinLua::onGUICreate();
  if (m_created) return;
  m_created = true;
  kv::XWin* place = Required(*this, u"listPlace");
  if (place == nullptr) return;
  auto* block = new UICompanyPrototypeBlock(place);
  m_block = block->GetId();
  kv::UICreator::Instance().InitUI(block, kv::kvString(UICompanyPrototypeBlock::kScript));
  if (kv::XWin* list = block->FindChildByName(kv::kvString(u"lbCompanyPrototype"), false)) {
    Listen(*list, u"OnChange", this, &UIReinforcement_Dev::onSelectionChange);
  } else {
    kv::kvLog::Error(u"UI control not found - %s", u"lbCompanyPrototype");
  }
  auto* direction = dynamic_cast<kv::XEdit*>(Required(*this, u"edDirection"));
  kv::XWin* layout = Required(*this, u"cbLayout");
  kv::XWin* window = Required(*this, u"window");
  // Leaving here keeps m_window at -1, so onOk does nothing and the dialog cannot enter the
  // waiting state.
  if (direction == nullptr || layout == nullptr || window == nullptr) return;
  m_direction = direction->GetId();
  m_layout = layout->GetId();
  m_window = window->GetId();
  // A missing button is logged but does not stop the build, unlike the edits and containers above
  // and below.
  for (const auto& [name, method] : {std::pair{u"btnOk", &UIReinforcement_Dev::onOk},
                                     std::pair{u"btnCancel", &UIReinforcement_Dev::onCancel}}) {
    if (kv::XWin* button = FindChildByName(kv::kvString(name), false)) {
      Listen(*button, u"OnClick", this, method);
    } else {
      kv::kvLog::Error(u"UI control not found - %s", name);
    }
  }
  direction->SetText(Profile().ReadString(kSection, u"Direction", kv::kvString(u"90")), false);
  auto* company = dynamic_cast<kv::XEdit*>(Required(*this, u"edCompanyID"));
  if (company == nullptr) return;
  // The company id starts at -1 and is not kept in the profile, unlike the direction and the unit
  // number.
  company->SetText(kv::kvString(u"-1"), false);
  auto* units = dynamic_cast<kv::XEdit*>(Required(*this, u"edUnitNumber"));
  if (units == nullptr) return;
  units->SetText(kv::kvString::Format(u"%d", Profile().ReadInt(kSection, u"UnitNumber", 0)), false);
  // Called by hand once the edit holds the saved number, because the first call decides whether
  // that number stays.
  onSelectionChange();
  SetFocus();
}

void UIReinforcement_Dev::onSelectionChange() {
  auto* units = dynamic_cast<kv::XEdit*>(Required(*this, u"edUnitNumber"));
  UICompanyPrototypeBlock* block = GetBlock();
  if (units == nullptr || block == nullptr) return;
  const kv::kvString name = block->GetSelectedName();
  // True for the first call that finds both controls. That call keeps a positive saved number, say
  // 6, while a saved 0 gives way to the prototype's units_count. Later calls overwrite the number
  // whenever the name differs from m_shownPrototype.
  const bool first = m_firstSelection > 0;
  m_firstSelection = 0;
  // The list's change event of a selection already handled (the one made while the dialog was
  // built) keeps the number the developer sees.
  if (!first && name == m_shownPrototype) return;
  m_shownPrototype = name;
  if (first && UnitNumberOf(units->GetText()) > 0) return;
  const logic::CompanyPrototype* prototype = name.empty() ? nullptr : logic::GetCompanyPrototype(name);
  if (prototype == nullptr) return;
  units->SetText(kv::kvString::Format(u"%d", prototype->units_count), false);
}

void UIReinforcement_Dev::onOk() {
  kv::XWin* window = kv::XWin::FindById(m_window);
  // A second OK while waiting is ignored, so the effect is not started again. Only the body is
  // disabled, not the dialog around it, whose onLeftButtonDown must take the placement click.
  if (window == nullptr || window->HasFlag(kDisabled)) return;
  window->ModifyFlags(kDisabled, 0);
  auto* effect = new kv::kvEffect();
  effect->Parse(kv::kvString(kGreyed));
  effect->Start();
  window->SetEffect(effect);
}

bool UIReinforcement_Dev::IsWaitingForPlacement() const {
  const kv::XWin* window = kv::XWin::FindById(m_window);
  return window != nullptr && window->HasFlag(kDisabled);
}

UICompanyPrototypeBlock* UIReinforcement_Dev::GetBlock() const {
  return dynamic_cast<UICompanyPrototypeBlock*>(kv::XWin::FindById(m_block));
}

int32_t UIReinforcement_Dev::onLeftButtonDown(kv::XPoint point) {
  if (!IsWaitingForPlacement()) return kv::XWinLua::onLeftButtonDown(point);
  Place(point);
  return 0;
}

int32_t UIReinforcement_Dev::onKeyDown(int32_t key, int32_t modifiers) {
  if (key != kKeyEscape) return kv::XWinLua::onKeyDown(key, modifiers);
  Destroy();
  return 0;
}

float UIReinforcement_Dev::DirectionOf(const kv::kvString& degrees) {
  // "90" gives 90 * 2 * pi / 360, about 1.571. The angle is not wrapped, so "450" gives about
  // 7.854.
  const auto value = static_cast<float>(kv::ParseLeadingDouble(degrees));
  return value * 2.0f * std::numbers::pi_v<float> * 0.0027777778f;
}

int32_t UIReinforcement_Dev::UnitNumberOf(const kv::kvString& text) { return std::max(0, kv::ParseLeadingInt32(text)); }

void UIReinforcement_Dev::Place(kv::XPoint point) {
  UICompanyPrototypeBlock* block = GetBlock();
  // The settings are saved before the checks below, so they are kept even when the placement
  // fails.
  if (block != nullptr) block->SaveData();
  const auto* units = dynamic_cast<const kv::XEdit*>(FindChildByName(kv::kvString(u"edUnitNumber"), false));
  const auto* direction = dynamic_cast<const kv::XEdit*>(kv::XWin::FindById(m_direction));
  const auto* company = dynamic_cast<const kv::XEdit*>(FindChildByName(kv::kvString(u"edCompanyID"), false));
  const int32_t unitNumber = units != nullptr ? UnitNumberOf(units->GetText()) : 0;
  const kv::kvString facing = direction != nullptr ? direction->GetText() : kv::kvString();
  Profile().WriteInt(kSection, u"UnitNumber", unitNumber);
  Profile().WriteString(kSection, u"Direction", facing);

  const kv::kvString name = block != nullptr ? block->GetSelectedName() : kv::kvString();
  const logic::CompanyPrototype* prototype = name.empty() ? nullptr : logic::GetCompanyPrototype(name);
  // Both error returns leave the dialog in its waiting state, so another click tries again and
  // Escape still closes it.
  if (prototype == nullptr || m_hud == nullptr) {
    kv::kvLog::Error(u"UIReinforcement_Dev::onLeftButtonDown - no company prototype '%s'", name.c_str());
    return;
  }
  auto command = std::make_unique<logic::cmd::control::CreateCompany>();
  command->m_combatantID = m_hud->GetCombatantId();
  command->m_companyID = company != nullptr ? kv::ParseLeadingInt32(company->GetText()) : -1;
  command->m_sPrototypeName = name;
  // The profile keeps the 0 of an empty or non-positive edit, which makes the next dialog take the
  // prototype's own count, but the command creates at least one unit.
  command->m_nUnitCount = std::max(1, unitNumber);
  const logic::UnitPrototype* primary = logic::GetUnitPrototype(prototype->primary_unit, true);
  command->m_pShape = logic::rule::LayoutManager::CreateShape(
      prototype->prototypeID, u"creation", static_cast<uint32_t>(command->m_nUnitCount),
      primary != nullptr ? primary->radius : 1.0f);
  if (command->m_pShape == nullptr) {
    kv::kvLog::Error(u"UIReinforcement_Dev::onLeftButtonDown - no creation layout for '%s'", name.c_str());
    return;
  }
  const crvVec3 ground = m_hud->ScreenToWorld(point.x, point.y);
  // The ground plane is x and z, so the world point's z becomes the shape's second coordinate. The
  // position must be set before the command is moved away in the next step.
  command->m_pShape->setPosition(ground.x, ground.z, DirectionOf(facing));
  m_hud->SendControl(std::move(command));
  Destroy();
}
