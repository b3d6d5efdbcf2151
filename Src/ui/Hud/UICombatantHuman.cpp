#include "ui/Hud/UICombatantHuman.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <string_view>

#include "app/Camera/ShortcutManager.h"
#include "app/Localization/Localization.h"
#include "app/Process/CombatAlerts.h"
#include "app/Process/CombatScreen.h"
#include "app/Process/MovieScreen.h"
#include "dsp/Commands/BaseController.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/ControlPointCommands.h"
#include "dsp/Commands/GameTweakables.h"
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
#include "logic/Game/MainProcess.h"
#include "logic/Game/ReplayMacro.h"
#include "logic/Game/ReplayManager.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Lockstep/GameClientLock.h"
#include "logic/Orders/BattleCommands.h"
#include "logic/Orders/CompanyOrderCommands.h"
#include "logic/Orders/LoadDisposition.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Prototypes.h"
#include "ui/Camera/FancyCameraModifier.h"
#include "ui/Hud/UIActionContainer.h"
#include "ui/Hud/UIActionsAttack.h"
#include "ui/Hud/UIAnimatedActionOwner.h"
#include "ui/Hud/UICompaniesPanel.h"
#include "ui/Hud/UICountdownButton.h"
#include "ui/Hud/UIFullscreenHelp.h"
#include "ui/Hud/UIIngameMenu.h"
#include "ui/Hud/UIResourcesCounter.h"
#include "ui/Mission/DispositionWriter.h"
#include "ui/Mission/UICompanyMarkers.h"
#include "ui/Mission/UIHotTrackControls.h"
#include "ui/Mission/UIReinforcementDev.h"
#include "ui/Mission/UIScenarioInfo.h"
#include "ui/Mission/UISelectionDbgInfoCtrl.h"
#include "ui/Screens/InterfaceConsoleVariables.h"
#include "ui/Screens/UIAppMessageBox.h"
#include "ui/Screens/UIDialogs.h"
#include "ui/Screens/UIGamePauser.h"
#include "ui/Screens/UISlider.h"
#include "ui/Screens/UIUserFiles.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Settings/kvEnvironmentVariables.h"
#include "zorez/Settings/kvProfile.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XCheckBox.h"
#include "zorez/XWin/XContainer.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XWinMain.h"
#include "zorez/XWin/XWinServices.h"

bool UICombatantHuman::s_withObjectiveContainer = true;

namespace {

// A visible HUD's run: its colour profile becomes the display dispatcher's.
void GiveProfile(const kv::XWin& hud, const logic::CombatProfile* profile) {
  if (!hud.HasFlag(kv::XWin::kVisible)) return;
  if (dsp::CmdDispatcher* dispatcher = dsp::CmdDispatcher::Instance()) dispatcher->SetCombatProfile(profile);
}

// A HUD going away takes its profile from the dispatcher when it is the one in force.
void TakeProfileBack(const logic::CombatProfile* profile) {
  dsp::CmdDispatcher* dispatcher = dsp::CmdDispatcher::Instance();
  if (dispatcher != nullptr && profile != nullptr && dispatcher->GetCombatProfile() == profile)
    dispatcher->SetCombatProfile(nullptr);
}

}  // namespace

// ---- The player's HUD ----

namespace {

kv::kvProfile& Profile() { return kv::kvProfile::Instance(); }

float StepClock() { return kv::XWinServices::Get().GetTimeSeconds(false); }
float WallClock() { return kv::XWinServices::Get().GetTimeSeconds(true); }

// The node id of the running battle's scenario, -1 without a battle.
int32_t BattleScenarioNodeId() {
  // The client and its battle live while the lock is held; the data lock comes after it.
  std::lock_guard hold(logic::GameClientLock());
  logic::GameClient* client = logic::GetCurrentGameClient();
  const logic::Combat* battle = client != nullptr ? client->GetCombat() : nullptr;
  return battle != nullptr ? battle->GetScenarioNodeId() : -1;
}

bool DevGui() { return kv::kvEnvironmentVariables::getInstance()->GetInt(u"dev_gui", 0) != 0; }

void SetVisible(kv::XWin* window, bool visible) {
  if (window != nullptr) window->ModifyFlags(visible ? kv::XWin::kVisible : 0u, visible ? 0u : kv::XWin::kVisible);
}

float Sum(const crvMat34& m) {
  float sum = 0.0f;
  for (const crvVec3* row : {&m.x, &m.y, &m.z, &m.translation}) sum += row->x + row->y + row->z;
  return sum;
}

template <class Window>
void Listen(kv::XWin& sender, const char16_t* event, Window* window, void (Window::*method)()) {
  if (kv::kvEventManager* events = kv::kvEventManager::Instance()) {
    events->AddListener(kv::kvString::Format(u"%s.%s", sender.GetEventerName().c_str(), event), window->GetEventerId(),
                        window, method, window->GetEventQueue());
  }
}

// A macro or a disposition file whole; false when it cannot be opened or read, or exceeds the
// largest file the lock-step carries.
bool ReadResource(const kv::kvString& path, std::vector<uint8_t>& bytes) {
  constexpr uint32_t kMaxBytes = 16u << 20;
  kv::kvResourceManager* resources = kv::kvResourceManager::Instance();
  if (resources == nullptr) return false;
  const int32_t handle = resources->Open(path, kv::kvOpenForReading);
  if (handle == -1) return false;
  std::string whole;
  const bool read = resources->ReadAll(handle, whole, kMaxBytes);
  resources->Close(handle);
  if (read) bytes.assign(whole.begin(), whole.end());
  return read;
}

// The names of the three marker buttons, by mode.
constexpr const char16_t* kMarkerButtons[] = {u"switchMarkers0", u"switchMarkers1", u"switchMarkers2"};

// The required controls, looked up first, in this order.
constexpr const char16_t* kRequiredControls[] = {u"gui_backplane",          u"debug_info",   u"group_actions",
                                                 u"companies_place",        u"minimap",      u"reinforcement_instance",
                                                 u"selection_box"};

}  // namespace

UICombatantHuman::UICombatantHuman(app::CombatScreen* parent, int32_t combatantId, int32_t /*flags*/)
    : UICommon(nullptr, kv::kvString::Format(u"UICombatantHuman_%d", combatantId)),
      m_combatantId(combatantId),
      m_gatherers(std::make_unique<BaseGatherers_t>(combatantId)) {
  if (s_withObjectiveContainer)
    m_showObjectiveInfo = (new UIScenarioInfo(this, kv::kvString(u"objectiveContainer")))->GetEventId();
  m_pressFlashBotton = RegisterEvent(u"PressFlashBotton");
  // The HUD's list of ordinary alerts, its floating-marker manager and its survival clock are
  // asked for by the scene commands from the start, before the screen may load.
  new kv::XContainer(this, app::CombatAlerts::kAlertContainer);
  auto* manager = new UIFloatingManager(this, this);
  m_floatingManager = manager->GetId();
  auto* clock = new kv::XWin(this, kv::kvString(app::CombatAlerts::kSurvivalClock));
  clock->ModifyFlags(0, kv::XWin::kVisible);
  if (kv::UICreator::Instance().IsMainThread()) LoadScreen();
  // The minimap as well: made here when the screen cannot load yet, adopted by its load.
  if (FindChildByName(kv::kvString(UIMinimap::kName), false) == nullptr) new UIMinimap(this, this);
  ReadNicknames();
  SetState(kBattlefieldBit);
  m_escapeTime = WallClock();
  if (parent) parent->AddCombatantUI(this, combatantId);
}

UICombatantHuman::BaseGatherers_t::BaseGatherers_t(int32_t combatantIndex) : m_waypoints(combatantIndex), m_cursorTarget(&m_companies) {
  AddGatherer(&m_groups, 0.15f);
  AddGatherer(&m_companies, 0.25f);
  AddGatherer(&m_properties, 0.1f);
  AddGatherer(&m_countdowns, 0.5f);
  AddGatherer(&m_waypoints, 0.25f);
  AddGatherer(&m_paths, 1.0f);
}

UICombatantHuman::BaseGatherers_t::~BaseGatherers_t() { Retire(); }

void UICombatantHuman::ReadNicknames() {
  logic::CurrentGameLock game;
  const logic::LGameBase* mode = logic::GetCurrentGame();
  if (mode == nullptr || mode->m_ruleFlags != logic::kRuleFlagsMultiplayer) return;
  m_multiplayer = true;
  if (const logic::COMBAT_PARAMS* params = logic::GetCurrentCombatParams()) m_nicknames = params->nicks;
}

UICombatantHuman::~UICombatantHuman() {
  // The debug overlay outlives the gatherers (the window tree deletes it later): it lets go first.
  if (auto* debug = dynamic_cast<UISelectionDbgInfoCtrl*>(FindChildByName(kv::kvString(u"debug_info"), false))) {
    m_gatherers->RemoveGatherer(debug);
    debug->DetachExecuter();
  }
  // A recording still running gives its listener back before the listener goes.
  if (m_macroListener != nullptr) {
    if (logic::ReplayManager* replay = logic::ReplayManager::Instance()) {
      std::lock_guard<std::recursive_mutex> hold(logic::ReplayManager::Lock());
      replay->RemoveListener(logic::ReplayManager::kChannelOrders);
    }
  }
  TakeProfileBack(m_viewer.get());
}

kv::kvString UICombatantHuman::GetClassName() const { return kv::kvString(u"UICombatantHuman"); }

void UICombatantHuman::LoadScreen() {
  if (m_screenLoaded) return;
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
  auto* screens = lists.size() > 1 ? dynamic_cast<kv::XContainer*>(lists.back()) : nullptr;
  if (screens == nullptr) return;
  kv::XWin* early = lists.front();
  const std::vector<kv::XWin*> alerts(early->GetChildren().begin(), early->GetChildren().end());
  for (kv::XWin* alert : alerts) {
    early->RemoveChild(alert);
    screens->InsertChild(alert, true);
  }
  early->Destroy();
}

kv::XWinLua* UICombatantHuman::CreateControl(kv::XWinLua* parent, const char* typeName,
                                             const kv::kvString& controlName) {
  if (kv::UICreator::Instance().GetCurrentUI() != this || parent == nullptr) return nullptr;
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
      early->GetParent()->RemoveChild(early);
      parent->InsertChild(early, true);
      return early;
    }
    return new UIScenarioInfo(parent, controlName);
  }
  if (type == "UISlider") return new UISlider(parent, controlName);
  if (type == "UISurvivalClock") return new UISurvivalClock(parent, &m_gatherers->GetCombatProperties(), controlName);
  if (type == "UIResourcesCounter") return new UIResourcesCounter(parent, controlName);
  if (type == "UIFlashControl") return new UIFlashControl(parent, this, controlName);
  return nullptr;
}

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
  for (size_t i = 0; i < std::size(kRequiredControls); ++i) {
    found[i] = Control(kRequiredControls[i], true);
    if (found[i] == nullptr) return stop();
  }
  kv::XWin* backplane = found[0];
  m_backplane = backplane->GetId();
  auto* actions = dynamic_cast<UIActionContainer*>(found[2]);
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
    RemoveChild(manager);
    InsertChild(manager, false);
  }
  backplane->ModifyFlags(kTransparent, 0);
  backplane->SetCursorId(-2);
  minimap->SetCursorId(-2);
  ModifyFlags(kTabStop, 0);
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
  label->SetText(kv::kvString::Format(u" %d", m_combatantId + 1));
  label->SetColour(LabelColour(m_combatantId));

  ReadMapData();
  if (kv::XWin* developer = Control(u"developer_gui", true)) {
    developer->Destroy();
  } else {
    return stop();
  }
  kv::XWinLua::onGUICreate();
  SelectCompanies({});
  if (UICompaniesContainer* panel = GetCompaniesPanel()) panel->ArrangeCompanies(*this);
  if (Profile().ReadInt(kSection, u"FireRanges", 0) != 0) onSwitchFireRanges();
  SwitchMarkersModeTo(Profile().ReadInt(kSection, u"Markers", 0));
  ResetIdleWatch();
  LoadCompanyShortcuts();
  if (kv::XWin* fancy = FindChildByName(kv::kvString(u"switchFancyCamera"), false)) {
    auto* warning = new UIFlashControl(fancy, this, kv::kvString(u"switchFancyCameraBorder"));
    kv::UICreator::Instance().InitUI(warning, kv::kvString(kFlashEffects) + u"FancyFlashWarning");
    m_fancyWarningFrame = warning->GetId();
  }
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
    if (kv::XWin* button = Control(handler.name, false)) Listen(*button, handler.event, this, handler.method);
  }
}

void UICombatantHuman::ReadMapData() {
  UIMinimap* minimap = GetMinimap();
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
  const bool active = IsVisibleChain();
  if (active) GiveProfile(*this, m_viewer.get());
  if (!m_guiCreationTried) onGUICreate();
  RemoveDoneFlashControl();
  if (!m_guiCreated) return true;
  m_info->EndFrame();
  UpdateHover(active);
  UpdateActive(active);
  TakeGatheredChanges();
  FeedInformation(active);
  UpdateHoveredControlPoint();
  RequestHoveredButton();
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
    target.SetCursorPoint(kNowhere, kNowhere, false);
    return;
  }
  const kv::XPoint mouse = root->GetMousePos();
  kv::XWin* top = root->HitTest(mouse);
  const auto* lua = dynamic_cast<const kv::XWinLua*>(top);
  if (top == nullptr || (lua != nullptr && (lua->GetState() & kBattlefieldBit) != 0)) {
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
  for (dsp::BaseController* controller : picked) {
    const int32_t tag = controller != nullptr ? controller->m_nOwnerTag : 0;
    if (tag == 0) continue;
    if (const dsp::UnitEntity* unit = dispatcher->GetUnitEntityByTag(tag)) {
      if (unit->m_companyID != -1) target.m_pickedEntityID = unit->m_logicalID;
      return;
    }
    if (const dsp::MapEntityData* entity = dispatcher->GetMapEntityByTag(tag)) {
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
  if (active == shown) return;
  if (!active) {
    if (auto* ranges = dynamic_cast<UIFireRangesCtrl*>(kv::XWin::FindById(m_fireRanges))) ranges->Clear();
    if (hotTrack != nullptr) hotTrack->Clear();
    if (const dsp::CmdDispatcher* dispatcher = dsp::CmdDispatcher::Instance()) {
      dispatcher->ForEachUnitEntity([](dsp::UnitEntity& unit) { unit.ApplyStateFlags(0, 0xFFFF); });
    }
    if (m_savedSelection.empty() && !m_selection.empty()) m_savedSelection = m_selection;
    SelectCompanies({});
  } else if (!m_savedSelection.empty()) {
    SelectCompanies(m_savedSelection, true);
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
    companies.SetChanged(false);
    SyncCompanyButtons();
    if (panel != nullptr) panel->ArrangeCompanies(*this);
    if (actions != nullptr) actions->RefreshIfIdle();
  }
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
  if (button == nullptr || (button->GetState() & UICompanyCtrl::kMouseOverBit) == 0) return;
  m_info->RequestPrototype(UICompanyCtrl::kHoverPriority, button->GetPrototypeId());
  GetCursorTarget().m_requestedCompanyID = button->GetCompanyId();
}

void UICombatantHuman::UpdateHoveredControlPoint() {
  const int32_t point = GetCursorTarget().m_controlPointID;
  if (point == m_hoveredControlPoint) return;
  dsp::CmdQueue* queue = dsp::CmdQueue::getInstance();
  queue->Lock();
  if (m_hoveredControlPoint != -1) queue->Push(new dsp::cmd::SelectionControlPoint(1, m_hoveredControlPoint));
  if (point != -1) queue->Push(new dsp::cmd::SelectionControlPoint(2, point));
  queue->Unlock();
  m_hoveredControlPoint = point;
}

const char16_t* UICombatantHuman::GetHint(kv::XPoint /*point*/) {
  const CursorTargetInfo& target = GetCursorTarget();
  gatherer::CompaniesBase& companies = m_gatherers->GetCompanies();
  int32_t owner = -1;
  bool transport = false;
  {
    std::lock_guard<std::recursive_mutex> guard(companies.GetLock());
    if (const gatherer::CompanyInfo* record = companies.Find(target.m_companyID, true)) {
      owner = record->combatantID;
      if (record->transportCompanyID != -1) {
        if (const gatherer::CompanyInfo* carrier = companies.Find(record->transportCompanyID, true)) {
          owner = carrier->combatantID;
          transport = true;
        }
      }
    }
  }
  if (target.m_companyPrototypeID == -1) return nullptr;
  const logic::CompanyPrototype* prototype =
      logic::GetCompanyPrototypeByID(static_cast<uint32_t>(target.m_companyPrototypeID));
  if (prototype == nullptr) return nullptr;
  kv::kvString text = prototype->m_info.m_class + u"\n" + prototype->m_info.name;
  if (transport) text = app::Localize(kv::kvString(u"UI_TRANSPORT_HINT")) + u"\n" + text;
  if (m_multiplayer && owner != -1) {
    const auto nickname = m_nicknames.find(owner);
    auto* toolTip = dynamic_cast<UICompanyToolTip*>(kv::XWin::FindById(m_toolTip));
    if (nickname != m_nicknames.end() && !nickname->second.empty() && toolTip != nullptr) {
      toolTip->SetContent(nickname->second, text);
      m_hint = kv::kvString(kCompanyHint);
      return m_hint.c_str();
    }
  }
  m_hint = std::move(text);
  return m_hint.c_str();
}

gatherer::CombatProperties* UICombatantHuman::GetFloatingProperties() { return &m_gatherers->GetCombatProperties(); }

int32_t UICombatantHuman::GetControlPointColumn(int32_t combatant) const {
  return m_viewer != nullptr ? m_viewer->GetControlPointMarkerTexture(combatant) : 0;
}

uint32_t UICombatantHuman::GetUnitMarkerColour(int32_t combatant) const {
  return static_cast<uint32_t>(m_viewer != nullptr ? m_viewer->GetUnitMarkerColor(combatant)
                                                   : logic::ColorProfile::kDefaultColor);
}

namespace {

bool CopyMarkerCompany(const gatherer::CompanyInfo* record, mission::MarkerCompany* out) {
  if (record == nullptr) return false;
  out->flags = record->flags;
  out->linkedCompany = record->transportCompanyID;
  out->health = record->healthRatio;
  out->prototypeIndex = record->companyPrototype != nullptr ? record->companyPrototype->prototypeID : -1;
  out->inactive = record->disabled;
  return true;
}

}  // namespace

bool UICombatantHuman::FindMarkerCompany(int32_t company, bool includeInactive, mission::MarkerCompany* out) {
  if (m_gatherers == nullptr) return false;
  const gatherer::CompaniesBase& companies = m_gatherers->GetCompanies();
  const std::lock_guard<std::recursive_mutex> guard(companies.GetLock());
  return CopyMarkerCompany(companies.Find(company, includeInactive), out);
}

void UICombatantHuman::FindMarkerCompanies(mission::MarkerLookup* lookups, size_t count, bool includeInactive) {
  if (m_gatherers == nullptr) {
    for (size_t i = 0; i < count; ++i) lookups[i].found = false;
    return;
  }
  const gatherer::CompaniesBase& companies = m_gatherers->GetCompanies();
  const std::lock_guard<std::recursive_mutex> guard(companies.GetLock());
  gatherer::CompaniesBase::Finder finder(companies);
  for (size_t i = 0; i < count; ++i)
    lookups[i].found = CopyMarkerCompany(finder.Find(lookups[i].company, includeInactive), &lookups[i].data);
}

std::recursive_mutex* UICombatantHuman::GetMarkerCompaniesLock() {
  return m_gatherers != nullptr ? &m_gatherers->GetCompanies().GetLock() : nullptr;
}

float UICombatantHuman::GetMarkerCountdown(int32_t company) {
  return m_gatherers != nullptr ? m_gatherers->GetCountdowns().GetRemainingFraction(company, 1) : 0.0f;
}

bool UICombatantHuman::IsAttackToolActive() const {
  const auto* actions = dynamic_cast<const UIActionContainer*>(kv::XWin::FindById(m_actions));
  const action::ProviderBase* tool = actions != nullptr ? actions->GetCurrentTool() : nullptr;
  if (tool == nullptr) return false;
  const int32_t type = tool->GetTypeCode();
  return type == action::Attack::kTypeCode || type == action::AttackGround::kTypeCode;
}

bool UICombatantHuman::AreAllies(int32_t a, int32_t b) {
  if (m_gatherers == nullptr) return false;
  const gatherer::CombatProperties& properties = m_gatherers->GetCombatProperties();
  const std::lock_guard<std::recursive_mutex> guard(properties.GetLock());
  // Known combatants that are not enemies: an id the battle does not have is no ally.
  return properties.FindCombatant(a) != nullptr && properties.FindCombatant(b) != nullptr &&
         !properties.IsEnemy(a, b);
}

dsp::SupportMarkersEntity* UICombatantHuman::GetSupportMarkers() const {
  dsp::CmdDispatcher* dispatcher = dsp::CmdDispatcher::Instance();
  return dispatcher != nullptr ? dispatcher->GetSupportMarkersEntity() : nullptr;
}

bool UICombatantHuman::IsMarkerPassThrough(const kv::XWin* window) const {
  const kv::XWin* parent = window != nullptr ? window->GetParent() : nullptr;
  if (parent == nullptr) return false;
  if (dynamic_cast<const UIObjectiveButton*>(parent) != nullptr) return true;
  // The alert buttons are the children of the alert list.
  return parent->GetWindowName() == app::CombatAlerts::kAlertContainer && parent->GetParent() == this;
}

int32_t UICombatantHuman::ShowHint(const char16_t* text, kv::XPoint /*point*/) {
  if (text == nullptr || std::u16string_view(text) != kCompanyHint) return -1;
  const kv::XWin* toolTip = kv::XWin::FindById(m_toolTip);
  return toolTip != nullptr ? toolTip->GetId() : -1;
}

void UICombatantHuman::SaveReplayMacro() {
  using logic::ReplayManager;
  auto* button = dynamic_cast<kv::XTextButton*>(FindChildByName(kv::kvString(u"btnRecording"), false));
  ReplayManager* replay = ReplayManager::Instance();
  if (m_macroListener == nullptr) {
    auto listener = std::make_unique<logic::ReplayListener>();
    if (replay == nullptr || !replay->AddListener(listener.get(), ReplayManager::kChannelOrders)) return;
    m_macroListener = std::move(listener);
    if (button != nullptr) button->SetText(kv::kvString(u"STOP"));
    return;
  }
  // Detached under the replay lock: the logic thread no longer touches the records after this.
  if (replay != nullptr) replay->RemoveListener(ReplayManager::kChannelOrders);
  if (!m_macroListener->GetRecords().empty()) {
    kv::kvString name;
    if (ShowSaveFileDialog(name, kv::kvString(u"replay/"), kv::kvString(u"rmc")) == 1) {
      // Whole or not at all: a failed write keeps an earlier macro of that name (logged).
      ui::SaveReplayMacro(name, m_macroListener->GetRecords());
    }
  } else {
    ShowAppMessageBox(u"No commands to save!", u"Save macro", 64);
  }
  m_macroListener.reset();
  if (button != nullptr) button->SetText(kv::kvString(u"RECORD"));
}

void UICombatantHuman::LoadReplayMacro() {
  kv::kvString path;
  if (ShowLoadFileDialog(kv::kvString(u"replay"), kv::kvString(u"rmc"), path) != 1) return;
  auto command = std::make_unique<logic::cmd::control::GameControlCmd_LoadReplayMacro>();
  if (!ReadResource(path, command->m_data)) {
    kv::kvLog::Error(u"UICombatantHuman: Can't open the '%s' replay file!", path.c_str());
    return;
  }
  SendControl(std::move(command));
}

void UICombatantHuman::LoadDisposition() {
  std::vector<kv::kvString> names;
  std::vector<kv::kvString> paths;
  for (const char16_t* folder : {u"replay", u"game/scenarios"}) {
    for (const kv::kvString& name : ListFileNames(kv::kvString(folder), kv::kvString(u"dsf"))) {
      names.push_back(name);
      paths.push_back(kv::kvString::Format(u"%s/%s.dsf", folder, name.c_str()));
    }
  }
  kv::kvString chosen;
  if (ShowLoadFileDialog(names, chosen) != 1) return;
  const auto found = std::find(names.begin(), names.end(), chosen);
  if (found == names.end()) return;
  logic::CurrentGameLock game;
  if (logic::GetCurrentGameClient() == nullptr) return;
  auto command = std::make_unique<logic::cmd::control::GameControlCmd_LoadDisposition>();
  command->m_clearUnits = true;
  if (!ReadResource(paths[static_cast<size_t>(found - names.begin())], command->m_data)) return;
  SendControl(std::move(command));
}

bool UICombatantHuman::IsCombatantMarked(int32_t combatantIndex) {
  gatherer::CombatProperties& properties = m_gatherers->GetCombatProperties();
  std::lock_guard<std::recursive_mutex> guard(properties.GetLock());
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
  if (actions == nullptr) return;
  actions->EndTool();
  tool.doAction(action::kActivate, prototype, flags);
  actions->StartTool(tool);
}

void UICombatantHuman::SetMousePosition(int32_t x, int32_t y) { corvidEngSetMousePosition(x, y, true); }

void UICombatantHuman::RefreshOrders() {
  if (auto* actions = dynamic_cast<UIActionContainer*>(kv::XWin::FindById(m_actions))) actions->Refresh();
}

void UICombatantHuman::onDraw() {
  if (kv::XWin* backplane = kv::XWin::FindById(m_backplane))
    SetVisible(backplane, !ui::GetInterfaceConsoleVariables().hide_combat_ui.Get());
  UICommon::onDraw();
  DrawFlashControls();
}

void UICombatantHuman::NoteInput() {
  m_lastInputTime = StepClock();
  m_fancyStarted = false;
  m_fancyWarning = false;
}

void UICombatantHuman::ResetIdleWatch() { NoteInput(); }

void UICombatantHuman::HideSelectionBox() {
  kv::XWin* box = GetSelectionBox();
  if (box == nullptr || !box->HasFlag(kVisible)) return;
  SetVisible(box, false);
  if (kv::XWin::GetCaptureWindow() == this) kv::XWin::ReleaseMouse();
}

int32_t UICombatantHuman::onLeftButtonDown(kv::XPoint point) {
  NoteInput();
  if ((GetState() & kRightButtonBit) != 0) return 1;
  SetState(GetState() | kDragBit);
  m_dragStart = point;
  return 0;
}

int32_t UICombatantHuman::onMouseMove(kv::XPoint point, kv::XPoint /*delta*/) {
  NoteInput();
  if ((GetState() & kDragBit) == 0) return 1;
  kv::XWinMain* root = kv::XWinMain::GetRoot();
  if (root != nullptr && !root->IsMouseButtonDown(0)) {
    SetState(GetState() & ~kDragBit);
    HideSelectionBox();
    return 1;
  }
  const int32_t dx = point.x - m_dragStart.x;
  const int32_t dy = point.y - m_dragStart.y;
  if (std::max(std::abs(dx), std::abs(dy)) <= kClickSlack) return 1;
  kv::XWin* box = GetSelectionBox();
  if (box == nullptr) return 1;
  if (dx == 0 || dy == 0) {
    HideSelectionBox();
    return 1;
  }
  if (!box->HasFlag(kVisible)) {
    SetVisible(box, true);
    kv::XWin::CaptureMouse(this);
  }
  box->MoveTo(std::min(point.x, m_dragStart.x), std::min(point.y, m_dragStart.y));
  box->SetSize(std::abs(dx), std::abs(dy));
  return 1;
}

int32_t UICombatantHuman::onLeftButtonUp(kv::XPoint point) {
  NoteInput();
  if ((GetState() & kDragBit) == 0) return 1;
  SetState(GetState() & ~kDragBit);
  kv::XWin* box = GetSelectionBox();
  if (box != nullptr && box->HasFlag(kVisible)) {
    SelectByRectangle(box->GetRect());
    HideSelectionBox();
    return 0;
  }
  kv::XWin* top = HitTest(point);
  if (top == this) OnBattlefieldClick(point);
  return 0;
}

int32_t UICombatantHuman::onRightButtonDown(kv::XPoint point) {
  NoteInput();
  SetState(GetState() | kRightButtonBit);
  auto* actions = dynamic_cast<UIActionContainer*>(kv::XWin::FindById(m_actions));
  return actions != nullptr ? actions->OnRightPress(point) : 1;
}

int32_t UICombatantHuman::onRightButtonUp(kv::XPoint /*point*/) {
  NoteInput();
  SetState(GetState() & ~kRightButtonBit);
  return 0;
}

int32_t UICombatantHuman::onKeyDown(int32_t key, int32_t modifiers) {
  NoteInput();
  if (HandleShortcutKeys(key, modifiers) == 0) return 0;
  if (key == kKeyLeftShift || key == kKeyRightShift) {
    if (waypoints::UIWaypointCollector* collector = GetWaypointCollector()) collector->SetShown(true);
  }
  if (modifiers == 0) {
    if (key == app::ShortcutManager::GetCommandKey(app::KEY_COMBAT_MODE_FANCYCAMERA)) {
      StartFancyCamera();
      return 0;
    }
    if (key == app::ShortcutManager::GetCommandKey(app::KEY_COMBAT_MODE_FIRERANGES)) {
      onSwitchFireRanges();
      return 0;
    }
    if (key == app::ShortcutManager::GetCommandKey(app::KEY_COMBAT_MODE_MARKERS)) {
      SwitchMarkersModeTo(-1);
      return 0;
    }
    if (key == kKeyEscape) {
      const float now = WallClock();
      if (now - m_escapeTime > 1.0f) onMenu();
      m_escapeTime = now;
      return 0;
    }
    if (key == kKeyF1) {
      onShowCombatQuickHelp();
      return 0;
    }
  }
  auto* actions = dynamic_cast<UIActionContainer*>(kv::XWin::FindById(m_actions));
  return actions != nullptr ? actions->OnHotKey(key, modifiers, true) : 1;
}

int32_t UICombatantHuman::onKeyUp(int32_t key, int32_t modifiers) {
  if (key == kKeyLeftShift || key == kKeyRightShift) {
    if (waypoints::UIWaypointCollector* collector = GetWaypointCollector()) collector->SetShown(false);
  }
  auto* actions = dynamic_cast<UIActionContainer*>(kv::XWin::FindById(m_actions));
  return actions != nullptr ? actions->OnHotKey(key, modifiers, false) : 1;
}

void UICombatantHuman::SwitchMarkersModeTo(int32_t mode) {
  kv::XWin* buttons[3] = {};
  int32_t current = 0;
  for (int32_t i = 0; i < 3; ++i) {
    buttons[i] = FindChildByName(kv::kvString(kMarkerButtons[i]), false);
    if (buttons[i] == nullptr) {
      kv::kvLog::Error(u"UIInit: control not found - %s", kMarkerButtons[i]);
      return;
    }
    if (buttons[i]->HasFlag(kVisible)) current = i;
  }
  if (mode < 0) mode = current + 1;
  if (mode > 2) mode = 0;
  for (int32_t i = 0; i < 3; ++i) SetVisible(buttons[i], i == mode);
  auto* markers = dynamic_cast<UIFloatingMarkersCtrl*>(kv::XWin::FindById(m_floatingMarkers));
  kv::XWin* manager = kv::XWin::FindById(m_floatingManager);
  SetVisible(markers, mode != 0);
  SetVisible(manager, mode != 0);
  if (markers != nullptr && mode != 0) markers->SetAllLarge(mode == 2);
  Profile().WriteInt(kSection, u"Markers", mode);
}

void UICombatantHuman::onMarkersClick() {
  kv::XWin* sender = kv::XWin::GetEventSender(GetEventQueue());
  if (sender != nullptr) SwitchMarkersModeTo(sender->GetTag() + 1);
}

bool UICombatantHuman::IsFireRangesVisible() const {
  const kv::XWin* ranges = kv::XWin::FindById(m_fireRanges);
  return ranges != nullptr && ranges->HasFlag(kVisible);
}

void UICombatantHuman::onSwitchFireRanges() {
  auto* ranges = dynamic_cast<UIFireRangesCtrl*>(kv::XWin::FindById(m_fireRanges));
  if (ranges == nullptr) return;
  const bool visible = !ranges->HasFlag(kVisible);
  SetVisible(ranges, visible);
  if (!visible) ranges->Clear();
  Profile().WriteInt(kSection, u"FireRanges", visible ? 1 : 0);
  auto* box = dynamic_cast<kv::XCheckBox*>(FindChildByName(kv::kvString(u"switchFireRanges"), false));
  if (box == nullptr) {
    kv::kvLog::Error(u"UIInit: control not found - %s", u"switchFireRanges");
    return;
  }
  box->SetChecked(visible, true);
}

void UICombatantHuman::StartFancyCamera() {
  // Through the screen factory; the movie screen closes itself when its last mode goes.
  if (app::MovieScreen::Current() == nullptr) app::MovieScreen::Push(app::MovieScreen::kModeFancy);
}

void UICombatantHuman::UpdateIdleCamera() {
  if (!HasFlag(kVisible) || !HasFlag(kActive)) {
    ResetIdleWatch();
    return;
  }
  crvMat34 camera;
  corvidEngGetCameraLocalTransformation(camera);
  if (std::abs(Sum(camera) - Sum(m_lastCamera)) >= kCameraMoveEpsilon) ResetIdleWatch();
  m_lastCamera = camera;
  auto* actions = dynamic_cast<UIActionContainer*>(kv::XWin::FindById(m_actions));
  if ((actions != nullptr && actions->IsToolActive()) || DevGui() || UIGamePauser::IsPausedNow()) ResetIdleWatch();
  const float idle = StepClock() - m_lastInputTime;
  const auto limit = static_cast<float>(dsp::GetGameTweakables().FANCY_MODE_TIME.load());
  if (idle > limit && !m_fancyStarted) {
    m_fancyWarning = false;
    m_fancyStarted = true;
    StartFancyCamera();
  } else if (idle > limit - kFancyWarningSeconds && !m_fancyStarted) {
    m_fancyWarning = true;
  }
}

void UICombatantHuman::onMenu() {
  kv::XWin* root = GetParent();
  UIIngameMenu::Open(root != nullptr ? root->GetId() : GetId());
}

void UICombatantHuman::onShowCombatQuickHelp() {
  SelectCompanies({});
  new UIFullscreenHelp(GetId());
}

void UICombatantHuman::onClearSelection() { SelectCompanies({}); }

void UICombatantHuman::onSaveDisposition() {
  SelectCompanies({});
  SaveDisposition();
}

void UICombatantHuman::onReinforcementDev() { new UIReinforcement_Dev(this, this); }

void UICombatantHuman::SaveDisposition() {
  kv::kvString name;
  if (ShowSaveFileDialog(name, kv::kvString(u"replay/"), kv::kvString(u"dsf")) != 1) return;
  logic::MainProcess* process = logic::MainProcess::Instance();
  if (process == nullptr) {
    kv::kvLog::Error(u"UICombatantHuman::SaveDisposition - no logic process");
    return;
  }
  process->GetProcess().PostCommand(
      std::make_unique<InterprocessCmd_SaveDisposition>(kv::kvString::Format(u"Replay/%s", name.c_str())));
}

int32_t UICombatantHuman::GetHotTrackedUnit() const {
  const CursorTargetInfo& target = m_gatherers->GetCursorTarget();
  return target.m_wideSearch ? -1 : target.m_entityID;
}

void UICombatantHuman::GetCursorWorldPoint(float& x, float& y) const {
  const CursorTargetInfo& target = m_gatherers->GetCursorTarget();
  x = target.m_cursorX;
  y = target.m_cursorY;
}

void UICombatantHuman::onLoadDisposition() {
  SelectCompanies({});
  LoadDisposition();
}

void UICombatantHuman::onFancyCamera() { StartFancyCamera(); }

void UICombatantHuman::onToggleDebug() {
  kv::XWin* debug = FindChildByName(kv::kvString(u"debug_info"), false);
  if (debug != nullptr) SetVisible(debug, !debug->HasFlag(kVisible));
}

void UICombatantHuman::onRemoveGroup() {
  if (m_selection.empty()) return;
  auto command = std::make_unique<logic::cmd::control::DestroyCompanies>();
  command->m_companies = m_selection;
  SendControl(std::move(command));
}

void UICombatantHuman::SendControl(std::unique_ptr<logic::cmd::control::ControlBase> command) {
  if (command == nullptr) return;
  logic::GameClient* client = logic::GetCurrentGameClient();
  if (client == nullptr) {
    kv::kvLog::Error(u"UICombatantHuman::SendControl: no game client, the command is dropped");
    return;
  }
  client->SendControl(std::move(command));
}

bool UICombatantHuman::AddFlashControl(const kv::kvString& effectName, const kv::kvString& luaEvent,
                                       const kv::kvString& controlName) {
  kv::XWin* control = FindChildByName(controlName, false);
  if (control == nullptr) return false;
  auto* frame = new UIFlashControl(control, this);
  frame->SetClickText(luaEvent);
  kv::UICreator::Instance().InitUI(frame, kv::kvString(kFlashEffects) + effectName);
  m_flashControls.push_back(frame->GetId());
  return true;
}

void UICombatantHuman::RemoveFlashControl() {
  if (auto* frame = dynamic_cast<UIFlashControl*>(FindChildByName(UIFlashControl::kName, false))) frame->SetDone();
}

void UICombatantHuman::RemoveDoneFlashControl() {
  // One a frame: the tree is not rebuilt twice in one frame.
  for (auto it = m_flashControls.begin(); it != m_flashControls.end(); ++it) {
    auto* frame = dynamic_cast<UIFlashControl*>(kv::XWin::FindById(*it));
    if (frame == nullptr) {
      m_flashControls.erase(it);
      return;
    }
    if (frame->IsDone()) {
      m_flashControls.erase(it);
      frame->Destroy();
      return;
    }
  }
}

void UICombatantHuman::DrawFlashControls() {
  for (UIFlashControl* frame : GetFlashControls()) frame->DrawFlash();
  if (UIFlashControl* warning = GetFancyWarningFrame(); warning != nullptr && m_fancyWarning) warning->DrawFlash();
}

UIFlashControl* UICombatantHuman::GetFancyWarningFrame() const {
  return dynamic_cast<UIFlashControl*>(kv::XWin::FindById(m_fancyWarningFrame));
}

void UICombatantHuman::SetPlayableZone(const std::vector<crvVec3>& outline) {
  if (m_playableZone == nullptr) m_playableZone = std::make_unique<UIPlayableZoneCtrl>();
  m_playableZone->setPolygon(outline);
}

void UICombatantHuman::ClearPlayableZone() {
  m_playableZone.reset();
  if (UIMinimap* minimap = GetMinimap()) minimap->ClearOverlay();
}

bool UICombatantHuman::SetMinimapZoneTexture(const std::u16string& picture) {
  UIMinimap* minimap = GetMinimap();
  if (minimap == nullptr) return false;
  minimap->SetOverlay(kv::kvString(picture));
  return true;
}

bool UICombatantHuman::IsInPlayableZone(float x, float z) const {
  return m_playableZone == nullptr || m_playableZone->Contains(x, z, true);
}

const std::vector<crvVec3>* UICombatantHuman::GetPlayableZonePolygon() const {
  return m_playableZone != nullptr ? &m_playableZone->GetPoints() : nullptr;
}

UIMinimap* UICombatantHuman::GetMinimap() const {
  // Bound at the screen's creation; before it, the one made at construction.
  if (auto* bound = dynamic_cast<UIMinimap*>(kv::XWin::FindById(m_minimap))) return bound;
  return dynamic_cast<UIMinimap*>(const_cast<UICombatantHuman*>(this)->FindChildByName(UIMinimap::kName, false));
}

kv::XWin* UICombatantHuman::TopmostAt(kv::XPoint point) const {
  if (kv::XWinMain* root = kv::XWinMain::GetRoot()) return root->HitTest(point);
  return const_cast<UICombatantHuman*>(this)->HitTest(point);
}

bool UICombatantHuman::IsPointOverMap(kv::XPoint point) const {
  kv::XWin* top = TopmostAt(point);
  if (top == nullptr) return false;
  if (top == this) return true;
  if (const auto* lua = dynamic_cast<const kv::XWinLua*>(top); lua != nullptr && (lua->GetState() & kBattlefieldBit) != 0)
    return true;
  return top == GetMinimap() && GetMinimap()->ContainsMapPoint(point);
}

bool UICombatantHuman::IsMinimapPoint(int32_t x, int32_t y) const {
  UIMinimap* minimap = GetMinimap();
  return minimap != nullptr && TopmostAt({x, y}) == minimap && minimap->ContainsMapPoint({x, y});
}

crvVec3 UICombatantHuman::ScreenToWorld(int32_t x, int32_t y) const {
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

std::vector<UIFlashControl*> UICombatantHuman::GetFlashControls() const {
  std::vector<UIFlashControl*> frames;
  for (int32_t id : m_flashControls)
    if (auto* frame = dynamic_cast<UIFlashControl*>(kv::XWin::FindById(id))) frames.push_back(frame);
  return frames;
}

void UICombatantHuman::SetViewerRecord(std::shared_ptr<logic::CombatProfile> record) { m_viewer = std::move(record); }

// ---- The observer's and the tutorial's HUDs ----

UICombatantObserver::UICombatantObserver(app::CombatScreen* parent, int32_t combatantId, int32_t /*flags*/)
    : m_combatantId(combatantId) {
  if (kv::UICreator::Instance().IsMainThread()) kv::UICreator::Instance().InitUI(this, kv::kvString(kScript), true);
  if (kv::XWin* button = FindChildByName(kv::kvString(u"btnEndGame"), false)) m_endGameClick = button->RegisterEvent(u"OnClick");
  if (parent) parent->AddCombatantUI(this, combatantId);
}

UICombatantObserver::~UICombatantObserver() { TakeProfileBack(m_profile.get()); }

void UICombatantObserver::onGUICreate() {
  // Bound once the battle's root hangs in the window tree; tried again at the next draw.
  const kv::XWin* top = this;
  while (top->GetParent() != nullptr) top = top->GetParent();
  if (top != kv::XWinMain::GetRoot()) return;
  kv::XWin* backplane = FindChildByName(kv::kvString(u"gui_backplane"), false);
  if (backplane == nullptr) {
    kv::kvLog::Error(u"UIInit: control not found - %s", u"gui_backplane");
    return;
  }
  m_backplane = backplane->GetId();
  kv::XWinLua::onGUICreate();
}

bool UICombatantObserver::Run() {
  GiveProfile(*this, m_profile.get());
  if (!m_cameraStarted && m_backplane >= 0) {
    // The root makes the cinematic camera at its first run, which may come after this HUD's.
    if (app::FancyCameraModifier* fancy = app::FancyCameraModifier::Instance()) {
      fancy->SetActive(true);
      m_cameraStarted = true;
    }
  }
  return kv::XWin::Run();
}

void UICombatantObserver::onDraw() {
  if (m_backplane < 0) onGUICreate();
  if (kv::XWin* backplane = GetBackplane())
    SetVisible(backplane, !ui::GetInterfaceConsoleVariables().hide_combat_ui.Get());
  kv::XWinLua::onDraw();
}

int32_t UICombatantObserver::onKeyDown(int32_t key, int32_t modifiers) {
  if (modifiers != 0 || key != kKeyC) return 1;
  if (app::FancyCameraModifier* fancy = app::FancyCameraModifier::Instance()) fancy->SetActive(!fancy->IsActive());
  return 0;
}

void UICombatantObserver::SetViewerRecord(std::shared_ptr<logic::CombatProfile> record) {
  m_profile = std::move(record);
}

UICombatantTutorial::UICombatantTutorial(app::CombatScreen* parent, int32_t combatantId, int32_t flags)
    : UICombatantHuman(parent, combatantId, flags) {
  m_next = RegisterEvent(u"NextTutorialStep");
  m_rollback = RegisterEvent(u"RollbackTutorialStep");
  m_keyDown = RegisterEvent(u"TutorialKeyDown");
  m_controlCmd = RegisterEvent(u"TutorialControlCmd");
}

void UICombatantTutorial::onGUICreate() {
  UICombatantHuman::onGUICreate();
  if (GetTaskPanel() == nullptr) {
    auto* panel = new TutorialTaskPanel(*this, *this);
    panel->ModifyFlags(kVisible, 0);
    m_taskPanel = panel->GetId();
    // What the commands set before the panel existed.
    ShowTaskPanel(m_panelVisible);
  }
  TutorialTaskPanel* panel = GetTaskPanel();
  const struct {
    kv::XWin* in;
    const char16_t* name;
    int32_t* id;
  } controls[] = {{this, u"switchFancyCamera", &m_fancyButton}, {this, u"spriteFancyLock", &m_fancyLock},
                  {this, u"spriteMinimapLock", &m_minimapLock}, {panel, u"tutorialDlg", &m_dialog},
                  {panel, u"lbTextTutorial", &m_dialogLabel}};
  for (const auto& control : controls) {
    kv::XWin* found = control.in->FindChildByName(kv::kvString(control.name), false);
    if (found == nullptr) {
      kv::kvLog::Error(u"UIInit: control not found - %s", control.name);
      return;
    }
    *control.id = found->GetId();
  }
  const auto width = [](const kv::XWin* window) { return std::abs(window->GetRect().right - window->GetRect().left); };
  m_dialogWidth = width(kv::XWin::FindById(m_dialog));
  m_labelWidth = width(kv::XWin::FindById(m_dialogLabel));
}

TutorialTaskPanel* UICombatantTutorial::GetTaskPanel() const {
  return dynamic_cast<TutorialTaskPanel*>(kv::XWin::FindById(m_taskPanel));
}

void UICombatantTutorial::ShowTaskPanel(bool visible) {
  m_panelVisible = visible;
  SetVisible(GetTaskPanel(), visible);
}

void UICombatantTutorial::SetTaskText(const kv::kvString& text) {
  m_text = text;
  if (TutorialTaskPanel* panel = GetTaskPanel(); panel != nullptr && panel->GetTextLabel() != nullptr)
    panel->GetTextLabel()->SetText(text);
}

void UICombatantTutorial::SetTaskIcon(const kv::kvString& sprite) {
  m_icon = sprite;
  if (TutorialTaskPanel* panel = GetTaskPanel(); panel != nullptr && panel->GetIcon() != nullptr)
    panel->GetIcon()->SetSprite(sprite);
}

namespace {

void SetEnabled(kv::XWin* window, bool enabled) {
  if (window != nullptr) window->ModifyFlags(enabled ? 0u : kv::XWin::kDisabled, enabled ? kv::XWin::kDisabled : 0u);
}

}  // namespace

void UICombatantTutorial::EnableTaskButtons(bool enable) {
  m_nextEnabled = enable;
  if (TutorialTaskPanel* panel = GetTaskPanel()) SetEnabled(panel->GetNextButton(), enable);
  // The back button shares its lock count with the script's own locks.
  EnableRollbackButton(enable);
}

void UICombatantTutorial::EnableFancyCameraButton(bool enable) {
  m_fancyCameraEnabled = enable;
  SetEnabled(kv::XWin::FindById(m_fancyButton), enable);
  SetVisible(kv::XWin::FindById(m_fancyLock), !enable);
}

void UICombatantTutorial::EnableMinimap(bool enable) {
  m_minimapEnabled = enable;
  // The lock sprite covers the minimap and takes its clicks while it is locked.
  kv::XWin* lock = kv::XWin::FindById(m_minimapLock);
  SetVisible(lock, !enable);
  SetEnabled(lock, !enable);
}

void UICombatantTutorial::EnableRollbackButton(bool enable) {
  if (enable) {
    // An enable without a matching disable is ignored: the count never goes below 0, so every
    // later disable still locks the button.
    if (m_taskButtonLocks == 0) return;
    if (m_taskButtonLocks-- == 1) m_rollbackEnabled = true;
  } else {
    if (m_taskButtonLocks++ == 0) m_rollbackEnabled = false;
  }
  if (TutorialTaskPanel* panel = GetTaskPanel()) SetEnabled(panel->GetRollbackButton(), m_rollbackEnabled);
}

void UICombatantTutorial::SetScanKey(int32_t keyCode, const std::string& text) {
  m_scanKey = keyCode;
  m_scanKeyText = text;
}

bool UICombatantTutorial::Run() {
  ResetIdleWatch();
  KeepDialogClearOfReinforcements();
  return UICombatantHuman::Run();
}

void UICombatantTutorial::KeepDialogClearOfReinforcements() {
  kv::XWin* panel = GetReinforcementPanel();
  kv::XWin* dialog = kv::XWin::FindById(m_dialog);
  kv::XWin* label = kv::XWin::FindById(m_dialogLabel);
  if (panel == nullptr || dialog == nullptr || label == nullptr) return;
  const auto height = [](const kv::XWin* window) { return window->GetRect().bottom - window->GetRect().top; };
  if (panel->HasFlag(kVisible) && !m_narrowed) {
    m_narrowed = true;
    const int32_t width = panel->GetRect().left - dialog->GetRect().left - kDialogGap;
    if (width < m_dialogWidth) {
      const int32_t labelWidth = label->GetRect().right - label->GetRect().left + width - m_dialogWidth;
      dialog->SetSize(width, height(dialog));
      label->SetSize(labelWidth, height(label));
    }
  } else if (!panel->HasFlag(kVisible) && m_narrowed) {
    m_narrowed = false;
    dialog->SetSize(m_dialogWidth, height(dialog));
    label->SetSize(m_labelWidth, height(label));
  }
}

int32_t UICombatantTutorial::onKeyDown(int32_t key, int32_t modifiers) {
  if (m_scanKey != 0 && key == m_scanKey) {
    if (kv::kvEventManager* events = kv::kvEventManager::Instance())
      events->PostEvent(m_keyDown, GetEventerId(), m_scanKeyText.c_str(), static_cast<uint32_t>(m_scanKeyText.size() + 1));
  }
  m_scanKey = 0;
  return UICombatantHuman::onKeyDown(key, modifiers);
}

void UICombatantTutorial::SendControl(std::unique_ptr<logic::cmd::control::ControlBase> command) {
  constexpr float kDegrees = 57.29578f;
  char text[kControlTextBytes] = {};
  if (const auto* move = dynamic_cast<const logic::cmd::control::MoveCompaniesToPoint*>(command.get())) {
    std::snprintf(text, sizeof(text), "TutorialMoveToPointCmd(getScriptHelper(), %.3f)",
                  static_cast<double>(move->m_layout.getAngle() * kDegrees));
  } else if (const auto* rotate = dynamic_cast<const logic::cmd::control::RotateCompanies*>(command.get())) {
    std::snprintf(text, sizeof(text), "TutorialRotateCmd(getScriptHelper(), %.3f)",
                  static_cast<double>(rotate->m_fDirection * kDegrees));
  }
  if (text[0] != '\0') {
    if (kv::kvEventManager* events = kv::kvEventManager::Instance())
      events->PostEvent(m_controlCmd, GetEventerId(), text, sizeof(text));
  }
  UICombatantHuman::SendControl(std::move(command));
}
