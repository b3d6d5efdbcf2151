#include "ui/FrontEnd/UIFrontEndJobs.h"

#include "app/Process/FrontEndScreen.h"
#include "ui/FrontEnd/UIMainMenu.h"
#include "ui/Screens/UICommon.h"
#include "ui/Screens/XVideoWnd.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/XWin/XWin.h"
#include "zorez/XWin/XWinMain.h"

bool UIJob_UpdateContent::Execute() {
  if (UIMainMenu* menu = UIMainMenu::GetInstance()) menu->QueueEvent(app::FrontEndScreen::kEventUpdateContent, m_flags);
  return true;
}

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
