/*
 * Keeps one full-screen movie window and switches it between modes held on a stack: a scene, the
 * fancy camera, its scripted form and the end of the game. Open either pushes onto the current
 * screen or makes a new one. m_modes holds what was asked for and m_state what is set up now; a
 * change runs LeaveState to undo the old mode and then Enter to set up the new one. When the stack
 * runs empty the screen withdraws and queues its own close. Cursor hides are counted in
 * m_cursorHides, so the destructor can give back what is still open.
 */
#include "ui/MovieScreen/UIPlayMovie.h"

#include <utility>

#include "app/Camera/CameraHandler.h"
#include "app/Camera/ShortcutManager.h"
#include "app/Localization/Localization.h"
#include "app/Process/LogicProcess.h"
#include "app/Process/hrxInterprocessCmd.h"
#include "app/Process/hrxProcess.h"
#include "dsp/Commands/CameraCommands.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/GameTweakables.h"
#include "dsp/Commands/SceneSkipCommands.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/MOBEntity.h"
#include "engine/Facade/corvidEng.h"
#include "logic/Game/LGameBase.h"
#include "ui/Camera/FancyCameraModifier.h"
#include "ui/MovieScreen/UIEndGameBriefing.h"
#include "ui/Screens/UIAppMain.h"
#include "ui/Screens/UIAppMessageBox.h"
#include "zorez/Console/kvConsole.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Settings/kvEnvironmentVariables.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XSprite.h"
#include "zorez/XWin/XWinMain.h"
#include "zorez/XWin/XWinServices.h"

namespace {

using kv::kvString;

// Keeps pointing at a screen whose close is queued, until its destructor runs or a new screen
// replaces it; m_closing tells the two states apart.
UIPlayMovie* g_current = nullptr;  // main thread

void FacadeCursor(bool show) {
  if (!corvidEngIsCreated()) return;
  if (show)
    corvidEngShowCursor();
  else
    corvidEngHideCursor();
}

// Never null: SetCursorCall puts FacadeCursor back when given null, so callers need no check.
UIPlayMovie::CursorCall g_cursorCall = &FacadeCursor;

float StepClock() { return kv::XWinServices::Get().GetTimeSeconds(false); }

// Run on the logic thread: the current game mode stops (its client, server and recording go).
class StopCurrentGame : public hrxInterprocessCmd {
 public:
  void Run(hrxProcess& /*target*/) override {
    // The game is looked up when the command runs, not when it is posted, so one that has ended in
    // between is simply not found.
    if (logic::LGameBase* game = logic::GetCurrentGame()) game->StopGame();
  }
};

// ModifyFlags takes the flags to set first and those to clear second. A null window is ignored,
// which lets callers pass controls that were not found.
void Show(kv::XWin* window, bool on) {
  if (window == nullptr) return;
  if (on)
    window->ModifyFlags(kv::XWin::kVisible, 0);
  else
    window->ModifyFlags(0, kv::XWin::kVisible);
}

// Logs a control of the wrong type just like a missing one, since the cast gives null for both. A
// null parent returns null without a log line.
template <class T>
T* Find(kv::XWin* parent, const char16_t* name) {
  if (parent == nullptr) return nullptr;
  T* found = dynamic_cast<T*>(parent->FindChildByName(kvString(name), false));
  if (found == nullptr) kv::kvLog::Error(u"UIInit: control not found - %s", name);
  return found;
}

}  // namespace

// Null means that the record does not belong to the mode. A screen that is already closing takes
// no more modes, so a new one is made and its constructor destroys the old.
UIPlayMovie* UIPlayMovie::Open(int32_t mode, std::unique_ptr<app::GameStatusRecord> record) {
  if (!Accepts(mode, record.get())) return nullptr;
  if (g_current != nullptr && !g_current->m_closing) {
    g_current->PushUI(mode, std::move(record));
    return g_current;
  }
  return new UIPlayMovie(mode, std::move(record));
}

void UIPlayMovie::CloseCurrent() {
  if (g_current != nullptr) g_current->Destroy();
}

UIPlayMovie* UIPlayMovie::GetCurrent() { return g_current; }

void UIPlayMovie::SetCursorCall(CursorCall call) { g_cursorCall = call != nullptr ? call : &FacadeCursor; }

// No record fits any mode; a given one has to carry the same mode.
bool UIPlayMovie::Accepts(int32_t mode, const app::GameStatusRecord* record) {
  if (record == nullptr || record->mode == mode) return true;
  kv::kvLog::ErrorA("UIPlayMovie::PushUI: Invalid parameter.");
  return false;
}

UIPlayMovie::UIPlayMovie(int32_t mode, std::unique_ptr<app::GameStatusRecord> record)
    : UICommon(kv::XWinMain::GetRoot(), kvString(u"UIPlayMovie")) {
  // A screen whose close is queued goes now: one screen at a time.
  if (g_current != nullptr) g_current->Destroy();
  // Set after the old screen is destroyed, because that screen's destructor clears g_current.
  g_current = this;
  Publish(this);
  // Hides the cursor while the screen is being built; the matching ShowCursor below brings the
  // count back to 0 before the first mode makes its own choice.
  if (mode != kModeEndOfGame) HideCursor();

  kv::UICreator::Instance().InitUI(this, kvString(kScreen));
  ModifyFlags(kScreenFlags, 0);
  if (UIAppMain* main = UIAppMain::Get(); main != nullptr && GetParent() == main)
    main->ScheduleShow(this, false);
  else
    SetFocus();

  StampMouse();
  if (m_cursorHides > 0) ShowCursor();

  // Paired with the decrement in the destructor.
  if (app::CameraHandler* camera = app::CameraHandler::Instance()) camera->IncrementLockCount();

  // Read before PushUI, since entering a fancy mode may run the begin line at once. The default is
  // empty, and an empty line is not run.
  kv::kvEnvironmentVariables* settings = kv::kvEnvironmentVariables::getInstance();
  m_fancyBegin = settings->Get(kvString(u"fancy_post_processing_cmd_begin"), kvString());
  m_fancyEnd = settings->Get(kvString(u"fancy_post_processing_cmd_end"), kvString());

  PushUI(mode, std::move(record));
}

UIPlayMovie::~UIPlayMovie() {
  // Cleared only while it still names this screen, so a successor's entry would survive.
  if (g_current == this) g_current = nullptr;
  Withdraw(this);
  while (m_cursorHides > 0) ShowCursor();
  if (app::CameraHandler* camera = app::CameraHandler::Instance()) camera->DecrementLockCount();
}

kvString UIPlayMovie::GetClassName() const { return kvString(u"UIPlayMovie"); }

void UIPlayMovie::onGUICreate() {
  UICommon::onGUICreate();
  // Each lookup depends on the one before it, so finding skipAnimation at the end proves that all
  // the others were found. The code after the check can therefore use m_btFancy and both bars
  // without testing them.
  m_panelFade = Find<kv::XPanel>(this, u"panelFade");
  if (m_panelFade != nullptr) m_panelTop = Find<kv::XPanel>(this, u"panelTop");
  if (m_panelTop != nullptr) m_panelBottom = Find<kv::XPanel>(this, u"panelBottom");
  if (m_panelBottom != nullptr) m_lbText = Find<kv::XLabel>(m_panelBottom, u"lbText");
  if (m_lbText != nullptr) m_lbManeuverName = Find<kv::XLabel>(m_panelTop, u"lbManeuverName");
  if (m_lbManeuverName != nullptr) m_btFancy = Find<kv::XButton>(m_panelTop, u"btFancy");
  if (m_btFancy != nullptr) m_headSprite = Find<kv::XSprite>(m_panelBottom, u"headSprite");
  if (m_headSprite != nullptr) m_skipAnimation = Find<kv::XWin>(m_panelFade, u"skipAnimation");
  if (m_skipAnimation == nullptr) return;

  if (kv::kvEventManager* events = kv::kvEventManager::Instance()) {
    events->AddListener(kvString::Format(u"%s.%s", m_btFancy->GetEventerName().c_str(), u"OnClick"), GetEventerId(),
                        this, &UIPlayMovie::OnFancyClick, GetEventQueue());
  }
  m_panelTop->SetColour(0xFF000000u);
  m_panelBottom->SetColour(0xFF000000u);
}

// ---- The mode stack -----------------------------------------------------------------------------

void UIPlayMovie::PushUI(int32_t mode, std::unique_ptr<app::GameStatusRecord> record) {
  if (m_closing || !Accepts(mode, record.get())) return;
  // Pushing the mode that is already set up adds no second stack entry and does not restart it.
  if (mode == m_state) return;
  // Kept in the screen because the end of the game may be entered again later, through ReenterTop,
  // with no record.
  if (record != nullptr && record->mode == kModeEndOfGame) m_record = std::move(record);
  // Pushed before LeaveState, which looks at the top of the stack to learn which mode comes next.
  m_modes.push_back(mode);
  LeaveState();
  Enter(mode);
}

void UIPlayMovie::PopUI() {
  if (m_closing || m_modes.empty()) return;
  m_modes.pop_back();
  if (m_modes.empty()) {
    LeaveState();
    CloseEmpty();
    return;
  }
  // A fancy camera found underneath is not resumed: from {fancy, scene}, ending the scene closes
  // the whole screen. From {scene, fancy}, ending the camera goes back to the scene.
  if (m_modes.back() == kModeFancy) {
    PopAll();
    return;
  }
  ReenterTop();
}

void UIPlayMovie::PopAll() {
  // Modes underneath are entered and left again on the way down, so each gets its clean-up.
  // m_closing is tested every round because entering the end of the game can itself empty the
  // stack and close the screen.
  while (!m_closing && !m_modes.empty()) {
    m_modes.pop_back();
    if (m_modes.empty()) {
      LeaveState();
      CloseEmpty();
      return;
    }
    ReenterTop();
  }
}

void UIPlayMovie::CloseEmpty() {
  // From here on PushUI, PopUI and PopAll do nothing, and Open makes a new screen.
  m_closing = true;
  // No longer the screen the rest of the program finds: a mode pushed before the close is handled
  // (a scene starting in the frame the last one ended) opens a new screen, which replaces this one.
  Withdraw(this);
  // The close goes through the event queue because callers such as onKeyDown are still running
  // inside this object.
  QueueEvent(1, 0);
}

void UIPlayMovie::ReenterTop() {
  const int32_t top = m_modes.back();
  // From {scene} the push gives {scene, scene}, size 2 against depth 1, and the extra entry goes.
  // If the push closed the screen, the stack is empty and the comparison prevents a pop from it.
  const size_t depth = m_modes.size();
  PushUI(top, nullptr);
  // The push added the top a second time (unless it was the current state already).
  if (m_modes.size() > depth) m_modes.pop_back();
}

// Expects LeaveState to have run, since what is set up here is undone there by m_state.
void UIPlayMovie::Enter(int32_t mode) {
  switch (mode) {
    case kModeScene:
      HideCursor();
      if (m_lbText != nullptr) m_lbText->SetText(kvString());
      Show(m_lbText, true);
      Show(m_headSprite, true);
      m_state = kModeScene;
      // Allows one skip per entry; onKeyDown takes the permission away when Escape is pressed.
      m_skipAllowed = true;
      SetFreeCamera(false);
      break;
    case kModeFancy:
    case kModeScriptedFancy:
      if (!m_fancyBegin.empty()) RunConsoleLine(m_fancyBegin);
      SwitchFancyCamera(true);
      Show(m_lbText, false);
      Show(m_headSprite, false);
      // The button belongs to the player's own fancy camera; the scripted one does not offer it,
      // and onKeyDown does not end that one either.
      Show(m_btFancy, mode == kModeFancy);
      m_state = mode;
      SetFreeCamera(false);
      break;
    case kModeEndOfGame:
      RestoreCursor();
      ShowBars(false);
      OpenEndOfGame();
      m_state = kModeEndOfGame;
      break;
    default:
      kv::kvLog::Error(u"UIPlayMovie::PushUI: unknown mode %d", mode);
      // Recorded even so, which makes a repeated push of the same number a no-op; LeaveState has
      // nothing to undo for it.
      m_state = mode;
      break;
  }
}

// Undoes what Enter did for m_state. It may run with an empty stack, when the last mode is popped,
// so the top is read after a check.
void UIPlayMovie::LeaveState() {
  switch (m_state) {
    case kModeScriptedFancy:
      // Under the end of the game only the cursor comes back; otherwise it ends as the fancy
      // camera does.
      if (!m_modes.empty() && m_modes.back() == kModeEndOfGame) {
        RestoreCursor();
        break;
      }
      m_state = kModeFancy;
      [[fallthrough]];
    case kModeFancy:
      if (!m_fancyEnd.empty()) RunConsoleLine(m_fancyEnd);
      SwitchFancyCamera(false);
      Show(m_btFancy, false);
      SetFreeCamera(true);
      break;
    case kModeEndOfGame:
      ShowBars(true);
      break;
    case kModeScene:
      RestoreCursor();
      Show(m_lbText, false);
      Show(m_headSprite, false);
      SetFreeCamera(true);
      break;
    default:
      break;
  }
  m_state = kModeNone;
}

void UIPlayMovie::OpenEndOfGame() {
  const app::GameStatusRecord* record = m_record.get();
  // A victory shows the surrender text. Without victory the ally text appears if combatantId and
  // resultSide differ; if they are equal there is no box.
  if (record != nullptr && record->surrender) {
    if (record->victory)
      ShowAppMessageBox(u"$MISSION_SURRENDER_TEXT", u"$MISSION_SURRENDER_CAPTION", 64);
    else if (record->combatantId != record->resultSide)
      ShowAppMessageBox(u"$MISSION_ALLY_SURRENDER_TEXT", u"$MISSION_ALLY_SURRENDER_CAPTION", 64);
  }
  // The box is modal: the screen may have been closed meanwhile.
  if (m_closing) return;
  if (record == nullptr || !record->statistic) {
    EndAndStopGame();
    return;
  }
  // Entering the end of the game again keeps a briefing that still exists. It is remembered by id,
  // not by pointer, as the window may have been destroyed.
  if (m_briefingId >= 0 && kv::XWin::FindById(m_briefingId) != nullptr) return;
  auto* briefing = new UIEndGameBriefing(this, record);
  m_briefingId = briefing->GetId();
  briefing->onGUICreate();
  // Creation can run other code, so the briefing is used further only if its id still leads to the
  // same window.
  if (kv::XWin::FindById(m_briefingId) != briefing) return;
  briefing->ModifyFlags(kVisible, 0);
  briefing->SetFocus();
  // Bound in time even for a briefing without pages, because the quit event is posted from its Run
  // and not during creation.
  if (kv::kvEventManager* events = kv::kvEventManager::Instance())
    events->AddListener(briefing->GetQuitEventId(), GetEventerId(), this, &UIPlayMovie::OnBriefingQuit,
                        GetEventQueue());
}

// The screen's stack is emptied first, then the stop is posted to the logic process. The game
// stops when that command runs, so it may still be going when this returns.
void UIPlayMovie::EndAndStopGame() {
  PopAll();
  auto* logic = kv::SubsystemRegistry::Find<app::LogicProcess>();
  if (logic == nullptr) {
    kv::kvLog::ErrorA("UIPlayMovie::EndAndStopGame: no logic process; the game is not stopped");
    return;
  }
  logic->GetProcess().PostCommand(std::make_unique<StopCurrentGame>());
}

void UIPlayMovie::OnBriefingQuit() { EndAndStopGame(); }

void UIPlayMovie::OnFancyClick() { PopUI(); }

// ---- The screen's parts -------------------------------------------------------------------------

void UIPlayMovie::ShowFadePanel() { Show(m_panelFade, true); }
void UIPlayMovie::HideFadePanel() { Show(m_panelFade, false); }
bool UIPlayMovie::IsFadePanelShown() const { return m_panelFade != nullptr && m_panelFade->HasFlag(kVisible); }

void UIPlayMovie::SetFadeColour(uint32_t argb) {
  if (m_panelFade != nullptr) m_panelFade->SetColour(argb);
}

// Without the panel this is 0, a fully transparent black.
uint32_t UIPlayMovie::GetFadeColour() const { return m_panelFade != nullptr ? m_panelFade->GetColour() : 0u; }

void UIPlayMovie::ShowSkipAnimation(bool show) { Show(m_skipAnimation, show); }

bool UIPlayMovie::IsSkipAnimationShown() const {
  return m_skipAnimation != nullptr && m_skipAnimation->HasFlag(kVisible);
}

void UIPlayMovie::ShowBars(bool on) {
  Show(m_panelTop, on);
  Show(m_panelBottom, on);
}

void UIPlayMovie::ShowText(const kvString& key) {
  if (m_lbText == nullptr) return;
  // Resets the margin and alignment that ShowHeadText may have left on the same label.
  m_lbText->InitValue("margin_left", kv::variant::FromInt(0));
  m_lbText->InitValue("text_align", kv::variant::FromNarrow("center"));
  m_lbText->SetText(app::Localize(key, false));
  Show(m_headSprite, false);
}

void UIPlayMovie::ShowHeadText(const kvString& picture, const kvString& key) {
  if (m_lbText == nullptr) return;
  // Moves the text 70 to the right, beside the head picture; ShowText sets it back to 0.
  m_lbText->InitValue("margin_left", kv::variant::FromInt(70));
  m_lbText->InitValue("text_align", kv::variant::FromNarrow("left"));
  m_lbText->SetText(app::Localize(key, false));
  if (m_headSprite == nullptr) return;
  Show(m_headSprite, true);
  m_headSprite->SetSprite(picture);
  m_headSprite->Refresh();
}

// ---- Cursor, camera and console -----------------------------------------------------------------

void UIPlayMovie::HideCursor() {
  ++m_cursorHides;
  g_cursorCall(false);
}

// Does not test the count, so callers check that m_cursorHides is above 0; that way the screen
// gives back no more hides than it made.
void UIPlayMovie::ShowCursor() {
  --m_cursorHides;
  g_cursorCall(true);
}

// Gives back one hide at most and puts the mouse in the middle: for a screen of 1920 by 1080 at
// (0, 0) that is (960, 540).
void UIPlayMovie::RestoreCursor() {
  if (m_cursorHides > 0) ShowCursor();
  if (!corvidEngIsCreated()) return;
  const kv::kvGUIRect screen = kv::XWinServices::Get().GetScreenRect();
  corvidEngSetMousePosition((screen.left + screen.right) / 2, (screen.top + screen.bottom) / 2, true);
}

// Starts the idle wait anew; Run compares the clock with this time.
void UIPlayMovie::StampMouse() {
  m_lastMouse = StepClock();
  m_idleHidden = false;
}

void UIPlayMovie::SetFreeCamera(bool free) {
  dsp::CmdDispatcher* dispatcher = dsp::CmdDispatcher::Instance();
  if (dsp::MOBEntity* scene = dispatcher != nullptr ? dispatcher->GetMOBEntity() : nullptr) scene->SetFreeCamera(free);
}

void UIPlayMovie::SwitchFancyCamera(bool on) {
  app::FancyCameraModifier* fancy = app::FancyCameraModifier::Instance();
  // Acts on a real change alone, so a camera already in the wanted state is not switched again.
  if (fancy != nullptr && fancy->IsActive() != on) fancy->SetActive(on);
}

void UIPlayMovie::RunConsoleLine(const kvString& line) {
  // Stored text, never the player's typing: the plain execution, which refuses "shell".
  kv::kvConsole::getInstance()->Execute(line);
}

// ---- Input and frames ---------------------------------------------------------------------------

int32_t UIPlayMovie::onMouseMove(kv::XPoint point, kv::XPoint delta) {
  if (m_state == kModeFancy) {
    // Ends an idle hide made by Run and restarts the wait, so the cursor stays while the mouse
    // moves.
    StampMouse();
    if (m_cursorHides > 0) ShowCursor();
  }
  return UICommon::onMouseMove(point, delta);
}

int32_t UIPlayMovie::onKeyDown(int32_t key, int32_t modifiers) {
  if (key == kEscapeKey && m_state == kModeScene && m_skipAllowed) {
    // Cleared first, so pressing Escape again in the same scene queues no second skip. The mode is
    // not popped here; the key goes on to the checks below.
    m_skipAllowed = false;
    dsp::CmdQueue::getInstance()->PushLocked(new dsp::cmd::MOBSkipMovieBegin());
  } else if (m_state == kModeFancy &&
             (key == kEscapeKey || key == app::ShortcutManager::GetCommandKey(app::KEY_COMBAT_MODE_FANCYCAMERA))) {
    PopUI();
    return 0;
  }
  dsp::CmdDispatcher* dispatcher = dsp::CmdDispatcher::Instance();
  const dsp::MOBEntity* scene = dispatcher != nullptr ? dispatcher->GetMOBEntity() : nullptr;
  // While a skip or a pause is running the key is used up here and does not reach UICommon.
  if (scene != nullptr && (scene->m_isSkipedMovie || scene->m_isPauseRuning)) return 0;
  return UICommon::onKeyDown(key, modifiers);
}

int32_t UIPlayMovie::onKeyUp(int32_t key, int32_t modifiers) {
  dsp::CmdDispatcher* dispatcher = dsp::CmdDispatcher::Instance();
  const dsp::MOBEntity* scene = dispatcher != nullptr ? dispatcher->GetMOBEntity() : nullptr;
  // Tests the skip flag alone, so a key released during a pause still reaches UICommon.
  if (scene != nullptr && scene->m_isSkipedMovie) return 0;
  return UICommon::onKeyUp(key, modifiers);
}

int32_t UIPlayMovie::onActivate() {
  // Takes back the hide that onDeactivate gave up. If none was given up, the cursor is left alone.
  if (m_shownWhileInactive) {
    m_shownWhileInactive = false;
    HideCursor();
  }
  return UICommon::onActivate();
}

int32_t UIPlayMovie::onDeactivate() {
  // One hide is lent back while the window is inactive, and the flag records the debt for
  // onActivate.
  if (m_cursorHides > 0) {
    ShowCursor();
    m_shownWhileInactive = true;
  }
  return UICommon::onDeactivate();
}

bool UIPlayMovie::Run() {
  if (dsp::GetGameTweakables().m_bShowManeuverName == 1 && m_lbManeuverName != nullptr) {
    const app::FancyCameraModifier* fancy = app::FancyCameraModifier::Instance();
    if (fancy != nullptr && fancy->IsActive()) m_lbManeuverName->SetText(fancy->GetCurrentManeuverName());
    // A scripted maneuver flying now names itself over the cinematic camera's.
    if (const dsp::cmd::ManeuverExecutor* executor = dsp::cmd::ManeuverExecutor::GetCurrent())
      m_lbManeuverName->SetText(executor->GetManeuverName());
  }
  if (m_state == kModeFancy && HasFlag(kActive)) {
    // While the screen is not visible the clock is stamped every frame, so the idle wait starts
    // from zero when it shows again.
    if (!HasFlag(kVisible)) {
      StampMouse();
      if (m_cursorHides > 0) ShowCursor();
    } else if (!m_idleHidden && StepClock() - m_lastMouse > kIdleCursorSeconds) {
      HideCursor();
      m_idleHidden = true;
    }
  }
  return UICommon::Run();
}
