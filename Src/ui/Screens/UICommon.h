#pragma once
// UICommon: the base of every screen of the game (the battle's interface, the front-end pages, the
// loading screen, the pause overlay, the movie and fade windows): a Lua window with
// - a cross-thread event queue: any thread queues {code, value} (QueueEvent); the screen handles
//   the queued events on the main thread at the start of its next frame: 1 closes it (OnClose),
//   2 fades it out and destroys it, 3 updates its content (OnUpdateContent), any other code goes
//   to OnEvent;
// - a job list: steps of interface work (UIJobBase) run front first, one after another, each for
//   as many frames as it needs.
// It is also the front-end screen the logic sees (app::FrontEndScreen): the page's named events
// are registered under the window's eventer, and PostAttach hangs the window under the main window
// on the main thread.
//
// Rules:
// - QueueEvent is the one operation any thread may call; it holds the UI lock (UILock) for the
//   append only. Run takes the lock for each removal and handles the event without it, so a
//   handler may queue further events on any screen. Everything else is main-thread only.
// - A screen the logic holds (MakeHeld) is not deleted under it: while held, destroying it only
//   detaches it from the tree and empties it. The last release of the logic's reference posts the
//   screen's destruction to the main thread (done at once without an application process).
#include <atomic>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <list>
#include <memory>
#include <utility>
#include <vector>

#include "app/Process/FrontEndScreen.h"
#include "app/Process/ScreenEvent.h"
#include "zorez/Text/kvString.h"
#include "zorez/XWin/XWinLua.h"

class UIJobBase;

class UICommon : public kv::XWinLua, public app::FrontEndScreen {
 public:
  // The codes Run gives a meaning of its own.
  static constexpr int32_t kEventFadeOutAndClose = 2;

  // A screen under the parent (none: hung into the tree later) with the name.
  UICommon(kv::XWin* parent, const kv::kvString& name);
  // Drops the events still queued and deletes the jobs still waiting.
  ~UICommon() override;

  kv::kvString GetClassName() const override;
  // The queued events, then the jobs, then the children. False when the screen closed itself.
  bool Run() override;
  void Close() override;

  // The screen's own operations, in order.
  virtual void OnUpdateContent(int32_t value);
  // Destroys the window.
  virtual void OnClose(int32_t value);
  virtual void OnEvent(const app::ScreenEvent& event);
  // The music the main window plays while the screen is current; false (name untouched) when
  // the screen has none.
  virtual bool GetMusicName(kv::kvString& name);

  // Appends the job (null is ignored); the screen owns it. Main thread.
  void AddJob(UIJobBase* job);
  size_t GetJobCount() const { return m_lJobs.size(); }

  // app::FrontEndScreen: the page's events, the queue and the attach under the main window.
  int32_t GetEventId(const kv::kvString& eventName) const override;
  bool Raise(const kv::kvString& eventName, const kv::kvString& payload) override;
  void QueueEvent(int32_t code, int32_t value) override;
  void PostAttach() override;

  // Hands a new screen to the logic: the shared reference keeps it from being deleted while the
  // logic holds it (see Rules).
  template <class T>
  static std::shared_ptr<T> MakeHeld(T* screen) {
    screen->m_held.store(true);
    return std::shared_ptr<T>(screen, [](T* held) { ReleaseHeld(held); });
  }
  bool IsHeld() const { return m_held.load(); }
  // Handles the queued events in order now (main thread): false once the screen is gone or was
  // closed by one, or was emptied by a close before. Run does it first every frame; the logic's
  // last release does it too.
  bool HandleQueuedEvents();
  // The logic's last reference is gone (main thread): destroying the screen deletes it again.
  void MarkReleased() { m_held.store(false); }
  // Main thread, once the logic thread has ended (the interface's shutdown): releases the screens
  // the logic let go of after the application process had ended its loop.
  static void ReleaseDropped();

 protected:
  // Registers the page's events under the window's eventer ("StartCombat", ...).
  void RegisterPageEvents(std::initializer_list<const char16_t*> events);

 private:
  static void ReleaseHeld(UICommon* screen);
  // The id of the page's event of that name, -1 when the page has none.
  int32_t PageEventId(const kv::kvString& eventName) const;
  // The first queued event, under the UI lock; false when the queue is empty.
  bool TakeEvent(app::ScreenEvent& event);
  // Handles one event; false when the screen is gone or closed by it.
  bool Handle(const app::ScreenEvent& event);

  std::list<UIJobBase*> m_lJobs;             // owned, front first
  std::deque<app::ScreenEvent> m_lEvents;    // first in, first out; guarded by the UI lock
  std::vector<std::pair<kv::kvString, int32_t>> m_pageEvents;  // name -> event id
  std::atomic<bool> m_held{false};
  bool m_emptied = false;  // closed while held: no window left for its events
};
