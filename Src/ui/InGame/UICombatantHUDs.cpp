#include "ui/InGame/UICombatantHUDs.h"

#include "app/Process/CombatAlerts.h"
#include "app/Process/CombatScreen.h"
#include "dsp/Display/DisplayServices.h"
#include "zorez/XWin/XContainer.h"

bool UICombatantHuman::s_withObjectiveContainer = true;

namespace {

// A child window of the name that raises the event; the event's id (-1 without an event manager).
int32_t AddEventChild(kv::XWin& parent, const char16_t* name, const char16_t* eventName) {
  auto* child = new kv::XWin(&parent, kv::kvString(name));
  return child->RegisterEvent(eventName);
}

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

void UIMinimap::AddMarkerWindow(kv::XWin* marker, float x, float z) {
  if (marker != nullptr) m_markers.push_back({marker->GetId(), x, z});
}

std::vector<UIMinimap::Marker> UIMinimap::GetMarkers() const {
  std::vector<Marker> markers;
  for (const Marker& marker : m_markers)
    if (kv::XWin::FindById(marker.windowId) != nullptr) markers.push_back(marker);
  return markers;
}

void UIMinimap::AddMarker(const ScriptMarker& marker, const kv::kvString& markerName) {
  for (const ShownScriptMarker& shown : m_scriptMarkers)
    if (shown.marker.scriptId == marker.scriptId) return;
  m_scriptMarkers.push_back({marker, kv::kvString(kMarkerSprites) + markerName});
}

void UIMinimap::RemoveMarker(int32_t scriptId) {
  std::erase_if(m_scriptMarkers, [scriptId](const ShownScriptMarker& shown) { return shown.marker.scriptId == scriptId; });
}

void UIFloatingManager::Attach(Marker marker, int32_t markerId) {
  if (markerId == -1) {
    while (m_markers.contains(m_nextId)) ++m_nextId;
    markerId = m_nextId++;
  }
  m_markers.emplace(markerId, std::move(marker));
}

void UIFloatingManager::AttachMapPoint(int32_t objective, float x, float z, float height, int32_t markerId) {
  Attach({Kind::MapPoint, objective, x, z, height, {}}, markerId);
}

void UIFloatingManager::AttachGroup(int32_t objective, const std::vector<int32_t>& companies, int32_t markerId) {
  Attach({Kind::Group, objective, 0.0f, 0.0f, 0.0f, companies}, markerId);
}

void UIFloatingManager::AttachTaggedObject(int32_t objective, float height, const std::vector<int32_t>& objects,
                                           int32_t markerId) {
  Attach({Kind::TaggedObject, objective, 0.0f, 0.0f, height, objects}, markerId);
}

UICombatantHuman::UICombatantHuman(app::CombatScreen* parent, int32_t combatantId, int32_t /*flags*/)
    : m_combatantId(combatantId) {
  if (s_withObjectiveContainer) m_showObjectiveInfo = AddEventChild(*this, u"objectiveContainer", u"ShowObjectiveInfo");
  m_pressFlashBotton = RegisterEvent(u"PressFlashBotton");
  // The HUD's list of ordinary alerts.
  new kv::XContainer(this, app::CombatAlerts::kAlertContainer);
  new UIMinimap(this);
  new UIFloatingManager(this);
  auto* clock = new kv::XWin(this, kv::kvString(app::CombatAlerts::kSurvivalClock));
  clock->ModifyFlags(0, kv::XWin::kVisible);
  if (parent) parent->AddCombatantUI(this, combatantId);
}

bool UICombatantHuman::AddFlashControl(const kv::kvString& effectName, const kv::kvString& luaEvent,
                                       const kv::kvString& controlName) {
  if (FindChildByName(controlName, false) == nullptr) return false;
  auto* frame = new UIFlashControl(this, controlName, kv::kvString(kFlashEffects) + effectName, luaEvent);
  m_flashControls.push_back(frame->GetId());
  return true;
}

void UICombatantHuman::RemoveFlashControl() {
  if (auto* frame = dynamic_cast<UIFlashControl*>(FindChildByName(UIFlashControl::kName, false))) frame->Destroy();
}

void UICombatantHuman::ClearPlayableZone() {
  m_zoneOutline.clear();
  if (auto* minimap = dynamic_cast<UIMinimap*>(FindChildByName(UIMinimap::kName, false))) minimap->SetZoneTexture({});
}

bool UICombatantHuman::SetMinimapZoneTexture(const std::u16string& picture) {
  auto* minimap = dynamic_cast<UIMinimap*>(FindChildByName(UIMinimap::kName, false));
  if (minimap == nullptr) return false;
  minimap->SetZoneTexture(picture);
  return true;
}

std::vector<UIFlashControl*> UICombatantHuman::GetFlashControls() const {
  std::vector<UIFlashControl*> frames;
  for (int32_t id : m_flashControls)
    if (auto* frame = dynamic_cast<UIFlashControl*>(kv::XWin::FindById(id))) frames.push_back(frame);
  return frames;
}

UICombatantHuman::~UICombatantHuman() { TakeProfileBack(m_profile.get()); }

bool UICombatantHuman::Run() {
  GiveProfile(*this, m_profile.get());
  return kv::XWin::Run();
}

void UICombatantHuman::SetCombatProfile(std::shared_ptr<logic::CombatProfile> profile) {
  m_profile = std::move(profile);
}

UICombatantObserver::UICombatantObserver(app::CombatScreen* parent, int32_t combatantId, int32_t /*flags*/)
    : m_combatantId(combatantId) {
  m_endGameClick = AddEventChild(*this, u"btnEndGame", u"OnClick");
  if (parent) parent->AddCombatantUI(this, combatantId);
}

UICombatantObserver::~UICombatantObserver() { TakeProfileBack(m_profile.get()); }

bool UICombatantObserver::Run() {
  GiveProfile(*this, m_profile.get());
  return kv::XWin::Run();
}

void UICombatantObserver::SetCombatProfile(std::shared_ptr<logic::CombatProfile> profile) {
  m_profile = std::move(profile);
}

UICombatantTutorial::UICombatantTutorial(app::CombatScreen* parent, int32_t combatantId, int32_t flags)
    : UICombatantHuman(parent, combatantId, flags) {
  m_next = RegisterEvent(u"NextTutorialStep");
  m_rollback = RegisterEvent(u"RollbackTutorialStep");
  m_keyDown = RegisterEvent(u"TutorialKeyDown");
  m_controlCmd = RegisterEvent(u"TutorialControlCmd");
}

void UICombatantTutorial::EnableTaskButtons(bool enable) {
  m_nextEnabled = enable;
  // The back button shares its lock count with the script's own locks.
  EnableRollbackButton(enable);
}

void UICombatantTutorial::EnableRollbackButton(bool enable) {
  if (enable) {
    if (m_taskButtonLocks-- == 1) m_rollbackEnabled = true;
  } else {
    if (m_taskButtonLocks++ == 0) m_rollbackEnabled = false;
  }
}

void UICombatantTutorial::SetScanKey(int32_t keyCode, const std::string& text) {
  m_scanKey = keyCode;
  m_scanKeyText = text;
}
