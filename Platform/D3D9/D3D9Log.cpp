/*
 * Joins place and text into one record for the installed sink or stderr, with one mutex guarding
 * the sink and the seen keys.
 */
#include "platform/D3D9/D3D9Log.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <string>

namespace platform::d3d9 {
namespace {

std::mutex& LogMutex() {
  static std::mutex mutex;
  return mutex;
}

LogSink& Sink() {
  static LogSink sink;
  return sink;
}

std::set<std::string, std::less<>>& SeenKeys() {
  static std::set<std::string, std::less<>> keys;
  return keys;
}

// The caller holds LogMutex. It is not recursive, so a sink must not log or replace the sink from
// inside its call.
void WriteLocked(std::string_view where, std::string_view text) {
  std::string record;
  record.reserve(where.size() + text.size() + 2);
  record.append(where).append(": ").append(text);
  if (Sink()) {
    Sink()(record);
  } else {
    std::fprintf(stderr, "%s\n", record.c_str());
  }
}

}  // namespace

LogSink SetLogSink(LogSink sink) {
  std::lock_guard lock(LogMutex());
  LogSink previous = std::move(Sink());
  Sink() = std::move(sink);
  return previous;
}

void LogError(std::string_view where, std::string_view text) {
  std::lock_guard lock(LogMutex());
  WriteLocked(where, text);
}

void LogOnce(std::string_view key, std::string_view where, std::string_view text) {
  std::lock_guard lock(LogMutex());
  // Only the key decides; a later record with other text is dropped too.
  if (!SeenKeys().emplace(key).second) return;
  WriteLocked(where, text);
}

}  // namespace platform::d3d9
