#pragma once
// The engine log output: every engine text (assertion texts, load failures, statistics) goes
// through the one crv::LogOutput, whose four callbacks the application installs through the
// facade's setters (engine/Facade/corvidEng.h). Each callback does nothing until it is set, so
// engine code can always log, before the engine starts and in a program that installs nothing.
// Rules: callbacks are set on the main thread during start-up, before engine worker threads
// exist; logging may happen on any thread. The formatting and conversion buffers are per thread
// (worker threads log too), each reused by the next call of the same function on that thread: a
// callback that keeps a text copies it.
#include <cstddef>

#include "zorez/Text/kvString.h"

namespace crv {

class LogOutput {
 public:
  // One zero-terminated UTF-16 text per call.
  using Callback = void (*)(const char16_t* text);

  // The one log output, made on first use (engine code may log from static initialisers) and
  // kept to the end of the process.
  static LogOutput& Instance();

  LogOutput() = default;
  virtual ~LogOutput() = default;
  LogOutput(const LogOutput&) = delete;
  LogOutput& operator=(const LogOutput&) = delete;

  // Null stops an output.
  void SetMessage(Callback callback) { m_message = callback; }
  void SetWarning(Callback callback) { m_warning = callback; }
  void SetError(Callback callback) { m_error = callback; }
  void SetStatistics(Callback callback) { m_statistics = callback; }
  Callback Message() const { return m_message; }
  Callback Warning() const { return m_warning; }
  Callback Error() const { return m_error; }
  Callback Statistics() const { return m_statistics; }

  // Hand one text to an output; nothing while it is unset or for a null text.
  void WriteMessage(const char16_t* text) const { Write(m_message, text); }
  void WriteWarning(const char16_t* text) const { Write(m_warning, text); }
  void WriteError(const char16_t* text) const { Write(m_error, text); }
  void WriteStatistics(const char16_t* text) const { Write(m_statistics, text); }

 private:
  static void Write(Callback callback, const char16_t* text) {
    if (callback != nullptr && text != nullptr) callback(text);
  }

  // Every engine log line and assertion text.
  Callback m_message = nullptr;
  // No engine caller yet; kept for the application's routing.
  Callback m_warning = nullptr;
  Callback m_error = nullptr;
  // The renderer's resource figures.
  Callback m_statistics = nullptr;
};

namespace detail {

// Characters a formatted engine text keeps, with its terminator.
inline constexpr size_t kLogFormatBufferSize = 1024;
// Copies the text, cut to the buffer, into the calling thread's buffer `which` (0 or 1) and hands
// it to the message output.
void WriteFormattedMessage(int which, const kv::kvString& text);

}  // namespace detail

}  // namespace crv

// Hands a ready text, unchanged, to the message output: the engine's assertion report (the failed
// condition as its text, "RefCount > 0") and its plain log lines. The caller carries on.
void crvLogOutput(const char16_t* text);

// Formats with the framework's printf (%s wide text, %S narrow, %d 32-bit; checked against the
// arguments while compiling) into the calling thread's buffer of crvLogOutputF, cut at 1023
// characters, and hands it to the message output.
template <class... Args>
void crvLogOutputF(kv::WideFormat<Args...> format, Args... args) {
  crv::detail::WriteFormattedMessage(0, kv::kvString::Format(format, args...));
}
// The same with a second buffer, so a text of one is not overwritten by a call of the other.
template <class... Args>
void crvLogOutputF2(kv::WideFormat<Args...> format, Args... args) {
  crv::detail::WriteFormattedMessage(1, kv::kvString::Format(format, args...));
}

// Converts narrow text in the process-wide code page into the calling thread's conversion buffer
// of 2048 characters (at most 2047 kept, never half a surrogate pair) and returns it; valid until
// the thread's next call. A null text gives "".
const char16_t* toWideTemp(const char* text);
