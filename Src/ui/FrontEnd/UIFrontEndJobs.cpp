/*
 * Each job's Execute returns true when it is finished and false when it needs another run. Windows
 * are kept by id and looked up again at each run, so one destroyed while the job waits is skipped
 * instead of reached through a stale pointer. Most jobs do their work in a single run; the video
 * overlay and the menu slide span several and carry their clock in members between them.
 */
#include "ui/FrontEnd/UIFrontEndJobs.h"

#include <algorithm>

#include "app/Hooks/AppHooks.h"
#include "app/Lights/Lightfx.h"
#include "app/Process/FrontEndScreen.h"
#include "ui/FrontEnd/UIMainMenu.h"
#include "ui/Screens/UICommon.h"
#include "ui/Screens/XVideoWnd.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "zorez/XWin/XWinServices.h"
#include "zorez/XWin/kvEffect.h"
#include "zorez/XWin/XWin.h"
#include "zorez/XWin/XWinMain.h"

// Without a menu the update is dropped, not retried, so the queue moves on.
bool UIJob_UpdateContent::Execute() {
  if (UIMainMenu* menu = UIMainMenu::GetInstance()) menu->QueueEvent(app::FrontEndScreen::kEventUpdateContent, m_flags);
  return true;
}

// A null payload gives an empty buffer whatever the size says; a null sender gives id -1, which
// Execute treats as no sender.
UIJob_InvokeEvent::UIJob_InvokeEvent(int32_t eventId, const void* payload, uint32_t size, kv::XWin* sender)
    : m_payload(payload != nullptr ? kv::kvBuffer(payload, size) : kv::kvBuffer()),
      m_senderId(sender != nullptr ? sender->GetId() : -1),
      m_eventId(eventId) {}

bool UIJob_InvokeEvent::Execute() {
  kv::XWin* sender = m_senderId >= 0 ? kv::XWin::FindById(m_senderId) : nullptr;
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  if (sender != nullptr && events != nullptr && m_eventId >= 0) events->PostEventBuffer(m_eventId, sender->GetEventerId(), m_payload);
  return true;
}

bool UIJob_SuspendAllVideos::Execute() {
  XVideoWnd::SetVideosSuspended(m_suspended);
  return true;
}

bool UIJob_PassJob::Execute() {
  kv::XWinMain* root = kv::XWinMain::GetRoot();
  if (m_job == nullptr || root == nullptr) return true;
  if (auto* screen = dynamic_cast<UICommon*>(root->FindChildById(m_windowId, false))) screen->AddJob(m_job.release());
  // Not handed over: deleted with this job.
  return true;
}

namespace {
float Now() { return kv::XWinServices::Get().GetTimeSeconds(true); }
}  // namespace

UIJob_ShowVideo::UIJob_ShowVideo(kv::XWin* video) : m_videoId(video != nullptr ? video->GetId() : -1) {}

bool UIJob_ShowVideo::Execute() {
  auto* video = m_videoId >= 0 ? dynamic_cast<XVideoWnd*>(kv::XWin::FindById(m_videoId)) : nullptr;
  if (video == nullptr) return true;
  const float now = Now();
  // The end time is set here and not in the constructor, so time spent waiting in the queue does
  // not shorten the fade.
  if (m_starts == 0) {
    m_endTime = now + kFadeSeconds;
    if (app::Lightfx* lights = kv::SubsystemRegistry::Find<app::Lightfx>()) lights->PlayEffect(3, 0);
    AppPlayGuiSound(u"frontpage_change");
    video->ModifyFlags(kv::XWin::kVisible, 0);
    video->SetColour(0xFFFFFFFFu);
    video->Rewind();
    ++m_starts;
  }
  // Tested after the first run has set the visible flag; earlier, a window that starts hidden
  // would end the job before it played.
  if (!video->IsVisibleChain()) return true;
  const float left = 256.0f * (m_endTime - now);
  // With 1 s left 256 clamps to 255, with 0.5 s alpha is 128, and past the end the negative value
  // becomes 0. The clamp must precede the cast, as a negative float has no defined unsigned value.
  const uint32_t alpha = static_cast<uint32_t>(std::clamp(left, 0.0f, 255.0f));
  video->SetColour((alpha << 24) | 0x00FFFFFFu);
  if (!video->IsFinished()) return false;
  // A window without a movie ends at once: not drawn over the page even for a frame.
  video->ModifyFlags(0, kv::XWin::kVisible);
  return true;
}

UIJob_DisappearMainMenu::UIJob_DisappearMainMenu(kv::XWin* bounds) : m_boundsId(bounds != nullptr ? bounds->GetId() : -1) {}

void UIJob_DisappearMainMenu::AddMover(kv::XWin* window, float speedX, float speedY) {
  if (window == nullptr) return;
  const kv::XRect& r = window->GetRect();
  m_movers.push_back(Mover{window->GetId(), speedX * 10.0f, speedY * 10.0f, static_cast<float>(r.left),
                           static_cast<float>(r.top), r.left, r.top});
}

bool UIJob_DisappearMainMenu::Execute() {
  kv::XWin* bounds = m_boundsId >= 0 ? kv::XWin::FindById(m_boundsId) : nullptr;
  const float now = Now();
  // The negative start value marks the first run, which gets dt 0 and moves nothing.
  if (m_lastTime < 0.0f) m_lastTime = now;
  const float dt = now - m_lastTime;
  m_lastTime = now;
  bool onScreen = false;
  if (bounds != nullptr) {
    const kv::XRect screen = bounds->GetRect();
    auto inside = [&screen](int32_t x, int32_t y) {
      return x >= screen.left && x < screen.right && y >= screen.top && y < screen.bottom;
    };
    for (Mover& mover : m_movers) {
      kv::XWin* window = kv::XWin::FindById(mover.windowId);
      if (window == nullptr) continue;
      // At vx 300 and dt 0.02, x gains 6 and vx grows to 390. The float position keeps fractions
      // that MoveTo's integers drop. A zero speed stays zero, so a mover needs a speed that takes
      // it off the screen.
      mover.x += dt * mover.vx;
      mover.y += dt * mover.vy;
      mover.vx *= 1.0f + 15.0f * dt;
      mover.vy *= 1.0f + 15.0f * dt;
      window->MoveTo(static_cast<int32_t>(mover.x), static_cast<int32_t>(mover.y));
      const kv::XRect& r = window->GetRect();
      if (inside(r.left, r.top) || inside(r.right, r.top) || inside(r.right, r.bottom) || inside(r.left, r.bottom))
        onScreen = true;
      if (window->GetEffect() == nullptr) {
        auto* fade = new kv::kvEffect();
        fade->Parse(kv::kvString(kFade));
        fade->Start();
        window->SetEffect(fade);
      }
    }
  }
  // With the bounds gone or no movers this stays false, and the job goes straight to the restore.
  if (onScreen) return false;
  for (const Mover& mover : m_movers) {
    if (kv::XWin* window = kv::XWin::FindById(mover.windowId)) {
      window->MoveTo(mover.left, mover.top);
      window->SetEffect(nullptr);
    }
  }
  return true;
}
