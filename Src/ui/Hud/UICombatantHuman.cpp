/*
 * Builds and drives one human player's HUD: it loads the screen, binds the controls, and each
 * frame carries the gathered battle state and the cursor's target into the panels. Some children
 * are made in the constructor, because scene commands may ask for them before the screen can load;
 * LoadScreen and CreateControl later adopt them into the screen's layout. onGUICreate binds once
 * on the main thread, and until it succeeds Run leaves out nearly all its work. Windows are held
 * as ids and looked up at each use, so one that is gone reads as null. Run's order matters: the
 * hover target comes first, the panels then ask for information about it, and m_info shows or
 * hides the result after the children have run.
 */
#include "ui/Hud/UICombatantHuman.h"

#include <algorithm>
#include <iterator>
#include <mutex>
#include <string_view>

#include "app/Localization/Localization.h"
#include "app/Process/CombatAlerts.h"
#include "app/Process/CombatScreen.h"
#include "dsp/Commands/BaseController.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/ControlPointCommands.h"
#include "dsp/Commands/InterfaceGraphic.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/MOBEntity.h"
#include "dsp/Entities/MapEntityData.h"
#include "dsp/Entities/UnitEntity.h"
#include "engine/Facade/corvidEng.h"
#include "logic/Combat/Combat.h"
#include "logic/Core/DataLock.h"
#include "logic/Core/RuleFlags.h"
#include "logic/Game/CombatParams.h"
#include "logic/Game/CombatProfile.h"
#include "logic/Game/CurrentCombatParams.h"
#include "logic/Game/LGameBase.h"
#include "logic/Game/ReplayMacro.h"
#include "logic/Game/ReplayManager.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Lockstep/GameClientLock.h"
#include "logic/Orders/ControlBase.h"
#include "logic/Units/Prototypes.h"
#include "ui/Hud/HudProfile.h"
#include "ui/Hud/UIActionContainer.h"
#include "ui/Hud/UIAnimatedActionOwner.h"
#include "ui/Hud/UICompaniesPanel.h"
#include "ui/Hud/UICountdownButton.h"
#include "ui/Hud/UIResourcesCounter.h"
#include "ui/Mission/UICompanyMarkers.h"
#include "ui/Mission/UIHotTrackControls.h"
#include "ui/Mission/UIReinforcementDev.h"
#include "ui/Mission/UIScenarioInfo.h"
#include "ui/Mission/UISelectionDbgInfoCtrl.h"
#include "ui/Screens/InterfaceConsoleVariables.h"
#include "ui/Screens/UISlider.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Settings/kvProfile.h"
#include "zorez/XWin/XContainer.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XWinMain.h"
#include "zorez/XWin/XWinServices.h"

// Read in the constructor, so a change affects only HUDs made afterwards. When false, the
// objectives panel exists only if the screen file asks for one.
bool UICombatantHuman::s_withObjectiveContainer = true;

namespace {

kv::kvProfile& Profile() { return kv::kvProfile::Instance(); }

float WallClock() { return kv::XWinServices::Get().GetTimeSeconds(true); }

// The node id of the running battle's scenario, -1 without a battle.
int32_t BattleScenarioNodeId() {
  // The client and its battle live while the lock is held; the data lock comes after it.
  std::lock_guard hold(logic::GameClientLock());
  logic::GameClient* client = logic::GetCurrentGameClient();
  const logic::Combat* battle = client != nullptr ? client->GetCombat() : nullptr;
  // Only the number leaves the lock. The battle pointer may not be used once the lock is given
  // back.
  return battle != nullptr ? battle->GetScenarioNodeId() : -1;
}

void SetVisible(kv::XWin* window, bool visible) {
  if (window != nullptr) window->ModifyFlags(visible ? kv::XWin::kVisible : 0u, visible ? 0u : kv::XWin::kVisible);
}

template <class Window>
void Listen(kv::XWin& sender, const char16_t* event, Window* window, void (Window::*method)()) {
  if (kv::kvEventManager* events = kv::kvEventManager::Instance()) {
    // The event's full name is the sender's eventer name, a dot and the event, such as
    // "<sender>.OnClick". The call goes through the window's own event queue. Without an event
    // manager nothing is bound.
    events->AddListener(kv::kvString::Format(u"%s.%s", sender.GetEventerName().c_str(), event), window->GetEventerId(),
                        window, method, window->GetEventQueue());
  }
}

// The required controls, looked up first, in this order.
constexpr const char16_t* kRequiredControls[] = {u"gui_backplane",          u"debug_info",   u"group_actions",
                                                 u"companies_place",        u"minimap",      u"reinforcement_instance",
                                                 u"selection_box"};

}  // namespace

UICombatantHuman::UICombatantHuman(app::CombatScreen* parent, int32_t combatantId, int32_t /*flags*/)
    : UICommon(nullptr, kv::kvString::Format(u"UICombatantHuman_%d", combatantId)),
      m_combatantId(combatantId),
      m_gatherers(std::make_unique<BaseGatherers_t>(combatantId)) {
  // Made before the screen loads, so that CreateControl finds it by name and moves it instead of
  // making a second panel.
  if (s_withObjectiveContainer)
    m_showObjectiveInfo = (new UIScenarioInfo(this, kv::kvString(u"objectiveContainer")))->GetEventId();
  m_pressFlashBotton = RegisterEvent(u"PressFlashBotton");
  // The HUD's list of ordinary alerts, its floating-marker manager and its survival clock are
  // asked for by the scene commands from the start, before the screen may load.
  new kv::XContainer(this, app::CombatAlerts::kAlertContainer);
  auto* manager = new UIFloatingManager(this, this);
  m_floatingManager = manager->GetId();
  auto* clock = new kv::XWin(this, kv::kvString(app::CombatAlerts::kSurvivalClock));
  // Hidden from the start: the clock exists so that it can be found, not to be seen yet.
  clock->ModifyFlags(0, kv::XWin::kVisible);
  // On another thread the loading is left to onGUICreate, which the main thread reaches through
  // Run.
  if (kv::UICreator::Instance().IsMainThread()) LoadScreen();
  // The minimap as well: made here when the screen cannot load yet, adopted by its load.
  if (FindChildByName(kv::kvString(UIMinimap::kName), false) == nullptr) new UIMinimap(this, this);
  ReadNicknames();
  // Marks the HUD's own surface as battlefield. UpdateHover and IsPointOverMap test this bit on
  // the topmost window to tell the battlefield from a control.
  SetState(kBattlefieldBit);
  m_escapeTime = WallClock();
  // Last, when the HUD is complete: the root takes it among its children, stores its id and hides
  // it until it is activated.
  if (parent) parent->AddCombatantUI(this, combatantId);
}

UICombatantHuman::BaseGatherers_t::BaseGatherers_t(int32_t combatantIndex) : m_waypoints(combatantIndex), m_cursorTarget(&m_companies) {
  // The gatherers are members handed over by address, so the base holds pointers into this object
  // and must let go of them before they die.
  AddGatherer(&m_groups, 0.15f);
  AddGatherer(&m_companies, 0.25f);
  AddGatherer(&m_properties, 0.1f);
  AddGatherer(&m_countdowns, 0.5f);
  AddGatherer(&m_waypoints, 0.25f);
  AddGatherer(&m_paths, 1.0f);
}

// Called in this body because the gatherer members are destroyed right after it, before the base
// class's own destructor would run.
UICombatantHuman::BaseGatherers_t::~BaseGatherers_t() { Retire(); }

void UICombatantHuman::ReadNicknames() {
  logic::CurrentGameLock game;
  const logic::LGameBase* mode = logic::GetCurrentGame();
  // The flags must match the multiplayer set exactly; in any other battle m_multiplayer and the
  // nicknames keep their defaults.
  if (mode == nullptr || mode->m_ruleFlags != logic::kRuleFlagsMultiplayer) return;
  m_multiplayer = true;
  // Still under the game lock taken above, and copied, so the HUD does not depend on the
  // parameters later. Multiplayer without parameters leaves the list of names as it was.
  if (const logic::COMBAT_PARAMS* params = logic::GetCurrentCombatParams()) m_nicknames = params->nicks;
}

UICombatantHuman::~UICombatantHuman() {
  // The debug overlay outlives the gatherers (the window tree deletes it later): it lets go first.
  if (auto* debug = dynamic_cast<UISelectionDbgInfoCtrl*>(FindChildByName(kv::kvString(u"debug_info"), false))) {
    // Removed from the gatherers first and then detached, so neither side keeps a pointer to the
    // other when m_gatherers is destroyed with the members.
    m_gatherers->RemoveGatherer(debug);
    debug->DetachExecuter();
  }
  // A recording still running gives its listener back before the listener goes.
  if (m_macroListener != nullptr) {
    if (logic::ReplayManager* replay = logic::ReplayManager::Instance()) {
      // The listener is taken out under the manager's lock, so the manager cannot be using it
      // while it goes.
      std::lock_guard<std::recursive_mutex> hold(logic::ReplayManager::Lock());
      replay->RemoveListener(logic::ReplayManager::kChannelOrders);
    }
  }
  ReleaseMessenger();
  // The counterpart of GiveProfile in Run: the record lent there is taken back while m_viewer
  // still keeps it alive.
  ui::TakeProfileBack(m_viewer.get());
}

kv::kvString UICombatantHuman::GetClassName() const { return kv::kvString(u"UICombatantHuman"); }

void UICombatantHuman::LoadScreen() {
  if (m_screenLoaded) return;
  // Set before InitUI, so a second call, even one made during the loading, does not build the
  // controls twice.
  m_screenLoaded = true;
  kv::UICreator::Instance().InitUI(this, kv::kvString(kScript), true);
  AdoptEarlyAlertList();
}

void UICombatantHuman::AdoptEarlyAlertList() {
  // The list made with the HUD comes first among the children and has no place on the screen:
  // found by its name, it would take every alert to the corner above the screen. Its alerts move
  // into the screen's own list, which then stands alone under the name.
  std::vector<kv::XWin*> lists;
  for (kv::XWin* child : GetChildren())
    if (child->GetWindowName() == app::CombatAlerts::kAlertContainer) lists.push_back(child);
  // With fewer than two lists there is nothing to merge. Otherwise the last one is the screen's,
  // as its controls were added after the constructor's list.
  auto* screens = lists.size() > 1 ? dynamic_cast<kv::XContainer*>(lists.back()) : nullptr;
  if (screens == nullptr) return;
  kv::XWin* early = lists.front();
  // A copy, because RemoveChild changes the list of children that would otherwise be walked.
  const std::vector<kv::XWin*> alerts(early->GetChildren().begin(), early->GetChildren().end());
  for (kv::XWin* alert : alerts) {
    early->RemoveChild(alert);
    // Added at the end one by one, so the alerts keep their order.
    screens->InsertChild(alert, true);
  }
  early->Destroy();
}

kv::XWinLua* UICombatantHuman::CreateControl(kv::XWinLua* parent, const char* typeName,
                                             const kv::kvString& controlName) {
  // Answers only while this HUD's own screen is being built; for another screen or without a
  // parent it returns null.
  if (kv::UICreator::Instance().GetCurrentUI() != this || parent == nullptr) return nullptr;
  // A null type name becomes an empty one, which matches no type below and so ends in null.
  const std::string_view type(typeName != nullptr ? typeName : "");
  if (type == "UIMinimap") {
    // A minimap made before the screen could load keeps its markers: it moves into the place a
    // new one would take, the end of the parent's children (drawn over the controls before it).
    if (auto* early = dynamic_cast<UIMinimap*>(FindChildByName(controlName, false))) {
      early->GetParent()->RemoveChild(early);
      parent->InsertChild(early, true);
      return early;
    }
    return new UIMinimap(parent, this, controlName);
  }
  if (type == "UICompaniesContainer") return new UICompaniesContainer(parent, controlName);
  // The type name in the screen file differs from the class here, as it does for "CountdownButton"
  // and "AnimatedActionOwner": a renamed class must keep the old string, or the screen loses the
  // control.
  if (type == "UISelectionInfoPanel") return new UISelectionDbgInfoCtrl(parent, this, controlName);
  if (type == "UIActionContainer") {
    auto* actions = new UIActionContainer(parent, controlName);
    actions->SetOwner(this);
    return actions;
  }
  if (type == "UIReinforcement") return new UIReinforcement(parent, controlName, *this);
  if (type == "UICompanyPrototypeBlock") return new UICompanyPrototypeBlock(parent, controlName);
  if (type == "CountdownButton") return new UICountdownButton(parent, controlName);
  if (type == "AnimatedActionOwner") return new UIAnimatedActionOwner(parent, controlName);
  if (type == "UIScenarioInfo") {
    // The objectives panel made with the HUD (the logic listens to its event from the start) moves
    // into the place the screen gives it.
    if (auto* early = dynamic_cast<UIScenarioInfo*>(FindChildByName(controlName, false))) {
      // Out of the old parent before it enters the new one. The same object lives on, so the event
      // id stored in m_showObjectiveInfo stays right.
      early->GetParent()->RemoveChild(early);
      parent->InsertChild(early, true);
      return early;
    }
    return new UIScenarioInfo(parent, controlName);
  }
  if (type == "UISlider") return new UISlider(parent, controlName);
  // The clock gets the address of this HUD's own gathered properties, so it must not use them
  // after m_gatherers is gone.
  if (type == "UISurvivalClock") return new UISurvivalClock(parent, &m_gatherers->GetCombatProperties(), controlName);
  if (type == "UIResourcesCounter") return new UIResourcesCounter(parent, controlName);
  if (type == "UIFlashControl") return new UIFlashControl(parent, this, controlName);
  return nullptr;
}

// The flag `required` changes only the wording of the log line. Either way the result is null, and
// the caller decides whether the binding can go on.
kv::XWin* UICombatantHuman::Control(const char16_t* name, bool required) {
  kv::XWin* control = FindChildByName(kv::kvString(name), false);
  if (control != nullptr) return control;
  if (required) {
    kv::kvLog::Error(u"UIInit: control not found - %s", name);
  } else {
    kv::kvLog::Error(u"UI control not found - %s", name);
  }
  return control;
}

void UICombatantHuman::onGUICreate() {
  // Off the main thread the attempt is not counted, so a later Run can still bind. On the main
  // thread the mark is set before the work: a binding that fails is not tried again.
  if (m_guiCreationTried || !kv::UICreator::Instance().IsMainThread()) return;
  m_guiCreationTried = true;
  LoadScreen();
  // The objectives panel reads the battle's scenario and the gathered objectives; it builds its
  // buttons when the HUD's children are created, at the end.
  if (auto* objectives = dynamic_cast<UIScenarioInfo*>(FindChildByName(kv::kvString(u"objectiveContainer"), true))) {
    objectives->SetScenarioNodeId(BattleScenarioNodeId());
    objectives->SetGatherer(&m_gatherers->GetCombatProperties());
  }
  // A window left half bound is still laid out and drawn; it only never runs the HUD's work.
  const auto stop = [this] { kv::XWinLua::onGUICreate(); };
  kv::XWin* found[std::size(kRequiredControls)] = {};
  // The places in kRequiredControls are used as fixed indices below: 0 backplane, 2 actions, 3
  // companies, 4 minimap, 5 reinforcement, 6 selection box. A name inserted in the middle shifts
  // them all. The first one missing ends the binding.
  for (size_t i = 0; i < std::size(kRequiredControls); ++i) {
    found[i] = Control(kRequiredControls[i], true);
    if (found[i] == nullptr) return stop();
  }
  kv::XWin* backplane = found[0];
  m_backplane = backplane->GetId();
  auto* actions = dynamic_cast<UIActionContainer*>(found[2]);
  // A control of the wrong class is tolerated here and leaves -1, so later lookups give null. The
  // minimap is stricter: a wrong class ends the binding.
  m_actions = actions != nullptr ? actions->GetId() : -1;
  auto* minimap = dynamic_cast<UIMinimap*>(found[4]);
  if (minimap == nullptr) {
    kv::kvLog::Error(u"UIInit: control not found - %s", u"minimap");
    return stop();
  }
  m_minimap = minimap->GetId();
  m_companiesPanel = dynamic_cast<UICompaniesContainer*>(found[3]) != nullptr ? found[3]->GetId() : -1;
  m_reinforcement = found[5]->GetId();
  m_selectionBox = found[6]->GetId();
  SetVisible(found[6], false);
  m_toolTip = (new UICompanyToolTip(this, kv::kvString(u"companyToolTip")))->GetId();
  // Made once the basic controls are known. Until then RequestPrototypeInfo drops what it is
  // asked.
  m_info = std::make_unique<UIInfoManager>(*this);

  kv::XWin* left = Control(u"resource_left_counter", true);
  if (Control(u"resource_counter", true) == nullptr || left == nullptr) return stop();
  auto* leftText = dynamic_cast<kv::XLabel*>(left->FindChildByName(kv::kvString(u"resourceLeft_lbText"), false));
  if (leftText == nullptr) {
    kv::kvLog::Error(u"UIInit: control not found - %s", u"resourceLeft_lbText");
    return stop();
  }
  leftText->SetText(app::Localize(kv::kvString(u"UI_RESOURCES_LEFT_DESC")));

  // The floating markers lie under every other control: first in the child list.
  if (kv::XWin* manager = kv::XWin::FindById(m_floatingManager)) {
    // Moving a child within the list takes a removal and a new insertion; false puts it at the
    // front, where it is drawn first.
    RemoveChild(manager);
    InsertChild(manager, false);
  }
  backplane->ModifyFlags(kTransparent, 0);
  backplane->SetCursorId(-2);
  minimap->SetCursorId(-2);
  ModifyFlags(kTabStop, 0);
  // Made without a parent, so that InsertChild alone decides its place. It goes to the front after
  // the manager did, and therefore lies under the manager too.
  auto* markers = new UIFloatingMarkersCtrl(nullptr, this);
  InsertChild(markers, false);
  m_floatingMarkers = markers->GetId();
  auto* ranges = new UIFireRangesCtrl(this, kv::kvString(u"fireRanges"), this);
  m_fireRanges = ranges->GetId();
  m_hotTrack = (new UIUnitsHotTrackCtrl(this, this))->GetId();
  m_waypoints = (new waypoints::UIWaypointCollector(this, *this))->GetId();
  m_reinforcementPath = (new waypoints::UIReinforcementPath(this, *this))->GetId();

  BindButtons();
  kv::XWin* recording = Control(u"btnRecording", true);
  kv::XWin* macros = Control(u"btnLoadMacros", true);
  if (recording == nullptr || macros == nullptr) return stop();
  Listen(*recording, u"OnClick", this, &UICombatantHuman::SaveReplayMacro);
  Listen(*macros, u"OnClick", this, &UICombatantHuman::LoadReplayMacro);

  auto* label = dynamic_cast<kv::XLabel*>(Control(u"lbCombatandID", true));
  if (label == nullptr) return stop();
  // Shown counting from one: combatant 0 reads " 1".
  label->SetText(kv::kvString::Format(u" %d", m_combatantId + 1));
  label->SetColour(LabelColour(m_combatantId));

  ReadMapData();
  // A screen file without this panel ends the binding, although the panel is destroyed as soon as
  // it is found.
  if (kv::XWin* developer = Control(u"developer_gui", true)) {
    developer->Destroy();
  } else {
    return stop();
  }
  // After the objectives panel has its scenario and gatherer, which it needs when its buttons are
  // made.
  kv::XWinLua::onGUICreate();
  SelectCompanies({});
  if (UICompaniesContainer* panel = GetCompaniesPanel()) panel->ArrangeCompanies(*this);
  // The stored choice takes the same way as the user's: the handler bound to the switch is called,
  // and only when the profile holds something other than 0.
  if (Profile().ReadInt(kSection, u"FireRanges", 0) != 0) onSwitchFireRanges();
  SwitchMarkersModeTo(Profile().ReadInt(kSection, u"Markers", 0));
  ResetIdleWatch();
  LoadCompanyShortcuts();
  // Optional and not logged: without the button there is no warning frame, and
  // GetFancyWarningFrame returns null.
  if (kv::XWin* fancy = FindChildByName(kv::kvString(u"switchFancyCamera"), false)) {
    auto* warning = new UIFlashControl(fancy, this, kv::kvString(u"switchFancyCameraBorder"));
    kv::UICreator::Instance().InitUI(warning, kv::kvString(kFlashEffects) + u"FancyFlashWarning");
    m_fancyWarningFrame = warning->GetId();
  }
  // When this fails m_guiCreated stays false. The HUD is still drawn, but Run stops early in each
  // frame.
  if (!BindMessenger()) return;
  m_guiCreated = true;
  // Focusable only now: a HUD shown before its controls were bound takes the focus here.
  if (IsVisibleChain()) SetFocus();
}

void UICombatantHuman::BindButtons() {
  struct Handler {
    const char16_t* name;
    const char16_t* event;
    void (UICombatantHuman::*method)();
  };
  // The three marker switches share one handler without arguments, so it has to find out for
  // itself which of them was clicked. The fire range switch listens to "OnChange", not "OnClick".
  const Handler handlers[] = {
      {u"btnMenu", u"OnClick", &UICombatantHuman::onMenu},
      {u"btnReinforcement", u"OnClick", &UICombatantHuman::onReinforcementDev},
      {u"btnRemoveGroup", u"OnClick", &UICombatantHuman::onRemoveGroup},
      {u"btnToggleDebug", u"OnClick", &UICombatantHuman::onToggleDebug},
      {u"btnSaveDisposition", u"OnClick", &UICombatantHuman::onSaveDisposition},
      {u"btnLoadDisposition", u"OnClick", &UICombatantHuman::onLoadDisposition},
      {u"switchFancyCamera", u"OnClick", &UICombatantHuman::onFancyCamera},
      {u"switchFireRanges", u"OnChange", &UICombatantHuman::onSwitchFireRanges},
      {u"btnQuickHelp", u"OnClick", &UICombatantHuman::onShowCombatQuickHelp},
      {u"switchMarkers0", u"OnClick", &UICombatantHuman::onMarkersClick},
      {u"switchMarkers1", u"OnClick", &UICombatantHuman::onMarkersClick},
      {u"switchMarkers2", u"OnClick", &UICombatantHuman::onMarkersClick},
  };
  for (const Handler& handler : handlers) {
    // These buttons are optional: a missing one is logged and skipped, and the others are still
    // bound.
    if (kv::XWin* button = Control(handler.name, false)) Listen(*button, handler.event, this, handler.method);
  }
}

void UICombatantHuman::ReadMapData() {
  UIMinimap* minimap = GetMinimap();
  // Asked before the data lock is taken: the function takes the client lock and gives it back,
  // which keeps the order of client lock first, data lock second.
  const int32_t scenarioId = BattleScenarioNodeId();
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  if (minimap == nullptr || scenarioId == -1 || data == nullptr) return;
  logic::DataLock lock(*data);
  kv::kvDMNode* scenario = data->GetNodeById(scenarioId);
  if (scenario == nullptr) return;
  minimap->SetPicture(scenario->GetValueByPath(u"landscape/minimap_picture", Variant::fromWString(u"")).toWString());
  minimap->SetRotation(scenario->GetValueByPath(u"landscape/minimap_rotation", Variant::fromInt(0)).toInt());
}

uint32_t UICombatantHuman::LabelColour(int32_t combatantIndex) {
  // Index 0 gives 0x000000FF, and taking off 0x01000000 wraps round to 0xFF0000FF. Index 1 gives
  // 0xFF00FF00, 2 gives 0xFFFF0000 and 3 gives 0xFE000000. The added 4 keeps the shift in range
  // for negative indices: -1 counts as 3.
  const uint32_t shift = 8u * static_cast<uint32_t>(((combatantIndex % 4) + 4) % 4);
  return (255u << shift) - 0x01000000u;
}

kv::XWin* UICombatantHuman::GetSelectionBox() const { return kv::XWin::FindById(m_selectionBox); }

waypoints::UIWaypointCollector* UICombatantHuman::GetWaypointCollector() const {
  return dynamic_cast<waypoints::UIWaypointCollector*>(kv::XWin::FindById(m_waypoints));
}

const dsp::CmdDispatcher* UICombatantHuman::GetDisplayEntities() const { return dsp::CmdDispatcher::Instance(); }

waypoints::UIReinforcementPath* UICombatantHuman::GetReinforcementPath() const {
  return dynamic_cast<waypoints::UIReinforcementPath*>(kv::XWin::FindById(m_reinforcementPath));
}

void UICombatantHuman::SetHighlightedReinforcementPoint(int32_t id) {
  if (UIMinimap* minimap = GetMinimap()) minimap->SetHighlightedReinforcementPoint(id);
}

int32_t UICombatantHuman::GetBattleGridCell(float x, float y) const { return logic::GetBattleGridCell({x, y}); }

bool UICombatantHuman::Run() {
  // Read once, so all the steps of a frame agree on whether the HUD is shown, even if one of them
  // changes it.
  const bool active = IsVisibleChain();
  if (active) ui::GiveProfile(*this, m_viewer.get());
  if (!m_guiCreationTried) onGUICreate();
  // Before the test for a finished binding, so flash frames are cleared away even on a HUD that
  // was bound only in part.
  RemoveDoneFlashControl();
  if (!m_guiCreated) return true;
  m_info->EndFrame();
  if (active) LendFocusToMessenger();
  UpdateHover(active);
  UpdateActive(active);
  TakeGatheredChanges();
  FeedInformation(active);
  UpdateHoveredControlPoint();
  RequestHoveredButton();
  // Kept in a local because a handler run by UICommon::Run may destroy this HUD. The lookup by id
  // then tells whether the object still exists before m_info is touched.
  const int32_t id = GetId();
  if (!UICommon::Run()) return false;
  if (kv::XWin::FindById(id) != this) return false;
  m_info->ShowHide(*this);
  UpdateIdleCamera();
  return true;
}

void UICombatantHuman::UpdateHover(bool active) {
  CursorTargetInfo& target = GetCursorTarget();
  kv::XWinMain* root = kv::XWinMain::GetRoot();
  if (!active || root == nullptr) {
    // A hidden HUD points at nothing, and the early return also leaves out the target's update.
    target.SetCursorPoint(kNowhere, kNowhere, false);
    return;
  }
  const kv::XPoint mouse = root->GetMousePos();
  kv::XWin* top = root->HitTest(mouse);
  const auto* lua = dynamic_cast<const kv::XWinLua*>(top);
  // No window at all, or one carrying the battlefield bit, means the cursor is over the 3D scene.
  if (top == nullptr || (lua != nullptr && (lua->GetState() & kBattlefieldBit) != 0)) {
    // The last frame's picks are cleared first, since PickUnderCursor writes only what it finds.
    target.m_requestedCompanyID = target.m_pickedEntityID = target.m_pickedMarkerID = -1;
    PickUnderCursor(mouse, target);
    crvVec3 ground;
    if (dsp::InterfaceGraphic* graphics = dsp::InterfaceGraphic::Instance()) {
      graphics->GetPickedLocation(&ground, mouse.x, mouse.y);
    }
    // The map's x and y are the engine's x and z, as the minimap's world points are.
    target.SetCursorPoint(ground.x, ground.z, false);
    auto* markers = dynamic_cast<UIFloatingMarkersCtrl*>(kv::XWin::FindById(m_floatingMarkers));
    const int32_t marked = markers != nullptr ? markers->GetHoveredCompany() : -1;
    // A company's floating marker is drawn over the scene, so it takes precedence over a company
    // found under it.
    if (marked != -1) target.m_requestedCompanyID = marked;
  } else {
    // The minimap's points come with its picture; until then no point lies on its map.
    target.SetCursorPoint(kNowhere, kNowhere, false);
  }
  if (const dsp::CmdDispatcher* dispatcher = dsp::CmdDispatcher::Instance()) target.Update(*dispatcher);
}

void UICombatantHuman::PickUnderCursor(kv::XPoint mouse, CursorTargetInfo& target) {
  dsp::InterfaceGraphic* graphics = dsp::InterfaceGraphic::Instance();
  const dsp::CmdDispatcher* dispatcher = dsp::CmdDispatcher::Instance();
  if (graphics == nullptr || dispatcher == nullptr) return;
  // A fortification's flags: known to the player, then occupied by the company in the low bits.
  constexpr int32_t kKnown = 0x100000;
  constexpr int32_t kOccupied = 0x200000;
  constexpr int32_t kCompanyMask = 0xFFFFF;
  std::vector<dsp::BaseController*> picked;
  graphics->PickObjects(mouse.x, mouse.y, &picked);
  // The first controller that belongs to a known entity ends the search, even when it yields no
  // target; those without a tag, or with one nobody knows, are passed over.
  for (dsp::BaseController* controller : picked) {
    const int32_t tag = controller != nullptr ? controller->m_nOwnerTag : 0;
    if (tag == 0) continue;
    if (const dsp::UnitEntity* unit = dispatcher->GetUnitEntityByTag(tag)) {
      // A unit without a company is no target, yet it still covers what the list holds after it.
      if (unit->m_companyID != -1) target.m_pickedEntityID = unit->m_logicalID;
      return;
    }
    if (const dsp::MapEntityData* entity = dispatcher->GetMapEntityByTag(tag)) {
      // Flags 0x300007 mean known and occupied by company 7, so company 7 is requested. 0x100000
      // is known and empty, so the marker itself is picked. 0x200007 is occupied but unknown to
      // the player, and nothing is picked, so the occupation is not given away.
      if ((entity->m_fortFlags & kKnown) != 0) {
        if ((entity->m_fortFlags & kOccupied) != 0) {
          target.m_requestedCompanyID = entity->m_fortFlags & kCompanyMask;
        } else {
          target.m_pickedMarkerID = entity->m_logicalID;
        }
      }
      return;
    }
    if (dispatcher->GetControlPointEntityByTag(tag) != nullptr) return;
  }
}

void UICombatantHuman::UpdateActive(bool active) {
  m_gatherers->SetEnabled(active);
  // Only the first combatant's HUD does this, so several HUDs in one battle do not overrule each
  // other on the shared scene.
  if (m_combatantId == 0) {
    if (dsp::CmdDispatcher* dispatcher = dsp::CmdDispatcher::Instance()) {
      dsp::MOBEntity* scene = dispatcher->GetMOBEntity();
      if (active) {
        scene->SetPlayableZone(nullptr);
      } else {
        scene->DropPlayableZone(nullptr);
      }
    }
  }
  auto* hotTrack = dynamic_cast<UIUnitsHotTrackCtrl*>(kv::XWin::FindById(m_hotTrack));
  const bool shown = hotTrack != nullptr && hotTrack->HasFlag(kVisible);
  // The visibility of the hot-track control serves as the memory of the last state: it is switched
  // at the very end, so the part below runs when the HUD is shown or hidden and not in each frame.
  if (active == shown) return;
  if (!active) {
    if (auto* ranges = dynamic_cast<UIFireRangesCtrl*>(kv::XWin::FindById(m_fireRanges))) ranges->Clear();
    if (hotTrack != nullptr) hotTrack->Clear();
    if (const dsp::CmdDispatcher* dispatcher = dsp::CmdDispatcher::Instance()) {
      dispatcher->ForEachUnitEntity([](dsp::UnitEntity& unit) { unit.ApplyStateFlags(0, 0xFFFF); });
    }
    // Kept before the selection is emptied, and only if nothing is kept already, so a selection
    // still waiting to be restored is not overwritten.
    if (m_savedSelection.empty() && !m_selection.empty()) m_savedSelection = m_selection;
    SelectCompanies({});
  } else if (!m_savedSelection.empty()) {
    SelectCompanies(m_savedSelection, true);
    // The order panel is refreshed after the companies are selected again, so its buttons fit
    // them.
    RefreshOrders();
    m_savedSelection.clear();
  }
  SetVisible(hotTrack, active);
}

void UICombatantHuman::TakeGatheredChanges() {
  auto* actions = dynamic_cast<UIActionContainer*>(kv::XWin::FindById(m_actions));
  gatherer::CompaniesBase& companies = m_gatherers->GetCompanies();
  UICompaniesContainer* panel = GetCompaniesPanel();
  if (companies.IsChanged()) {
    // Cleared before the buttons are rebuilt, so a change flagged during that work is taken in the
    // next frame and not lost.
    companies.SetChanged(false);
    SyncCompanyButtons();
    // After SyncCompanyButtons, so that the buttons just added or removed are already counted in
    // the arrangement.
    if (panel != nullptr) panel->ArrangeCompanies(*this);
    if (actions != nullptr) actions->RefreshIfIdle();
  }
  // Done in each frame, changed companies or not.
  if (panel != nullptr) panel->UpdateLimit(*this);
  gatherer::CountdownGatherer& countdowns = m_gatherers->GetCountdowns();
  if (countdowns.IsChanged()) {
    countdowns.SetChanged(false);
    if (actions != nullptr) actions->RefreshIfIdle();
  }
}

void UICombatantHuman::FeedInformation(bool active) {
  gatherer::CombatProperties& properties = m_gatherers->GetCombatProperties();
  float resources = 0.0f;
  float left = 0.0f;
  {
    // The two amounts are copied out under the lock and shown after it is released. A combatant
    // that has not been gathered yet shows 0 and 0.
    std::lock_guard<std::recursive_mutex> guard(properties.GetLock());
    if (const gatherer::CombatantData* data = properties.FindCombatant(m_combatantId)) {
      resources = data->currentMoney;
      left = data->allMoney;
    }
  }
  m_info->ShowResources(5, resources, left);
  m_info->RequestPrototype(19, GetCursorTarget().m_companyPrototypeID);
  {
    std::lock_guard<std::recursive_mutex> guard(properties.GetLock());
    // Called with the lock held, because the list of events is passed by reference and emptied
    // there. A hidden HUD drops its events rather than saving them for later.
    m_info->ShowScenarioAlerts(properties.GetEvents(), active);
  }
  m_info->UpdateFortificationHighlight(active);
}

void UICombatantHuman::NoteHoveredButton(int32_t windowId, bool hovered) {
  if (hovered) {
    m_hoveredButton = windowId;
  } else if (m_hoveredButton == windowId) {
    m_hoveredButton = -1;
  }
}

void UICombatantHuman::RequestHoveredButton() {
  // After the information corner's own requests of the frame, as the buttons' requests were when
  // each button ran for itself.
  const auto* button = m_hoveredButton != -1 ? dynamic_cast<const UICompanyCtrl*>(kv::XWin::FindById(m_hoveredButton)) : nullptr;
  // The noted id may be out of date: a button that is gone, or no longer has its mouse-over bit,
  // asks for nothing.
  if (button == nullptr || (button->GetState() & UICompanyCtrl::kMouseOverBit) == 0) return;
  m_info->RequestPrototype(UICompanyCtrl::kHoverPriority, button->GetPrototypeId());
  // This comes after UpdateHover has updated the target, so the next frame's update is the first
  // to see the company.
  GetCursorTarget().m_requestedCompanyID = button->GetCompanyId();
}

void UICombatantHuman::UpdateHoveredControlPoint() {
  const int32_t point = GetCursorTarget().m_controlPointID;
  // Commands go out only when the point changes, not in each frame.
  if (point == m_hoveredControlPoint) return;
  dsp::CmdQueue* queue = dsp::CmdQueue::getInstance();
  queue->Lock();
  // Moving from point 4 to 9 pushes (1, 4) and then (2, 9); leaving 4 for open ground pushes only
  // (1, 4). Both go in under one lock, so no other command gets between them.
  if (m_hoveredControlPoint != -1) queue->Push(new dsp::cmd::SelectionControlPoint(1, m_hoveredControlPoint));
  if (point != -1) queue->Push(new dsp::cmd::SelectionControlPoint(2, point));
  queue->Unlock();
  m_hoveredControlPoint = point;
}

bool UICombatantHuman::IsCombatantMarked(int32_t combatantIndex) {
  gatherer::CombatProperties& properties = m_gatherers->GetCombatProperties();
  std::lock_guard<std::recursive_mutex> guard(properties.GetLock());
  // Marked here means an enemy of this HUD's player. The relation is read under the gatherer's
  // lock.
  return properties.IsEnemy(combatantIndex, m_combatantId);
}

void UICombatantHuman::MarkReinforcementCalled() {
  if (UIReinforcement* panel = GetReinforcementPanel()) panel->Lock();
}

UIReinforcement* UICombatantHuman::GetReinforcementPanel() const {
  return dynamic_cast<UIReinforcement*>(kv::XWin::FindById(m_reinforcement));
}

void UICombatantHuman::RequestPrototypeInfo(int32_t priority, int32_t prototype) {
  if (m_info != nullptr) m_info->RequestPrototype(priority, prototype);
}

// A tool in use ends first: the order panel starts a tool only while none is.
void UICombatantHuman::ActivateReinforcementTool(action::ProviderBase& tool, int32_t prototype, int32_t flags) {
  auto* actions = dynamic_cast<UIActionContainer*>(kv::XWin::FindById(m_actions));
  // Without the order panel the tool is not activated either, so none is left active with nobody
  // to end it.
  if (actions == nullptr) return;
  actions->EndTool();
  // The tool receives its prototype and flags before the panel starts to use it.
  tool.doAction(action::kActivate, prototype, flags);
  actions->StartTool(tool);
}

void UICombatantHuman::SetMousePosition(int32_t x, int32_t y) { corvidEngSetMousePosition(x, y, true); }

void UICombatantHuman::RefreshOrders() {
  if (auto* actions = dynamic_cast<UIActionContainer*>(kv::XWin::FindById(m_actions))) actions->Refresh();
}

void UICombatantHuman::onDraw() {
  // Set anew at each draw, so a change of the console variable shows at once and needs no
  // listener.
  if (kv::XWin* backplane = kv::XWin::FindById(m_backplane))
    SetVisible(backplane, !ui::GetInterfaceConsoleVariables().hide_combat_ui.Get());
  UICommon::onDraw();
  // After the children, so the flash frames lie over the controls they point at.
  DrawFlashControls();
}

void UICombatantHuman::SendControl(std::unique_ptr<logic::cmd::control::ControlBase> command) {
  if (command == nullptr) return;
  logic::GameClient* client = logic::GetCurrentGameClient();
  if (client == nullptr) {
    kv::kvLog::Error(u"UICombatantHuman::SendControl: no game client, the command is dropped");
    return;
  }
  // Ownership passes to the client. In the two early returns the command is destroyed with the
  // parameter, and the caller gets no sign of it.
  client->SendControl(std::move(command));
}

bool UICombatantHuman::AddFlashControl(const kv::kvString& effectName, const kv::kvString& luaEvent,
                                       const kv::kvString& controlName) {
  kv::XWin* control = FindChildByName(controlName, false);
  if (control == nullptr) return false;
  // The frame becomes a child of the control it marks and so goes with it; RemoveDoneFlashControl
  // then finds the id without a window and drops it.
  auto* frame = new UIFlashControl(control, this);
  frame->SetClickText(luaEvent);
  kv::UICreator::Instance().InitUI(frame, kv::kvString(kFlashEffects) + effectName);
  m_flashControls.push_back(frame->GetId());
  return true;
}

void UICombatantHuman::RemoveFlashControl() {
  // Only marks the first frame found by that name. It is destroyed later from Run, not in the
  // middle of the caller's work.
  if (auto* frame = dynamic_cast<UIFlashControl*>(FindChildByName(UIFlashControl::kName, false))) frame->SetDone();
}

void UICombatantHuman::RemoveDoneFlashControl() {
  // One a frame: the tree is not rebuilt twice in one frame.
  for (auto it = m_flashControls.begin(); it != m_flashControls.end(); ++it) {
    auto* frame = dynamic_cast<UIFlashControl*>(kv::XWin::FindById(*it));
    if (frame == nullptr) {
      // Erasing makes the iterator invalid, so each branch that erases leaves the function at
      // once.
      m_flashControls.erase(it);
      return;
    }
    if (frame->IsDone()) {
      // The id leaves the list before the window is destroyed, so the list does not name a dying
      // frame. With three frames done, clearing them takes three calls.
      m_flashControls.erase(it);
      frame->Destroy();
      return;
    }
  }
}

void UICombatantHuman::DrawFlashControls() {
  for (UIFlashControl* frame : GetFlashControls()) frame->DrawFlash();
  // The camera warning is not in the list of flash frames: it stays for the HUD's whole life and
  // is drawn only while m_fancyWarning is set.
  if (UIFlashControl* warning = GetFancyWarningFrame(); warning != nullptr && m_fancyWarning) warning->DrawFlash();
}

UIFlashControl* UICombatantHuman::GetFancyWarningFrame() const {
  return dynamic_cast<UIFlashControl*>(kv::XWin::FindById(m_fancyWarningFrame));
}

std::vector<UIFlashControl*> UICombatantHuman::GetFlashControls() const {
  std::vector<UIFlashControl*> frames;
  for (int32_t id : m_flashControls)
    if (auto* frame = dynamic_cast<UIFlashControl*>(kv::XWin::FindById(id))) frames.push_back(frame);
  return frames;
}

void UICombatantHuman::SetViewerRecord(std::shared_ptr<logic::CombatProfile> record) { m_viewer = std::move(record); }
void UICombatantHuman::SetPlayableZone(const std::vector<crvVec3>& outline) {
  // An existing zone object is kept and given the new outline; the object itself is made at the
  // first call.
  if (m_playableZone == nullptr) m_playableZone = std::make_unique<UIPlayableZoneCtrl>();
  m_playableZone->setPolygon(outline);
}

void UICombatantHuman::ClearPlayableZone() {
  // With no zone object IsInPlayableZone is true for every point: no zone means no limit. The
  // minimap's overlay is removed as well.
  m_playableZone.reset();
  if (UIMinimap* minimap = GetMinimap()) minimap->ClearOverlay();
}

bool UICombatantHuman::SetMinimapZoneTexture(const std::u16string& picture) {
  UIMinimap* minimap = GetMinimap();
  // False tells the caller that there is no minimap yet and that the picture was not stored.
  if (minimap == nullptr) return false;
  minimap->SetOverlay(kv::kvString(picture));
  return true;
}

bool UICombatantHuman::IsInPlayableZone(float x, float z) const {
  return m_playableZone == nullptr || m_playableZone->Contains(x, z, true);
}

const std::vector<crvVec3>* UICombatantHuman::GetPlayableZonePolygon() const {
  // Points into the zone object, so the result is good only until ClearPlayableZone.
  return m_playableZone != nullptr ? &m_playableZone->GetPoints() : nullptr;
}

UIMinimap* UICombatantHuman::GetMinimap() const {
  // Bound at the screen's creation; before it, the one made at construction.
  if (auto* bound = dynamic_cast<UIMinimap*>(kv::XWin::FindById(m_minimap))) return bound;
  // The cast is needed only because FindChildByName is not const; the search changes nothing here.
  return dynamic_cast<UIMinimap*>(const_cast<UICombatantHuman*>(this)->FindChildByName(UIMinimap::kName, false));
}

kv::XWin* UICombatantHuman::TopmostAt(kv::XPoint point) const {
  // The root sees all windows, so one lying over the HUD is found too. Without a root only this
  // HUD and its children are searched.
  if (kv::XWinMain* root = kv::XWinMain::GetRoot()) return root->HitTest(point);
  return const_cast<UICombatantHuman*>(this)->HitTest(point);
}

bool UICombatantHuman::IsPointOverMap(kv::XPoint point) const {
  kv::XWin* top = TopmostAt(point);
  // No window under the point counts as off the map, unlike in UpdateHover, where it counts as
  // battlefield.
  if (top == nullptr) return false;
  if (top == this) return true;
  if (const auto* lua = dynamic_cast<const kv::XWinLua*>(top); lua != nullptr && (lua->GetState() & kBattlefieldBit) != 0)
    return true;
  // On the minimap only points on its map count, not those on its frame.
  return top == GetMinimap() && GetMinimap()->ContainsMapPoint(point);
}

bool UICombatantHuman::IsMinimapPoint(int32_t x, int32_t y) const {
  UIMinimap* minimap = GetMinimap();
  // The minimap must be the topmost window there: a control lying over it takes the point away.
  return minimap != nullptr && TopmostAt({x, y}) == minimap && minimap->ContainsMapPoint({x, y});
}

crvVec3 UICombatantHuman::ScreenToWorld(int32_t x, int32_t y) const {
  // The minimap comes first: there the point means a place on its map and not the ground behind
  // the window. Elsewhere the scene is picked; without graphics the vector keeps its default
  // value.
  if (IsMinimapPoint(x, y)) return GetMinimap()->ScreenToGround(x, y);
  crvVec3 ground;
  if (dsp::InterfaceGraphic* graphic = dsp::InterfaceGraphic::Instance()) graphic->GetPickedLocation(&ground, x, y);
  return ground;
}

float UICombatantHuman::GetMinimapRotation() const {
  const UIMinimap* minimap = GetMinimap();
  return minimap != nullptr ? minimap->GetRotation() : 0.0f;
}

void UICombatantHuman::SetMinimapLayoutVisualizer(const logic::Layout* layout) {
  if (UIMinimap* minimap = GetMinimap()) minimap->SetPreviewLayout(layout);
}
