/*
 * Runs the buttons, hot keys and mouse tools with which the player orders the selected companies.
 * The providers in m_tools offer buttons for the selection; these are staged in memory and put on
 * the windows in one go by ApplyStaged. A click or hot key yields a code that ExecuteAction splits
 * to find the provider, which then acts at once or becomes the current tool. The current tool
 * holds the mouse capture and receives input through doAction, whose result bits decide whether it
 * ends; ending it refreshes the buttons. m_level is 0 in the normal view and 1 once StartTool has
 * run.
 */
#include "ui/Hud/UIActionContainer.h"

#include <algorithm>
#include <mutex>

#include "app/Lights/Lightfx.h"
#include "app/Localization/Localization.h"
#include "dsp/Commands/GameTweakables.h"
#include "engine/Facade/corvidEng.h"
#include "logic/Orders/CompanyOrderCommands.h"
#include "logic/Orders/ControlBase.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/WeaponPrototype.h"
#include "logic/Units/WeaponRules.h"
#include "platform/D3D9/D3D9Resources.h"
#include "ui/Gatherers/CompaniesGatherer.h"
#include "ui/Hud/UIActionsAttack.h"
#include "ui/Hud/UIActionsMove.h"
#include "ui/Hud/UIActionsOther.h"
#include "ui/Hud/UIActionsTransport.h"
#include "ui/Hud/UIAnimatedActionOwner.h"
#include "ui/Hud/UICombatantHuman.h"
#include "ui/Hud/UICountdownButton.h"
#include "ui/Mission/UICompanyMarkers.h"
#include "ui/Mission/UIHotTrackControls.h"
#include "ui/Mission/UIWaypointCollector.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XCheckBox.h"
#include "zorez/XWin/XWinMain.h"
#include "zorez/XWin/XWinServices.h"
#include "zorez/XWin/kvEffect.h"

namespace action {

namespace {
// OnHotKey sets this around ExecuteAction, so a provider can tell a key from a click without an
// extra argument.
bool g_startedByHotKey = false;
}  // namespace

int32_t Modifiers() {
  const kv::XWinMain* root = kv::XWinMain::GetRoot();
  return root != nullptr ? root->GetModifiers() : 0;
}

float Now() { return kv::XWinServices::Get().GetTimeSeconds(true); }

bool StartedByHotKey() { return g_startedByHotKey; }

void SetStartedByHotKey(bool on) { g_startedByHotKey = on; }

void CentreMouse() {
  if (const auto* desc = corvidEngGetBackBufferDesc()) {
    corvidEngSetMousePosition(static_cast<int32_t>(desc->width / 2), static_cast<int32_t>(desc->height / 2), true);
  }
}

int32_t UnitFlags(const gatherer::CompanyInfo& record) {
  return record.unitPrototype != nullptr ? record.unitPrototype->unit_class : 0;
}

bool HasWeapon(const gatherer::CompanyInfo& record) {
  if (record.unitPrototype == nullptr) return false;
  // A state without mounts, or whose first mount holds the store's dummy weapon, fires nothing.
  // Prototype ids count from 0: the first weapon the store read is as real as any other.
  const logic::UnitStateInfo& state = record.unitPrototype->getDefaultStateInfo();
  if (state.m_weapons.empty()) return false;
  const logic::UnitWeaponInfo* weapon = state.m_weapons.front().m_pWeapon;
  return weapon != nullptr && weapon != logic::GetDummyWeaponPrototype();
}

bool CanAttackPrototype(const logic::UnitWeaponInfo& weapon, const logic::UnitPrototype& target) {
  // A weapon with a calculator is judged by it alone; the damage table is not consulted.
  if (weapon.m_pCalculator != nullptr) return weapon.m_pCalculator->GetDirectDamage(target) > 0;
  // The armour class is bits 4 to 7 of the class word: 0x120 gives 2. Four bits can hold up to 15,
  // so the range is tested before the value indexes the table.
  const int32_t armour = (target.unit_class >> 4) & 0xf;
  return armour < static_cast<int32_t>(logic::UnitWeaponInfo::kArmourClasses) && weapon.direct_damage[armour] > 0;
}

gatherer::CompaniesBase& ProviderBase::Companies() const { return m_owner->GetGatherers().GetCompanies(); }

bool ProviderBase::CanOrderById(int32_t companyId, int32_t kind) {
  gatherer::CompaniesBase& companies = Companies();
  // The lock is held through CanOrder because the record belongs to the gatherer and is used by
  // pointer.
  std::lock_guard<std::recursive_mutex> guard(companies.GetLock());
  const gatherer::CompanyInfo* record = companies.Find(companyId, false);
  return record != nullptr && CanOrder(*record, kind);
}

// Keeps the order of the selection. The lock is taken anew for each company, so the answers need
// not come from one and the same gather.
std::vector<int32_t> ProviderBase::SelectedPassing(int32_t kind) {
  std::vector<int32_t> out;
  for (const int32_t id : m_owner->GetSelection()) {
    if (CanOrderById(id, kind)) out.push_back(id);
  }
  return out;
}

// Everything that reads or changes the command has to come before the last line, which gives it
// away. Without a voice list the companies are taken from the command itself; a command that is no
// CompanyCommand is then sent without a voice.
void ProviderBase::SendOrder(std::unique_ptr<logic::cmd::control::ControlBase> command, int32_t lightKind,
                             int32_t voiceKind, const std::vector<int32_t>* voiceList) {
  if (auto* lights = app::Lightfx::Instance()) lights->PlayEffect(lightKind, 0);
  if (voiceList != nullptr) {
    PlayOrderVoice(m_owner, voiceKind, *voiceList);
  } else if (const auto* orders = dynamic_cast<const logic::cmd::control::CompanyCommand*>(command.get())) {
    PlayOrderVoice(m_owner, voiceKind, std::vector<int32_t>(orders->m_companies.begin(), orders->m_companies.end()));
  }
  command->SetProlonged(ShiftHeld());
  m_owner->SendControl(std::move(command));
}

void ProviderBase::SendToPassing(std::unique_ptr<logic::cmd::control::CompanyCommand> command, int32_t kind,
                                 int32_t voiceKind) {
  const std::vector<int32_t> companies = SelectedPassing(kind);
  // Replaces whatever companies the command held, so those that do not pass the kind are left out
  // of the order.
  command->m_companies.assign(companies.begin(), companies.end());
  if (waypoints::UIWaypointCollector* collector = m_owner->GetWaypointCollector()) collector->NoteOrder(companies);
  SendOrder(std::move(command), 2, voiceKind);
}

}  // namespace action

namespace {

constexpr const char16_t* kPanelNames[4] = {u"abilities_panel0", u"abilities_panel1", u"abilities_panel2",
                                            u"actiontime_panel"};
constexpr const char16_t* kHiddenEffect = u"alpha_begin: 0; alpha_end:0; duration:0.0; endless:1";
constexpr const char16_t* kBlinkEmpty = u"alpha_begin: 1; alpha_end:0; duration:0.8; endless:1";
constexpr const char16_t* kBlinkSome = u"alpha_begin: 1; alpha_end:0.4; duration:0.8; endless:1";
constexpr int32_t kKeyEscape = 1;

void SetVisible(kv::XWin* window, bool visible) {
  // The first argument of ModifyFlags names the flags to set, the second those to clear.
  if (window != nullptr) window->ModifyFlags(visible ? kv::XWin::kVisible : 0u, visible ? 0u : kv::XWin::kVisible);
}

// With a previous effect the new one starts from where that one stands, so it has to be made
// before SetEffect replaces the old one on the panel.
kv::kvEffect* NewEffect(const char16_t* text, kv::kvEffect* previous) {
  auto* effect = new kv::kvEffect();
  effect->Parse(kv::kvString(text));
  if (previous != nullptr) {
    effect->Start(previous);
  } else {
    effect->Start();
  }
  return effect;
}

}  // namespace

UIActionContainer::UIActionContainer(kv::XWin* parent, const kv::kvString& name) : kv::XPanel(parent, name) {
  SetCursorId(-2);
  // The order of every later walk: button collection, the cursor tool, the right press's default.
  m_tools.push_back(std::make_unique<action::OnetimeActions>());
  m_tools.push_back(std::make_unique<action::AttackToMoveSwitchProvider>());
  m_tools.push_back(std::make_unique<action::AttackGround>());
  m_tools.push_back(std::make_unique<action::FortificationLoading>());
  m_tools.push_back(std::make_unique<action::Rotate>());
  m_tools.push_back(std::make_unique<action::Move>());
  m_tools.push_back(std::make_unique<action::TransportLoading>());
  m_tools.push_back(std::make_unique<action::TransportUnloading>());
  m_tools.push_back(std::make_unique<action::TransportForcedUnloading>());
  m_tools.push_back(std::make_unique<action::FortificationLeaving>());
  // Last on purpose of the order: Run and OnRightPress take the first available provider that
  // claims the cursor, so the others go before this one.
  m_tools.push_back(std::make_unique<action::DefaultActions>());
}

UIActionContainer::~UIActionContainer() {
  // Otherwise the mouse would stay captured by a window that no longer exists.
  if (kv::XWin::GetCaptureWindow() == this) kv::XWin::ReleaseMouse();
}

// Providers use their owner without testing it, so this has to come before they are asked for
// anything that needs the companies.
void UIActionContainer::SetOwner(UICombatantHuman* owner) {
  m_owner = owner;
  for (auto& tool : m_tools) tool->SetOwner(owner);
}

// The top 12 bits of a code name the provider; the low 20 bits are masked off because they hold
// the action.
action::ProviderBase* UIActionContainer::FindTool(int32_t typeCode) const {
  for (const auto& tool : m_tools) {
    if ((static_cast<uint32_t>(tool->GetTypeCode()) & 0xfff00000u) == (static_cast<uint32_t>(typeCode) & 0xfff00000u))
      return tool.get();
  }
  return nullptr;
}

kv::XWin* UIActionContainer::GetButton(const kv::kvString& name) const {
  auto it = m_buttons.find(name);
  return it != m_buttons.end() ? kv::XWin::FindById(it->second) : nullptr;
}

void UIActionContainer::onGUICreate() {
  kv::XWin* owner = m_owner != nullptr ? static_cast<kv::XWin*>(m_owner) : GetParent();
  for (int32_t i = 0; i < 4; ++i) {
    kv::XWin* panel = owner != nullptr ? owner->FindChildByName(kv::kvString(kPanelNames[i]), false) : nullptr;
    if (dynamic_cast<kv::XWinLua*>(panel) == nullptr) {
      kv::kvLog::Error(u"UIInit: control not found - %s", kPanelNames[i]);
      // One missing panel ends the setup before the effects, the base class call and the
      // transparent flag.
      return;
    }
    m_panels[i] = panel->GetId();
  }
  // Panel can be used untested here because all the ids were resolved above. The effect is not
  // entered in m_panelEffects, so the first staged blink replaces it.
  for (int32_t i = 0; i < 3; ++i) Panel(i)->SetEffect(NewEffect(kHiddenEffect, nullptr));
  kv::XPanel::onGUICreate();
  ModifyFlags(kTransparent, 0);
}

bool UIActionContainer::RightScheme() const { return dsp::GetGameTweakables().PERVERTED_MOUSE_BUTTONS.load() != 0; }

void UIActionContainer::Refresh() {
  ++m_refreshes;
  // EndTool calls Refresh itself, but it clears m_current first, so the nested call finds no tool
  // and goes no deeper.
  EndTool();
  // The provider may no longer be offered after the rebuild, so it gives up the cursor now; the
  // next Run picks one again.
  if (m_cursorTool != nullptr) {
    m_cursorTool->doAction(action::kLeaveCursor, 0, 0);
    m_cursorTool = nullptr;
  }
  // Has to be 0 before StageReset and StageBind, which both read the level to choose panels and
  // buttons.
  m_level = 0;
  StageReset();
  for (auto& tool : m_tools) StageBind(*tool);
  ApplyStaged();
}

// For updates that must not break off a tool in use.
void UIActionContainer::RefreshIfIdle() {
  if (m_current == nullptr && m_level == 0) Refresh();
}

void UIActionContainer::ResetButtons() {
  StageReset();
  ApplyStaged();
}

void UIActionContainer::BindActionButtons(action::ProviderBase& tool) {
  StageBind(tool);
  ApplyStaged();
}

UIActionContainer::StagedButton& UIActionContainer::Staged(int32_t windowId) {
  // In window id order, so that a panel of many buttons is staged in n log n.
  const auto at = std::lower_bound(m_staged.begin(), m_staged.end(), windowId,
                                   [](const auto& entry, int32_t id) { return entry.first < id; });
  // The reference is good only until the next call, since an insertion can move the entries.
  if (at != m_staged.end() && at->first == windowId) return at->second;
  return m_staged.emplace(at, windowId, StagedButton{})->second;
}

void UIActionContainer::StageReset() {
  for (auto& tool : m_tools) tool->available = 0;
  // Every known button staged hidden: appended, then put in id order with one entry each.
  for (auto& entry : m_staged) entry.second = StagedButton{};
  for (const auto& [name, id] : m_buttons) m_staged.emplace_back(id, StagedButton{});
  // The sort need not be stable: all entries are blank by now, so it does not matter which of two
  // with the same id survives. Staged relies on this order for its binary search.
  std::sort(m_staged.begin(), m_staged.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  m_staged.erase(std::unique(m_staged.begin(), m_staged.end(),
                             [](const auto& a, const auto& b) { return a.first == b.first; }),
                 m_staged.end());
  for (int32_t i = 0; i < 3; ++i) {
    StagedPanel& panel = m_stagedPanels[i];
    panel.visible = m_level == 0 ? 1 : 0;
    if (m_level != 0) continue;
    if (i != 0) {
      panel.effect = PanelEffect::None;
    } else {
      // With nothing selected the first panel blinks right down to 0, otherwise to 0.4. StageBind
      // cancels the blink as soon as there is a button to show.
      const bool empty = m_owner == nullptr || m_owner->GetSelection().empty();
      panel.effect = empty ? PanelEffect::BlinkEmpty : PanelEffect::BlinkSome;
    }
  }
  m_stagedPanels[3].visible = 0;
  // StageBind fills the keys again, so a key whose action is no longer offered does nothing.
  m_hotKeys.clear();
}

// Each window is touched once with its final state, so a button that a reset hides and a bind
// shows again is never hidden in between.
void UIActionContainer::ApplyStaged() {
  for (const auto& [id, staged] : m_staged) {
    kv::XWin* button = kv::XWin::FindById(id);
    // A window that has gone since it was staged is skipped.
    if (button == nullptr) continue;
    if (staged.shown) {
      button->ModifyFlags(kVisible, kDisabled);
    } else {
      button->ModifyFlags(kDisabled, kVisible);
    }
    if (staged.tagged) button->SetTag(staged.tag);
    if (auto* countdown = dynamic_cast<UICountdownButton*>(button)) countdown->SetCountdown(staged.remaining, staged.total);
  }
  // BindActionButtons stages without a reset, so after this it changes only the buttons of its own
  // provider.
  m_staged.clear();
  for (int32_t i = 0; i < 4; ++i) {
    StagedPanel& staged = m_stagedPanels[i];
    kv::XWin* panel = Panel(i);
    if (panel != nullptr && i < 3 && staged.effect != PanelEffect::Keep) {
      kv::kvEffect* current = panel->GetEffect();
      if (staged.effect == PanelEffect::None) {
        if (current != nullptr) panel->SetEffect(nullptr);
      } else if (current == nullptr || current != m_panelEffects[i] || staged.effect != m_panelBlinks[i]) {
        // A blink of the same kind goes on as it was: one started again from where it stands
        // would show the same.
        kv::kvEffect* blink =
            NewEffect(staged.effect == PanelEffect::BlinkEmpty ? kBlinkEmpty : kBlinkSome, current);
        panel->SetEffect(blink);
        // The pointer and the kind let the next pass tell this running blink from an effect set
        // elsewhere and from a blink of the other kind.
        m_panelEffects[i] = blink;
        m_panelBlinks[i] = staged.effect;
      }
    }
    // Shown with a blink, the first panel is as the blink stands, as each frame's run leaves it:
    // one faded out stays hidden instead of shown until the frame runs.
    if (panel != nullptr && i == 0 && staged.visible == 1 && panel->GetEffect() != nullptr) {
      ShowByBlink(*panel);
    } else if (panel != nullptr && staged.visible >= 0) {
      SetVisible(panel, staged.visible != 0);
    }
    staged = StagedPanel{};
  }
}

// Collects the provider's offers company by company and reduces them to one button per key. With
// two companies offering keys 1, 2 and 2, 3, the sorted list is 1, 2, 2, 3 and only key 2 is left,
// unless 1 or 3 is marked keepAlone.
void UIActionContainer::StageBind(action::ProviderBase& tool) {
  if (m_owner == nullptr) return;
  gatherer::CompaniesBase& companies = m_owner->GetGatherers().GetCompanies();
  // Held for the whole bind, because the providers are given pointers to the gatherer's records.
  std::lock_guard<std::recursive_mutex> guard(companies.GetLock());
  ActionButtonList entries;
  // Asked once without a company, so a provider can offer buttons even when nothing is selected.
  tool.CollectButtons(nullptr, entries, m_level);
  bool first = true;
  for (const int32_t id : m_owner->GetSelection()) {
    const gatherer::CompanyInfo* record = companies.Find(id, false);
    // A selected company without a record is passed over and does not count as the first one.
    if (record == nullptr) continue;
    tool.CollectButtons(record, entries, m_level);
    // Brings equal keys next to each other, which the pairing below depends on.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ActionButtonEntry& a, const ActionButtonEntry& b) { return a.key < b.key; });
    // The first company has nothing to be compared with, so all its offers stay.
    if (first) {
      first = false;
      continue;
    }
    // A key offered by this company and an earlier one appears twice in a row: both stay.
    ActionButtonList kept;
    for (size_t i = 0; i < entries.size();) {
      if (i + 1 < entries.size() && entries[i + 1].key == entries[i].key) {
        kept.push_back(entries[i]);
        kept.push_back(entries[i + 1]);
        i += 2;
        continue;
      }
      if (entries[i].keepAlone) kept.push_back(entries[i]);
      ++i;
    }
    entries = std::move(kept);
  }
  // Merge per key: the greatest countdown values, then one entry per key.
  ActionButtonList merged;
  for (const ActionButtonEntry& entry : entries) {
    // The first entry of a key supplies the name and hot key, the later ones only raise the
    // countdown: 5 and 12 remaining give 12.
    if (!merged.empty() && merged.back().key == entry.key) {
      merged.back().remaining = std::max(merged.back().remaining, entry.remaining);
      merged.back().total = std::max(merged.back().total, entry.total);
      continue;
    }
    merged.push_back(entry);
  }
  for (const ActionButtonEntry& entry : merged) {
    tool.available = 1;
    // Provider in the top 12 bits, key in the low 20: type code 0x30200000 with key 0x40007 gives
    // 0x30240007, which ExecuteAction reads as kind 4, sub 7.
    const int32_t code = static_cast<int32_t>((static_cast<uint32_t>(tool.GetTypeCode()) & 0xfff00000u) |
                                              (static_cast<uint32_t>(entry.key) & 0xfffffu));
    kv::XWin* button = nullptr;
    if (!entry.name.empty()) {
      button = GetButton(entry.name);
      // The listener is added only when the name is not yet known. Adding it at each refresh would
      // make one click run the action several times.
      if (button == nullptr) {
        button = m_owner->FindChildByName(entry.name, false);
        if (button == nullptr) {
          kv::kvLog::Error(u"unknown action name '%s'", entry.name.c_str());
        } else {
          const char16_t* event = dynamic_cast<kv::XCheckBox*>(button) != nullptr ? u"OnChange" : u"OnClick";
          if (dynamic_cast<kv::XButton*>(button) != nullptr || dynamic_cast<kv::XCheckBox*>(button) != nullptr) {
            if (kv::kvEventManager* events = kv::kvEventManager::Instance()) {
              events->AddListener(kv::kvString::Format(u"%s.%s", button->GetEventerName().c_str(), event), GetEventerId(),
                                  this, &UIActionContainer::OnButtonEvent, GetEventQueue());
            }
          }
          ApplyKeyHint(button, entry.hotKey);
          m_buttons[entry.name] = button->GetId();
        }
      }
    }
    // An entry without a window still gets its key, with button -1. When two entries share a key,
    // the one bound later wins.
    if (entry.hotKey != 0) m_hotKeys[entry.hotKey] = {code, button != nullptr ? button->GetId() : -1, entry.remaining};
    if (button == nullptr) continue;
    // The reset staged this button hidden; this overwrites that entry before anything reaches the
    // window.
    StagedButton& staged = Staged(button->GetId());
    staged.shown = true;
    staged.tagged = true;
    staged.tag = code;
    staged.remaining = entry.remaining;
    staged.total = entry.total;
    // In the normal view a single button is enough to keep the first panel shown without a blink.
    if (m_level == 0) m_stagedPanels[0] = StagedPanel{1, PanelEffect::None};
  }
}

void UIActionContainer::ApplyKeyHint(kv::XWin* button, int32_t key) {
  auto* lua = dynamic_cast<kv::XWinLua*>(button);
  if (lua == nullptr) return;
  const char16_t* current = lua->GetHint(kv::XPoint{0, 0});
  kv::kvString hint(current != nullptr ? current : u"");
  // An earlier key text is cut off first, so that a hint such as "Move (M)" does not grow with
  // each call.
  const size_t cut = hint.find(u" (");
  if (cut != kv::kvString::npos) hint.resize(cut);
  if (key != 0) {
    // Only the low byte counts: key 0x1F asks for "KEYID_1F". A text equal to its id is taken as
    // no translation, and the hint then names no key.
    const kv::kvString id = kv::kvString::Format(u"KEYID_%02X", key & 0xff);
    const kv::kvString& text = app::Localize(id, false);
    if (text != id) hint += kv::kvString::Format(u" (%s)", text.c_str());
  }
  lua->SetHint(hint);
}

void UIActionContainer::OnButtonEvent() {
  kv::XWin* sender = kv::XWin::GetEventSender(GetEventQueue());
  // One handler serves every button, because the tag set by ApplyStaged carries the action code.
  if (sender != nullptr) ExecuteAction(sender->GetTag());
}

void UIActionContainer::ExecuteAction(int32_t code) {
  action::ProviderBase* tool = FindTool(code);
  if (tool == nullptr) return;
  // Bits 16 to 19 choose how to act: 2 runs the action at once, 4 makes the provider the current
  // tool, anything else only refreshes the buttons.
  const int32_t kind = (code >> 16) & 0xf;
  const int32_t sub = code & 0xffff;
  if (kind == 0x2) {
    tool->doAction(action::kExecute, sub, 0);
  } else if (kind == 0x4) {
    StartTool(*tool);
    // StartTool does nothing when the level is not 0, so another tool may still be current and
    // this one must not be activated. A tool that is already current is activated again with the
    // new sub value.
    if (m_current == tool) tool->doAction(action::kActivate, sub, 0);
  } else {
    Refresh();
  }
}

void UIActionContainer::StartTool(action::ProviderBase& tool) {
  if (m_level != 0) return;
  // Set before staging, so that StageReset hides the three ability panels and the provider is
  // asked for its buttons of level 1.
  m_level = 1;
  StageReset();
  StageBind(tool);
  m_stagedPanels[3].visible = 1;
  ApplyStaged();
  kv::XWin::CaptureMouse(this);
  m_current = &tool;
}

void UIActionContainer::EndTool() {
  if (m_current == nullptr) return;
  action::ProviderBase* tool = m_current;
  // Cleared before the provider and Refresh are called, so that a call back into EndTool returns
  // at once.
  m_current = nullptr;
  m_byRightPress = false;
  // Sent however the tool ends, also after it has reported kDone itself, so a provider must accept
  // a cancel when its work is finished.
  tool->doAction(action::kCancel, 0, 0);
  if (kv::XWin::GetCaptureWindow() == this) kv::XWin::ReleaseMouse();
  Refresh();
}

// Returns 1 when the press is passed on and 0 when it is used up. A press off the map, or without
// an owner, does not reach the tool and ends it.
int32_t UIActionContainer::PressTool(kv::XPoint point) {
  if (m_current == nullptr) return 1;
  const int32_t result = m_owner != nullptr && m_owner->IsPointOverMap(point)
                             ? m_current->doAction(action::kPress, point.x, point.y)
                             : action::kDone;
  if ((result & action::kDone) != 0) EndTool();
  return (result & action::kNotConsumed) != 0 ? 1 : 0;
}

int32_t UIActionContainer::OnHotKey(int32_t key, int32_t modifiers, bool pressed) {
  // With no tool in use these four keys rebuild the normal view on press and release alike, and
  // they are always passed on.
  if (m_current == nullptr && (key == 0x1D || key == 0x9D || key == 0x2A || key == 0x36)) {
    if (m_level == 0) Refresh();
    return 1;
  }
  if (!pressed || modifiers != 0 || m_current != nullptr) return 1;
  auto it = m_hotKeys.find(key);
  if (it == m_hotKeys.end()) return 1;
  // Copied because the action may refresh the buttons, which clears m_hotKeys and invalidates the
  // iterator.
  const HotKey hot = it->second;
  // A key obeys its button's countdown: while that runs, the action is not started and the key is
  // passed on.
  if (const auto* countdown = dynamic_cast<UICountdownButton*>(kv::XWin::FindById(hot.button));
      countdown != nullptr && countdown->IsCountingDown())
    return 1;
  action::SetStartedByHotKey(true);
  ExecuteAction(hot.code);
  action::SetStartedByHotKey(false);
  return 0;
}

// Starts the first available provider that claims the cursor, without StartTool: the level stays 0
// and the buttons remain as they are.
int32_t UIActionContainer::OnRightPress(kv::XPoint point) {
  if (m_current != nullptr || m_level != 0) return 1;
  for (auto& tool : m_tools) {
    if (tool->available == 0 || !tool->IsDefaultAtCursor()) continue;
    kv::XWin::CaptureMouse(this);
    m_current = tool.get();
    // Makes the right button drive this tool whatever the mouse scheme says, until EndTool resets
    // it.
    m_byRightPress = true;
    tool->doAction(action::kActivate, 0, 0);
    // The same press is also the tool's first press, so one click can start and finish it;
    // m_current must be set by then.
    PressTool(point);
    return 0;
  }
  return 1;
}

bool UIActionContainer::Run() {
  // A tool in use keeps the cursor; otherwise the first available provider that claims it gets it.
  action::ProviderBase* cursor = m_current;
  if (cursor == nullptr) {
    for (auto& tool : m_tools) {
      if (tool->available != 0 && tool->IsDefaultAtCursor()) {
        cursor = tool.get();
        break;
      }
    }
  }
  if (cursor != m_cursorTool) {
    // The old provider leaves before the new one takes over, and both are told only on a change;
    // kCursorFrame follows on each run.
    if (m_cursorTool != nullptr) m_cursorTool->doAction(action::kLeaveCursor, 0, 0);
    m_cursorTool = cursor;
    if (cursor != nullptr) cursor->doAction(action::kBecomeCursor, 0, 0);
  }
  if (m_cursorTool != nullptr) m_cursorTool->doAction(action::kCursorFrame, 0, 0);
  if (m_current != nullptr && m_owner != nullptr) {
    const kv::XWinMain* root = kv::XWinMain::GetRoot();
    // Comes after the provider's frame call, so off the map it overrides a cursor the tool has
    // just set on the owner.
    if (root != nullptr && !m_owner->IsPointOverMap(root->GetMousePos())) m_owner->SetCursorId(0);
  }
  if (kv::XWin* panel = Panel(0)) ShowByBlink(*panel);
  return true;
}

void UIActionContainer::ShowByBlink(kv::XWin& panel) {
  if (kv::kvEffect* effect = panel.GetEffect()) {
    // Only the top byte is set, so a blink faded to nothing leaves 0 and hides the panel. A panel
    // without an effect is not touched.
    uint32_t colour = 0xff000000u;
    effect->Apply(colour);
    SetVisible(&panel, colour != 0);
  }
}

int32_t UIActionContainer::Release(kv::XPoint point) {
  if (m_current == nullptr) return 1;
  const int32_t result = m_current->doAction(action::kRelease, point.x, point.y);
  if ((result & action::kDone) != 0) EndTool();
  // Unlike a press, a release that ends the tool is passed on as well.
  return (result & (action::kNotConsumed | action::kDone)) != 0 ? 1 : 0;
}

int32_t UIActionContainer::onLeftButtonDown(kv::XPoint point) {
  // One button drives the tool and the other cancels it. The left one drives it unless the right
  // scheme is on or a right press started the tool.
  if (!RightScheme() && !m_byRightPress) return PressTool(point);
  EndTool();
  return 0;
}

int32_t UIActionContainer::onLeftButtonUp(kv::XPoint point) {
  if (m_current == nullptr) return kv::XPanel::onLeftButtonUp(point);
  return Release(point);
}

int32_t UIActionContainer::onRightButtonDown(kv::XPoint point) {
  if (RightScheme() || m_byRightPress) return PressTool(point);
  EndTool();
  return 0;
}

int32_t UIActionContainer::onRightButtonUp(kv::XPoint point) {
  // When the right button is the cancelling one its release means nothing here. This also holds
  // after a right press tool has already ended on its press, as EndTool has cleared the flag.
  if (!RightScheme() && !m_byRightPress) return 1;
  if (m_current == nullptr) return kv::XPanel::onRightButtonUp(point);
  return Release(point);
}

int32_t UIActionContainer::onMouseMove(kv::XPoint point, kv::XPoint /*delta*/) {
  if (m_current == nullptr) return 1;
  const int32_t result = m_current->doAction(action::kMove, point.x, point.y);
  // A mere move can finish a tool, so the result is checked as it is for a press.
  if ((result & action::kDone) != 0) EndTool();
  return (result & action::kNotConsumed) != 0 ? 1 : 0;
}

int32_t UIActionContainer::onKeyDown(int32_t key, int32_t modifiers) {
  if (m_current == nullptr) return 1;
  // Escape is not offered to the tool: it ends the tool and is used up.
  if (key == kKeyEscape) {
    EndTool();
    return 0;
  }
  const int32_t result = m_current->doAction(action::kKeyDown, key, modifiers);
  if ((result & action::kDone) != 0) EndTool();
  return (result & action::kNotConsumed) != 0 ? 1 : 0;
}

int32_t UIActionContainer::onKeyUp(int32_t key, int32_t modifiers) {
  // The release of a key whose press ended the tool finds no current tool and is passed on.
  if (m_current == nullptr) return 1;
  const int32_t result = m_current->doAction(action::kKeyUp, key, modifiers);
  if ((result & action::kDone) != 0) EndTool();
  return (result & action::kNotConsumed) != 0 ? 1 : 0;
}
