/*
 * Keeps the process-wide caps on interface content in three separate atomics, and the owner of the
 * living windows as a thread id and a count under one mutex. ReadSettings stores through Set, so a
 * zero or negative setting ends as its default. The thread checks rely on the count, so each
 * window needs one NoteWindowMade and one NoteWindowGone.
 */
#include "zorez/XWin/XWinLimits.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "zorez/Log/kvLog.h"
#include "zorez/Settings/kvEnvironmentVariables.h"

namespace kv {
namespace {

std::atomic<int32_t> g_maxScreenWindows{XWinLimits{}.maxScreenWindows};
std::atomic<int32_t> g_maxDepth{XWinLimits{}.maxDepth};
std::atomic<int32_t> g_maxTextLength{XWinLimits{}.maxTextLength};

// The thread of the windows alive and how many there are.
std::mutex g_threadLock;
std::thread::id g_thread;
int64_t g_alive = 0;

}  // namespace

XWinLimits XWinLimits::Get() {
  // The loads are independent: a Get during a Set can mix old and new limits, though each is
  // positive.
  XWinLimits limits;
  limits.maxScreenWindows = g_maxScreenWindows.load(std::memory_order_relaxed);
  limits.maxDepth = g_maxDepth.load(std::memory_order_relaxed);
  limits.maxTextLength = g_maxTextLength.load(std::memory_order_relaxed);
  return limits;
}

void XWinLimits::Set(const XWinLimits& limits) {
  const XWinLimits defaults;
  const auto positive = [](int32_t value, int32_t fallback) { return value > 0 ? value : fallback; };
  // Each field falls back alone: {0, 300, -5} stores 65536, 300 and 1048576.
  g_maxScreenWindows.store(positive(limits.maxScreenWindows, defaults.maxScreenWindows), std::memory_order_relaxed);
  g_maxDepth.store(positive(limits.maxDepth, defaults.maxDepth), std::memory_order_relaxed);
  g_maxTextLength.store(positive(limits.maxTextLength, defaults.maxTextLength), std::memory_order_relaxed);
}

void XWinLimits::ReadSettings() {
  const kvEnvironmentVariables& store = kvEnvironmentVariables::Instance();
  const XWinLimits defaults;
  XWinLimits limits;
  limits.maxScreenWindows = store.GetInt(u"gui_max_screen_windows", defaults.maxScreenWindows);
  limits.maxDepth = store.GetInt(u"gui_max_window_depth", defaults.maxDepth);
  limits.maxTextLength = store.GetInt(u"gui_max_text_length", defaults.maxTextLength);
  Set(limits);
}

void XWinLimits::NoteWindowMade() {
  const std::lock_guard<std::mutex> lock(g_threadLock);
  // Only the step from 0 to 1 claims the thread; later windows leave the owner alone.
  if (g_alive++ == 0) g_thread = std::this_thread::get_id();
}

void XWinLimits::NoteWindowGone() {
  const std::lock_guard<std::mutex> lock(g_threadLock);
  // The first test keeps the count from going negative; from 2, the first call keeps the owner and
  // the second clears it.
  if (g_alive > 0 && --g_alive == 0) g_thread = std::thread::id();
}

bool XWinLimits::IsToolkitThread() {
  const std::lock_guard<std::mutex> lock(g_threadLock);
  return g_alive == 0 || g_thread == std::this_thread::get_id();
}

void XWinLimits::CheckThreadNow(const char* method) {
  // Copied out so that the lock is released before logging and aborting.
  std::thread::id owner;
  {
    const std::lock_guard<std::mutex> lock(g_threadLock);
    if (g_alive == 0) return;
    owner = g_thread;
  }
  if (owner == std::this_thread::get_id()) return;
  const char* name = method != nullptr ? method : "kv::XWin";
  kvLog::Error(u"%S: a window is used off the interface's thread", name);
  // The program ends here: the record may not reach its file first.
  std::fprintf(stderr, "%s: a window is used off the interface's thread\n", name);
  std::abort();
}

}  // namespace kv
