#pragma once
// kv::kvLook: what the windows' retained draws (kv::XWin) hear from the parts of a control that
// know no window of their own: a sprite, a font or an effect changed, or a draw read the clock.
// A change heard while a window of the toolkit's own classes draws (or handles an event under a
// kvLook::Owner) is that window's; any other moves the epoch, which every retained list of every
// tree checks. A draw that read the clock shows time: its window draws live.
// Rules: the owner and the clock mark are the main thread's (per thread); the epoch may be moved
// from any thread and orders nothing.
#include <atomic>
#include <cstdint>

namespace kv {

class XWin;

class kvLook {
 public:
  // A part of the window being drawn (or the owner's) changed what it draws; without one, every
  // retained list is drawn again. Inline: every refresh of every sprite tells it.
  static void NoteChange() {
    if (XWin* owner = s_owner) {
      NoteOwnerChange(owner);
      return;
    }
    s_epoch.store(s_epoch.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  }
  // The draw going on read the clock (an effect advanced): what it draws depends on time.
  static void NoteTimeRead() { s_timeRead = true; }
  static uint64_t GetEpoch() { return s_epoch.load(std::memory_order_relaxed); }
  // The window whose parts' changes are its own now (null: none).
  static XWin* GetOwner() { return s_owner; }
  // The clock mark: whether a draw read the clock since it was last set (for the window tree,
  // which sets it around every draw it watches).
  static bool WasTimeRead() { return s_timeRead; }
  static void SetTimeRead(bool read) { s_timeRead = read; }

  // Names the window whose parts change while it lives (an event handler changing its own
  // effects), so that the change stays that window's.
  class Owner {
   public:
    explicit Owner(XWin* window) : m_outer(s_owner) { s_owner = window; }
    ~Owner() { s_owner = m_outer; }
    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;

   private:
    XWin* m_outer;
  };

 private:
  static void NoteOwnerChange(XWin* owner);
  static inline std::atomic<uint64_t> s_epoch{0};
  static inline constinit thread_local XWin* s_owner = nullptr;
  static inline constinit thread_local bool s_timeRead = false;
};

}  // namespace kv
