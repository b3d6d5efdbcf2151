/*
 * Passes texts to two replaceable callbacks after one shared length test. Errors without a sink
 * are queued until one is installed, while information texts are dropped. The formatting variants
 * build their text first and then go through the plain ones, so the same test and queue apply.
 */
#include "engine/Particles/PS_Log.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace crv {
namespace {

PS_LogCallback g_error = nullptr;
PS_LogCallback g_info = nullptr;
std::vector<std::string> g_queued;

// Null and empty texts are refused, and 511 characters is the longest that passes, which is also
// the most Formatted can return.
bool Passable(const char* text) {
  if (text == nullptr) return false;
  const size_t length = std::strlen(text);
  return length >= 1 && length < kPS_MaxLogText;
}

// The format has exactly one %s (our own texts); the result is cut to the buffer.
std::string Formatted(const char* format, const char* argument) {
  char buffer[kPS_MaxLogText];
  const char* percent = std::strstr(format, "%s");
  if (percent == nullptr) {
    std::snprintf(buffer, sizeof buffer, "%s", format);
  } else {
    const std::string head(format, static_cast<size_t>(percent - format));
    // The text after %s is copied as an argument, so a further percent sign there is not
    // interpreted.
    std::snprintf(buffer, sizeof buffer, "%s%s%s", head.c_str(), argument != nullptr ? argument : "", percent + 2);
  }
  return buffer;
}

}  // namespace

void PS_SetErrorCallback(PS_LogCallback callback) {
  g_error = callback;
  if (g_error == nullptr) return;
  // The queue is emptied before delivery, so a sink that calls back into these functions neither
  // disturbs this loop nor gets a text twice.
  std::vector<std::string> queued;
  queued.swap(g_queued);
  for (const std::string& text : queued) g_error(text.c_str());
}

void PS_SetLogCallback(PS_LogCallback callback) { g_info = callback; }

void PS_LogError(const char* text) {
  if (!Passable(text)) return;
  if (g_error != nullptr) {
    g_error(text);
  } else {
    g_queued.emplace_back(text);
  }
}

void PS_LogInfo(const char* text) {
  if (Passable(text) && g_info != nullptr) g_info(text);
}

void PS_LogErrorF(const char* format, const char* argument) {
  if (format != nullptr) PS_LogError(Formatted(format, argument).c_str());
}

void PS_LogInfoF(const char* format, const char* argument) {
  if (format != nullptr) PS_LogInfo(Formatted(format, argument).c_str());
}

size_t PS_QueuedErrorCount() { return g_queued.size(); }

void PS_ResetLog() {
  g_error = nullptr;
  g_info = nullptr;
  g_queued.clear();
}

}  // namespace crv
