#pragma once
// kv::XWinLimits: how much interface content the toolkit takes from outside (screen files, texts
// from data, saves and peers), and the toolkit's thread.
// - Limits are settings (the settings store's "gui_max_screen_windows", "gui_max_window_depth" and
//   "gui_max_text_length", read when a screen starts building; unset or not positive: the default).
//   Past one, the screen's further windows or the rest of the text are refused with one error
//   record naming the refusing method, and the program goes on.
// - Thread: windows are made, changed, measured and destroyed on one thread, the one that made the
//   first window alive (the main thread in the programs; a test's thread in tests). Debug and
//   sanitizer builds check it where windows are made, linked, unlinked, destroyed and their texts
//   set, and end the program with one record naming the method on another thread; optimised builds
//   do not check.
// Rules: Set and ReadSettings on the toolkit's thread; Get from any thread.
#include <cstdint>

namespace kv {

struct XWinLimits {
  int32_t maxScreenWindows = 65536;  // windows one screen file may make while it builds (InitUI)
  int32_t maxDepth = 256;            // windows from the root down to one a screen file makes
  int32_t maxTextLength = 1 << 20;   // UTF-16 units of one text window's text

  static XWinLimits Get();
  static void Set(const XWinLimits& limits);
  // The settings store's values, or the defaults for those unset.
  static void ReadSettings();

  // The thread check (see above): `method` names the caller. Does nothing in optimised builds.
  static void CheckThread(const char* method) {
#if !defined(NDEBUG)
    CheckThreadNow(method);
#else
    (void)method;
#endif
  }
  // Whether the calling thread may use windows now: no window is alive, or it is their thread.
  static bool IsToolkitThread();
  // A window was made or destroyed (the first alive claims the thread, the last releases it).
  static void NoteWindowMade();
  static void NoteWindowGone();

 private:
  static void CheckThreadNow(const char* method);
};

}  // namespace kv
