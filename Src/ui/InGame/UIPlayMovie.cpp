/*
 * Runs the movie screen as a stack of modes, where Enter and Leave keep the subtitle and picture
 * flags in step with the mode on top. The constructor publishes the screen and pushes the first
 * mode, the destructor withdraws it, and popping the last mode deletes the object.
 */
#include "ui/InGame/UIPlayMovie.h"

#include "app/Engine/InputHandler.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/SceneSkipCommands.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"

namespace {

bool g_notDrawnLogged = false;  // main thread

}  // namespace

UIPlayMovie::UIPlayMovie(int32_t mode) {
  // A screen still published (none should be) closes first: one screen at a time.
  CloseCurrent();
  Publish(this);
  if (!g_notDrawnLogged) {
    g_notDrawnLogged = true;
    kv::kvLog::Warning(u"UIPlayMovie: the movie screen is not drawn yet; its state is kept");
  }
  if (kv::kvEventManager* events = kv::kvEventManager::Instance()) {
    // The listener is added only once the name is accepted, and without an event manager the
    // screen runs but hears no keys.
    if (SetName(this, kv::kvString(u"UIPlayMovie")))
      events->AddListener(kv::kvString(u"Input.OnKeyChange"), GetEventerId(), this, &UIPlayMovie::OnKeyChange,
                          GetEventQueue());
  }
  PushUI(mode);
}

UIPlayMovie::~UIPlayMovie() { Withdraw(this); }

// The cast gives null for no screen or one of another type, and deleting null does nothing. The
// destructor does the withdrawing.
void UIPlayMovie::CloseCurrent() { delete dynamic_cast<UIPlayMovie*>(Current()); }

void UIPlayMovie::PushUI(int32_t mode) {
  // Pushing the mode already in force does not stack it again, so one pop still leaves it.
  if (mode == m_state) return;
  m_modes.push_back(mode);
  Leave();
  Enter(mode);
}

// From kModeScriptedFancy below kModeScene one pop returns to the former; with kModeFancy below,
// the same pop closes the screen.
void UIPlayMovie::PopUI() {
  if (!m_modes.empty()) m_modes.pop_back();
  // Back to the player's fancy camera: every mode goes, as the real screen does it.
  if (!m_modes.empty() && m_modes.back() == kModeFancy) m_modes.clear();
  if (m_modes.empty()) {
    Leave();
    // Neither this method nor its caller may touch the screen after this.
    delete this;
    return;
  }
  Leave();
  Enter(m_modes.back());
}

void UIPlayMovie::ShowText(const kv::kvString& key) {
  m_bTextShown = true;
  m_text = key;
  m_bTextCentred = true;
  m_bPictureShown = false;
}

void UIPlayMovie::ShowHeadText(const kv::kvString& picture, const kv::kvString& key) {
  m_bTextShown = true;
  m_text = key;
  m_bTextCentred = false;
  m_bPictureShown = true;
  m_picture = picture;
}

void UIPlayMovie::OnKey(int32_t keyCode, bool pressed) {
  if (!pressed || keyCode != kEscapeKey || m_state != kModeScene || !m_bSkipAllowed) return;
  // Cleared before the command is queued, so a repeated Escape adds no second skip.
  m_bSkipAllowed = false;
  dsp::CmdQueue::getInstance()->PushLocked(new dsp::cmd::MOBSkipMovieBegin());
}

void UIPlayMovie::OnKeyChange() {
  crv::InputKeyChangeEvent change{};
  if (crv::CurrentKeyChange(GetEventQueue(), change)) OnKey(change.keyCode, change.pressed != 0);
}

void UIPlayMovie::Enter(int32_t mode) {
  switch (mode) {
    case kModeScene:
      m_bTextShown = true;
      m_text.clear();
      m_bPictureShown = true;
      break;
    case kModeFancy:
    case kModeScriptedFancy:
      m_bTextShown = false;
      m_bPictureShown = false;
      break;
    // Other modes leave the subtitle and picture as they are and only become the state.
    default:
      break;
  }
  m_state = mode;
}

void UIPlayMovie::Leave() {
  // Only a scene takes its subtitle and picture down on leaving; the text itself stays until
  // replaced or until the next scene clears it.
  if (m_state == kModeScene) {
    m_bTextShown = false;
    m_bPictureShown = false;
  }
  m_state = kModeNone;
}
