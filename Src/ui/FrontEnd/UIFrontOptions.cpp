/*
 * Builds the options screen's windows, moves between the common pane and the three detailed panes,
 * and keeps the display-mode controls equal to what the renderer reports. BuildWindows runs once,
 * on the main thread, and leads to onGUICreate, which finds the panes and binds their buttons
 * before the sound, video and controls pages are bound and filled. The pane pointers stay null
 * until then, so code that can run earlier tests them first. Each detailed pane has an open flag,
 * set when it is opened and cleared by ClosePane, which tells OnPageHide what to cancel.
 */
#include "ui/FrontEnd/UIFrontOptions.h"

#include <mutex>
#include <string_view>

#include "app/Profile/Profile.h"
#include "engine/Core/crvEventHandler.h"
#include "engine/Facade/corvidEng.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Lockstep/GameClientLock.h"
#include "ui/FrontEnd/UIMainMenu.h"
#include "ui/Screens/UIAppMain.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/XWin/XButton.h"

// The engine's device events reach the screen through this handler, made on the main thread.
class UIFrontOptions::DeviceEvents : public crvEventHandler {
 public:
  explicit DeviceEvents(UIFrontOptions& screen) : m_screen(screen) {}
  void handleEvent(int32_t kind, int32_t /*subCommand*/, void* /*userData*/) override { m_screen.OnEngineEvent(kind); }

 private:
  // A plain reference, so the handler must be gone before the screen's members are.
  UIFrontOptions& m_screen;
};

namespace {

void SetVisible(kv::XWin* window, bool visible) {
  if (window != nullptr) window->ModifyFlags(visible ? kv::XWin::kVisible : 0u, visible ? 0u : kv::XWin::kVisible);
}

// Depth first over the window and its descendants.
template <class Visit>
void ForEachWindow(kv::XWin& window, const Visit& visit) {
  visit(window);
  for (kv::XWin* child : window.GetChildren())
    if (child != nullptr) ForEachWindow(*child, visit);
}

}  // namespace

bool UIFrontOptions::InBattle() {
  std::lock_guard hold(logic::GameClientLock());
  // Only the comparison happens under the lock. The pointer is not kept, because the client may go
  // once the lock is released.
  return logic::GetCurrentGameClient() != nullptr;
}

void UIFrontOptions::Enable(kv::XWin* window, bool enabled) {
  if (window != nullptr) window->ModifyFlags(enabled ? 0u : kv::XWin::kDisabled, enabled ? kv::XWin::kDisabled : 0u);
}

int32_t UIFrontOptions::CurrentEventId() {
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  const kv::kvEventManager::CurrentEvent* event = events != nullptr ? events->GetCurrentEvent(0) : nullptr;
  // Sender in the header takes a negative id as "no event" and stops before comparing it with any
  // window.
  return event != nullptr ? event->eventId : -1;
}

Variant UIFrontOptions::StoredValue(const char16_t* path, const Variant& fallback) {
  const app::Profile* profile = app::Profile::Instance();
  if (profile == nullptr || profile->GetWorkingTree() == nullptr) return fallback;
  return profile->GetValue(kv::kvString(path), fallback);
}

void UIFrontOptions::Store(const char16_t* path, const Variant& value) {
  if (app::Profile* profile = app::Profile::Instance()) profile->SetValue(kv::kvString(path), value);
}

UIFrontOptions::UIFrontOptions(UIMainMenu* menu) : UIFrontPageBase(menu, kv::kvString(kWindowName)) {
  // On another thread nothing is built here; m_windowsBuilt stays false and the first Run on the
  // main thread does it.
  if (kv::UICreator::Instance().IsMainThread()) BuildWindows();
}

UIFrontOptions::~UIFrontOptions() {
  // The handler goes first because members declared after it, such as m_displayModes and
  // m_videoCombos, are destroyed before it would be, and a device event could then still reach
  // them.
  m_deviceEvents.reset();
  SaveSettings();
}

void UIFrontOptions::SaveSettings() {
  // A screen outliving the profile's shutdown has nothing to write.
  app::Profile* profile = app::Profile::Instance();
  if (profile != nullptr && profile->GetWorkingTree() != nullptr) profile->SaveCurrentProfile();
}

void UIFrontOptions::BuildWindows() {
  m_windowsBuilt = true;
  m_deviceEvents = std::make_unique<DeviceEvents>(*this);
  // Created at the page's first draw.
  kv::UICreator::Instance().InitUI(this, kv::kvString(kScript), true);
}

bool UIFrontOptions::Run() {
  if (!m_windowsBuilt && kv::UICreator::Instance().IsMainThread()) BuildWindows();
  return UIFrontPageBase::Run();
}

kv::XWinLua* UIFrontOptions::CreateControl(kv::XWinLua* parent, const char* typeName, const kv::kvString& controlName) {
  if (kv::UICreator::Instance().GetCurrentUI() != this) return nullptr;
  // The view compares the characters; comparing typeName directly with the literal would compare
  // addresses.
  if (typeName == nullptr || std::string_view(typeName) != "UIKeyBindCtrl") return nullptr;
  return new UIKeyBindCtrl(parent, controlName);
}

kv::XWin* UIFrontOptions::Required(const char16_t* name) {
  kv::XWin* window = FindChildByName(kv::kvString(name), false);
  if (window == nullptr) kv::kvLog::Error(u"UIInit: control not found - %s", name);
  return window;
}

bool UIFrontOptions::FindPaneButtons(kv::XWin& pane, PaneButtons& buttons) const {
  const struct {
    const char16_t* name;
    kv::XButton** button;
  } wanted[] = {{u"btnOk", &buttons.ok}, {u"btnCancel", &buttons.cancel}, {u"btnApply", &buttons.apply}};
  for (const auto& w : wanted) {
    *w.button = dynamic_cast<kv::XButton*>(pane.FindChildByName(kv::kvString(w.name), false));
    // A window of another type also counts as missing, since the cast gives null. The search stops
    // at the first miss: without btnCancel, ok is set while cancel and apply stay null.
    if (*w.button == nullptr) {
      kv::kvLog::Error(u"UIInit: control not found - %s", w.name);
      return false;
    }
  }
  return true;
}

void UIFrontOptions::Bind(kv::XWin* control, const char16_t* name, const char16_t* event,
                          void (UIFrontOptions::*method)()) {
  // A missing control costs only its own listener; the caller goes on. The overload that takes a
  // name ends up here too, passing null when its search finds nothing.
  if (control == nullptr) {
    kv::kvLog::Error(u"UI control not found - %s", name);
    return;
  }
  Listen(*control, event, this, method);
}

void UIFrontOptions::Bind(kv::XWin& within, const char16_t* name, const char16_t* event,
                          void (UIFrontOptions::*method)()) {
  Bind(within.FindChildByName(kv::kvString(name), false), name, event, method);
}

bool UIFrontOptions::BindFrame() {
  m_commonPane = Required(kCommonPane);
  if (m_commonPane == nullptr) return false;

  // Bound before its pane is looked up, so the button may have a listener while the pane is
  // missing; OpenSoundPane then returns at its null test.
  Bind(*this, u"btnOpenAudioOptions", u"OnClick", &UIFrontOptions::OpenSoundPane);
  m_soundPane = Required(kSoundPane);
  if (m_soundPane == nullptr) return false;
  Bind(*m_soundPane, u"btnOk", u"OnClick", &UIFrontOptions::OnSoundOk);
  Bind(*m_soundPane, u"btnCancel", u"OnClick", &UIFrontOptions::OnSoundCancel);
  Bind(*m_soundPane, u"btnApply", u"OnClick", &UIFrontOptions::OnSoundApply);

  Bind(*this, u"btnOpenGraphicOptions", u"OnClick", &UIFrontOptions::OpenVideoPane);
  m_videoPane = Required(kVideoPane);
  // The video and controls panes must have all three buttons or the setup ends here, leaving the
  // later panes null. In the sound pane a missing button merely loses its binding.
  if (m_videoPane == nullptr || !FindPaneButtons(*m_videoPane, m_videoButtons)) return false;
  Bind(m_videoButtons.ok, u"btnOk", u"OnClick", &UIFrontOptions::OnVideoOk);
  Bind(m_videoButtons.cancel, u"btnCancel", u"OnClick", &UIFrontOptions::OnVideoCancel);
  Bind(m_videoButtons.apply, u"btnApply", u"OnClick", &UIFrontOptions::OnVideoApply);
  Bind(*m_videoPane, u"btnResetToDefault", u"OnClick", &UIFrontOptions::OnVideoReset);

  Bind(*this, u"btnOpenControlOptions", u"OnClick", &UIFrontOptions::OpenControlsPane);
  m_controlsPane = Required(kControlsPane);
  if (m_controlsPane == nullptr || !FindPaneButtons(*m_controlsPane, m_controlsButtons)) return false;
  EnableControlsApply(false);
  Bind(m_controlsButtons.ok, u"btnOk", u"OnClick", &UIFrontOptions::OnControlsOk);
  Bind(m_controlsButtons.cancel, u"btnCancel", u"OnClick", &UIFrontOptions::OnControlsCancel);
  Bind(m_controlsButtons.apply, u"btnApply", u"OnClick", &UIFrontOptions::OnControlsApply);
  Bind(*m_controlsPane, u"btnResetToDefault", u"OnClick", &UIFrontOptions::OnControlsReset);
  return true;
}

void UIFrontOptions::onGUICreate() {
  const bool bound = BindFrame();
  // The toolkit's creation runs in any case: a screen left uncreated would try again every frame.
  UIFrontPageBase::onGUICreate();
  if (!bound) return;
  // Filling the controls posts no change events.
  ModifyFlagsRecursive(kMuted, 0);
  // Each page is bound before it is filled: FillKeyBindingOptions, for one, returns at once until
  // BindControlsPage has set m_controlsBound.
  BindSoundPage();
  FillSoundControls(true);
  BindVideoPage();
  FillVideoLists();
  BindControlsPage();
  FillKeyBindingOptions(false);
  ReadDisplayMode(nullptr);
  ModifyFlagsRecursive(0, kMuted);
}

void UIFrontOptions::ReadDisplayMode(const char16_t* reason) {
  corvidEngGetDisplaySettings(m_displayMode);
  // The controls are overwritten with the renderer's mode, so a selection that was not yet applied
  // is replaced.
  FillDisplayModeControls(m_displayMode);
  if (reason == nullptr) return;
  kv::kvLog::MessageOn(kDisplayLogChannel, u"%s", reason);
  kv::kvLog::MessageOn(kDisplayLogChannel,
                       u"Display mode: %d x %d, FullScreen = %d, RefreshRate = %d, VSync = %d, Multisampling = %d",
                       m_displayMode.width, m_displayMode.height, m_displayMode.fullScreen, m_displayMode.refreshRate,
                       m_displayMode.vSync, m_displayMode.multisample);
}

void UIFrontOptions::OnEngineEvent(int32_t kind) {
  if (kind != crv::EngineEvent::kDeviceCreated && kind != crv::EngineEvent::kDeviceReset) return;
  // The handler exists from BuildWindows on, before BindFrame has found the video pane, so an
  // event can arrive with nothing to fill.
  if (m_videoPane != nullptr) ReadDisplayMode(u"Fill controls on DeviceEvent.");
}

void UIFrontOptions::Refresh() {
  if (m_videoPane != nullptr) ReadDisplayMode(u"Fill controls on Resize message.");
  UIFrontPageBase::Refresh();
}

void UIFrontOptions::UpdatePage() {
  const bool inBattle = InBattle();
  const int32_t allowed = inBattle ? kTagInBattle : kTagOutsideBattle;
  ForEachWindow(*this, [allowed](kv::XWin& window) {
    // Untagged windows keep their state. Outside a battle allowed is 0x80: a tag of 0xC0 gives
    // 0x80 and enables, while 0x40 gives 0 and disables. During a battle allowed is 0x40 and both
    // are enabled.
    if ((window.GetTag() & (kTagInBattle | kTagOutsideBattle)) != 0) Enable(&window, (window.GetTag() & allowed) != 0);
  });
  if (m_videoPane == nullptr) return;
  UpdateVideoState();
  ReadDisplayMode(nullptr);
  FillQualityControls(ReadStoredQuality());
  // Works from the controls, so it has to follow both fills; it also comes after the tag walk,
  // which may have switched a tagged button.
  UpdateVideoState();
}

void UIFrontOptions::OnPageShow() {
  UpdatePage();
  if (m_videoPane == nullptr) return;
  ReadDisplayMode(u"Fill controls on Active message.");
  FillQualityControls(ReadStoredQuality());
  UpdateVideoState();
}

void UIFrontOptions::OnPageHide() {
  // Cancelling returns to the common pane, so the page does not reappear with a detailed pane
  // open, and drops edits that were not applied. The save comes last and writes what the quick
  // controls had stored in the profile without writing the file.
  if (m_soundOpen) OnSoundCancel();
  if (m_videoOpen) OnVideoCancel();
  if (m_controlsOpen) OnControlsCancel();
  SaveSettings();
}

void UIFrontOptions::Fade(kv::XWin* from, kv::XWin* to) {
  if (UIAppMain* main = UIAppMain::Get()) {
    main->FadeBetween(from, to, 0);
    return;
  }
  // Without a main window the panes are switched at once; either may be null.
  SetVisible(from, false);
  SetVisible(to, true);
}

void UIFrontOptions::ClosePane(kv::XWin* pane, bool& open) {
  open = false;
  Fade(pane, m_commonPane);
}

void UIFrontOptions::OpenSoundPane() {
  if (m_soundPane == nullptr) return;
  Enable(m_soundButtons.apply, false);
  m_soundOpen = true;
  Fade(m_commonPane, m_soundPane);
}

void UIFrontOptions::OpenVideoPane() {
  if (m_videoPane == nullptr) return;
  FillQualityControls(ReadStoredQuality());
  ReadDisplayMode(nullptr);
  // Comes after both fills, because the state of Apply is derived from what the controls now show.
  UpdateVideoState();
  m_videoOpen = true;
  Fade(m_commonPane, m_videoPane);
}

void UIFrontOptions::OpenControlsPane() {
  if (m_controlsPane == nullptr) return;
  // Unlike the video pane, nothing is refilled here: the controls already hold the stored values
  // from the first fill, the last Apply or Cancel, or a quick combo's change. Cancel leaves Apply
  // as it was, so it is disabled here.
  EnableControlsApply(false);
  m_controlsOpen = true;
  Fade(m_commonPane, m_controlsPane);
}
