// UIAppMain's screen switching: the pending requests, the history and the activation of a screen.
#include "ui/Screens/UIAppMain.h"
#include "ui/Screens/UICommon.h"
#include "ui/Screens/UIFader.h"
#include "zorez/Log/kvLog.h"

void UIAppMain::ScheduleShow(UICommon* screen, bool instant) {
  if (screen == nullptr) return;
  if (screen->GetParent() != this) {
    kv::kvLog::Error(u"UIAppMain::ScheduleShow: window '%s' is not a screen of the main window",
                     screen->GetWindowName().c_str());
    return;
  }
  if (m_lPending.empty() && screen->GetId() == m_zCurrentScreen) return;
  screen->ModifyFlags(0, kVisible);
  m_lPending.push_back({screen->GetId(), instant});
}

void UIAppMain::ScheduleBack(UICommon* screen, bool instant) {
  if (screen == nullptr) return;
  m_lPending.push_back({-screen->GetId(), instant});
}

namespace {

// Whether a window would be drawn once it is visible itself: every window above it is shown.
bool UnderShownParents(const kv::XWin* window) { return window->GetParent() == nullptr || window->GetParent()->IsVisibleChain(); }

}  // namespace

void UIAppMain::FadeBetween(kv::XWin* from, kv::XWin* to, int32_t flags) {
  // The running fade ends at once: its windows are left as its end leaves them.
  if (UIFader* running = UIFader::GetRunning()) running->Destroy();
  // A window under a hidden parent never draws, so its effect never advances: a fade of it would
  // hold the switching for the whole limit while nothing is seen (the campaign's page fading in
  // under the main menu, which the loading screen of a loaded game had just replaced, kept the
  // loaded battle's screen back for 4 s). Such a window takes its end state at once.
  if (from != nullptr && !UnderShownParents(from)) {
    if ((flags & UIFader::kDestroyFrom) != 0) {
      from->Destroy();
    } else {
      from->ModifyFlags(0, kVisible);
    }
    from = nullptr;
  }
  if (to != nullptr && !UnderShownParents(to)) {
    to->ModifyFlags(kVisible, 0);
    to = nullptr;
  }
  if (from != nullptr || to != nullptr) new UIFader(this, flags, from, to);
}

kv::XWin* UIAppMain::GetCurrentScreen() { return m_zCurrentScreen >= 0 ? FindChildById(m_zCurrentScreen, true) : nullptr; }

bool UIAppMain::Run() {
  // A cross-fade freezes the switching until it has finished.
  if (UIFader::GetRunning() != nullptr) return kv::XWinMain::Run();
  if (kv::XWin* current = GetCurrentScreen()) {
    if (!current->HasFlag(kBlocking) && !m_lPending.empty()) ProcessScheduled(current);
  } else if (!m_lPending.empty()) {
    ProcessScheduled(nullptr);
  } else if (!m_lHistory.empty()) {
    const Request back = m_lHistory.back();
    m_lHistory.pop_back();
    auto* screen = dynamic_cast<UICommon*>(FindChildById(back.id, true));
    // A screen gone meanwhile is dropped; the one below it is tried in the next frame.
    if (screen == nullptr) return true;
    screen->QueueEvent(UICommon::kEventUpdateContent, 0);
    ActivateScreen(back, nullptr, screen);
  }
  return kv::XWinMain::Run();
}

void UIAppMain::ProcessScheduled(kv::XWin* old) {
  kv::XWin* previous = old;
  kv::XWin* found = nullptr;
  Request last{m_zCurrentScreen, true};
  // A screen closed with no screen left to return to (the loading screen of a battle started
  // from the console, say): nothing replaces it, so it goes by itself.
  Request unreplaced{-1, true};
  // A screen asked for earlier in this batch replaces the current one already: a close of the
  // current screen behind it (the loading screen closing once the battle's root asked to show,
  // while the loading screen still blocked the switching) must not take the shown screen away.
  bool replacing = false;
  while (!m_lPending.empty()) {
    const Request request = m_lPending.front();
    m_lPending.erase(m_lPending.begin());
    if (request.id < 0 && -request.id == m_zCurrentScreen && replacing) continue;
    if (request.id >= 0) {
      found = FindChildById(request.id, true);
      replacing = found != nullptr;
      if (previous != nullptr && !previous->HasFlag(kNoHistory)) m_lHistory.push_back({previous->GetId(), request.instant});
      previous = found;
      last = request;
      if (found != nullptr && found->HasFlag(kBlocking)) break;
    } else if (-request.id == m_zCurrentScreen) {
      found = nullptr;
      last = request;
      while (!m_lHistory.empty() && found == nullptr) {
        last = {m_lHistory.back().id, request.instant};
        m_lHistory.pop_back();
        found = FindChildById(last.id, true);
      }
      m_zCurrentScreen = last.id;
      previous = found;
      unreplaced = found == nullptr ? Request{-request.id, request.instant} : Request{-1, true};
    }
    // A close request for a screen that is not current is dropped.
  }
  if (found != nullptr) {
    ActivateScreen(last, old, found);
  } else if (kv::XWin* closed = unreplaced.id >= 0 ? FindChildById(unreplaced.id, true) : nullptr) {
    // Hidden, not destroyed, as a screen left for another is.
    if (unreplaced.instant) {
      closed->ModifyFlags(0, kVisible);
    } else {
      FadeBetween(closed, nullptr, 1);
    }
  }
}

void UIAppMain::ActivateScreen(Request request, kv::XWin* old, kv::XWin* screen) {
  m_zCurrentScreen = request.id;
  RemoveChild(screen);
  InsertChild(screen, true);
  screen->ModifyFlags(kVisible, 0);
  screen->SetFocus();
  if (request.instant) {
    if (old != nullptr && old != screen) old->ModifyFlags(0, kVisible);
  } else {
    FadeBetween(old, screen, 1);
  }
  kv::kvString music;
  if (auto* common = dynamic_cast<UICommon*>(screen)) common->GetMusicName(music);
  PlayMusic(music);
}
