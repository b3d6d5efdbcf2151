#include "ui/Screens/UICommon.h"

#include <memory>
#include <mutex>
#include <vector>

#include "app/Process/InterprocessCmd_AttachUI.h"
#include "app/Process/hrxApplication.h"
#include "app/Process/hrxInterprocessCmd.h"
#include "ui/Screens/UIAppMain.h"
#include "ui/Screens/UIJobs.h"
#include "ui/Screens/UILock.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/XWin/XWinLimits.h"

UICommon::UICommon(kv::XWin* parent, const kv::kvString& name) : kv::XWinLua(parent, name) {}

UICommon::~UICommon() {
  {
    std::lock_guard<std::recursive_mutex> lock(UILock());
    m_lEvents.clear();
  }
  for (UIJobBase* job : m_lJobs) delete job;
  m_lJobs.clear();
}

kv::kvString UICommon::GetClassName() const { return kv::kvString(u"UICommon"); }

void UICommon::QueueEvent(int32_t code, int32_t value) {
  std::lock_guard<std::recursive_mutex> lock(UILock());
  m_lEvents.push_back({code, value});
}

bool UICommon::TakeEvent(app::ScreenEvent& event) {
  std::lock_guard<std::recursive_mutex> lock(UILock());
  if (m_lEvents.empty()) return false;
  event = m_lEvents.front();
  m_lEvents.pop_front();
  return true;
}

bool UICommon::Handle(const app::ScreenEvent& event) {
  // A handler may destroy the screen (close, a fade that ends at once, a custom event): whether it
  // still lives is asked by id, never through this pointer.
  const int32_t id = GetId();
  switch (event.id) {
    case kEventClose:
      OnClose(event.value);
      return false;
    case kEventFadeOutAndClose:
      if (UIAppMain* main = UIAppMain::Get()) {
        main->FadeBetween(this, nullptr, 0x101);
      } else {
        Destroy();
      }
      break;
    case kEventUpdateContent:
      OnUpdateContent(event.value);
      break;
    default:
      OnEvent(event);
      break;
  }
  return kv::XWin::FindById(id) == this;
}

bool UICommon::HandleQueuedEvents() {
  // A screen closed while the logic held it was emptied: its handlers would find their windows gone.
  if (m_emptied) return false;
  app::ScreenEvent event;
  while (TakeEvent(event)) {
    if (!Handle(event)) return false;
  }
  return true;
}

bool UICommon::Run() {
  if (!HandleQueuedEvents()) return false;
  while (!m_lJobs.empty()) {
    UIJobBase* job = m_lJobs.front();
    if (!job->Execute()) break;
    m_lJobs.pop_front();
    delete job;
  }
  return kv::XWinLua::Run();
}

void UICommon::Close() {
  if (!m_held.load()) {
    kv::XWinLua::Close();
    return;
  }
  // The logic still holds the screen: it is emptied and stays detached until the last release.
  m_emptied = true;
  DestroyChildren();
  ModifyFlags(0, kVisible);
}

void UICommon::OnUpdateContent(int32_t /*value*/) {}

void UICommon::OnClose(int32_t /*value*/) { Destroy(); }

void UICommon::OnEvent(const app::ScreenEvent& /*event*/) {}

bool UICommon::GetMusicName(kv::kvString& /*name*/) { return false; }

void UICommon::AddJob(UIJobBase* job) {
  if (job != nullptr) m_lJobs.push_back(job);
}

void UICommon::RegisterPageEvents(std::initializer_list<const char16_t*> events) {
  for (const char16_t* event : events) m_pageEvents.emplace_back(event, RegisterEvent(event));
}

int32_t UICommon::PageEventId(const kv::kvString& eventName) const {
  for (const auto& [name, id] : m_pageEvents)
    if (name == eventName) return id;
  return -1;
}

int32_t UICommon::GetEventId(const kv::kvString& eventName) const {
  const int32_t id = PageEventId(eventName);
  return id >= 0 ? id : kv::XWinLua::GetEventId(eventName);
}

bool UICommon::Raise(const kv::kvString& eventName, const kv::kvString& payload) {
  kv::kvEventManager* manager = kv::kvEventManager::Instance();
  const int32_t id = PageEventId(eventName);
  if (manager == nullptr || id < 0) return false;
  manager->PostEvent(id, GetEventerId(), payload.c_str(), static_cast<uint32_t>((payload.size() + 1) * 2));
  return true;
}

void UICommon::PostAttach() { PostAttachUI(this, nullptr); }

namespace {

// Screens whose release the application process dropped on another thread (its loop had ended
// when the logic let them go): the main thread releases them at the interface's shutdown.
std::mutex g_droppedLock;
std::vector<int32_t> g_dropped;

// The end of the logic's hold on a screen, done on the main thread: when the command is done
// with, whether the application process ran it or dropped it at its end, so that no screen is
// left behind.
class InterprocessCmd_ReleaseScreen : public hrxInterprocessCmd {
 public:
  explicit InterprocessCmd_ReleaseScreen(int32_t windowId) : m_windowId(windowId) {}
  ~InterprocessCmd_ReleaseScreen() override {
    if (m_windowId < 0) return;
    // Dropped unrun: on the windows' thread at once, from any other by the main thread later.
    if (kv::XWinLimits::IsToolkitThread()) {
      Release(m_windowId, false);
      return;
    }
    const std::lock_guard<std::mutex> lock(g_droppedLock);
    g_dropped.push_back(m_windowId);
  }
  void Run(hrxProcess& /*target*/) override {
    Release(m_windowId, true);
    m_windowId = -1;
  }

  // The screen is the logic's: it goes with the logic's last reference, from the tree too, so
  // that the screens of entries made and ended again do not pile up hidden under the main window.
  // The events the logic queued before it let go are handled first, while the screen is still
  // held (a close then only empties it): a campaign's screen, closed and let go by its ending
  // game in one step, must still leave the main menu through the menu's own close, or the menu
  // would keep its main page's frame open with nothing in it (a black screen). Screens dropped at
  // the interface's shutdown only go.
  static void Release(int32_t windowId, bool handleQueued) {
    if (windowId < 0) return;
    auto* screen = dynamic_cast<UICommon*>(kv::XWin::FindById(windowId));
    if (screen == nullptr) return;
    if (handleQueued) {
      screen->HandleQueuedEvents();
      screen = dynamic_cast<UICommon*>(kv::XWin::FindById(windowId));
      if (screen == nullptr) return;
    }
    screen->MarkReleased();
    screen->Destroy();
  }

 private:
  int32_t m_windowId;
};

}  // namespace

void UICommon::ReleaseDropped() {
  std::vector<int32_t> dropped;
  {
    const std::lock_guard<std::mutex> lock(g_droppedLock);
    dropped.swap(g_dropped);
  }
  for (const int32_t id : dropped) InterprocessCmd_ReleaseScreen::Release(id, false);
}

void UICommon::ReleaseHeld(UICommon* screen) {
  if (screen == nullptr) return;
  const int32_t id = screen->GetId();
  if (hrxApplication* application = hrxApplication::GetInstance()) {
    application->PostCommand(std::make_unique<InterprocessCmd_ReleaseScreen>(id));
    return;
  }
  InterprocessCmd_ReleaseScreen::Release(id, true);
}
