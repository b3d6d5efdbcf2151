#pragma once
// The engine log output: every engine text (assertion texts, load failures, statistics) goes
// through the one crv::LogOutput, whose four callbacks the application installs through the
// facade's setters (engine/Facade/corvidEng.h). Each callback does nothing until it is set, so
// engine code can always log, before the engine starts and in a program that installs nothing.
// Rules: callbacks are set on the main thread during start-up, before engine worker threads
// exist; logging may happen on any thread. Every formatting and conversion buffer is per thread
// (the landscape's worker threads log too), each reused by the next call of the same function on
// that thread: a callback that keeps a text copies it. Formats are the original platform's
// wvsprintfW dialect: %s wide text, %S narrow, %c, %d, %i, %u, %x, %X with the l and h sizes,
// flags and widths; no floating point (engine texts carry numbers as integers).
#include <atomic>
#include <cstddef>
#include <span>
#include <type_traits>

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

  // Null stops an output; a later call replaces the callback.
  void SetMessage(Callback callback) { m_message.store(callback, std::memory_order_release); }
  void SetWarning(Callback callback) { m_warning.store(callback, std::memory_order_release); }
  void SetError(Callback callback) { m_error.store(callback, std::memory_order_release); }
  void SetStatistics(Callback callback) { m_statistics.store(callback, std::memory_order_release); }
  Callback Message() const { return m_message.load(std::memory_order_acquire); }
  Callback Warning() const { return m_warning.load(std::memory_order_acquire); }
  Callback Error() const { return m_error.load(std::memory_order_acquire); }
  Callback Statistics() const { return m_statistics.load(std::memory_order_acquire); }

  // Hand one text to an output; nothing while it is unset or for a null text.
  void WriteMessage(const char16_t* text) const { Write(Message(), text); }
  void WriteWarning(const char16_t* text) const { Write(Warning(), text); }
  void WriteError(const char16_t* text) const { Write(Error(), text); }
  void WriteStatistics(const char16_t* text) const { Write(Statistics(), text); }

 private:
  static void Write(Callback callback, const char16_t* text) {
    if (callback != nullptr && text != nullptr) callback(text);
  }

  // The outputs in the order the facade's setters name them. Atomic only so that a test or a late
  // setter never races a worker thread's read; they are still meant to be set once at start-up.
  // Every engine log line and assertion text.
  std::atomic<Callback> m_message{nullptr};
  // No engine caller yet; kept for the application's routing.
  std::atomic<Callback> m_warning{nullptr};
  std::atomic<Callback> m_error{nullptr};
  // The renderer's resource figures.
  std::atomic<Callback> m_statistics{nullptr};
};

// Units a formatted engine text keeps, with its terminator.
inline constexpr size_t kLogFormatBufferSize = 1024;
// Units (bytes for narrow text) a conversion buffer holds, with its terminator.
inline constexpr size_t kLogConversionBufferSize = 2048;

namespace detail {

// The calling thread's format buffers, one per formatting function.
enum class FormatBuffer { kMessage, kMessage2, kStatistics };

// Copies the text, cut to kLogFormatBufferSize - 1 units, into the calling thread's buffer and
// hands it to the message output (kMessage, kMessage2) or the statistics output (kStatistics).
void WriteFormatted(FormatBuffer buffer, const kv::kvString& text);

// The formats the engine's functions take: the framework's checked wide format, refusing
// floating-point arguments (the engine's dialect has no such conversions).
template <class... Args>
concept LogFormatArguments = (!std::is_floating_point_v<Args> && ...);

}  // namespace detail

}  // namespace crv

// Hands a ready text, unchanged, to the message output: the engine's assertion report (the failed
// condition as its text, "RefCount > 0") and its plain log lines. The caller carries on.
void crvLogOutput(const char16_t* text);
// Hands a ready text, unchanged, to the statistics output.
void crvLogStatistics(const char16_t* text);

// Formats (checked against the arguments while compiling) into the calling thread's buffer of
// crvLogOutputF, cut at 1023 units and terminated, and hands it to the message output.
template <class... Args>
  requires crv::detail::LogFormatArguments<Args...>
void crvLogOutputF(kv::WideFormat<Args...> format, Args... args) {
  crv::detail::WriteFormatted(crv::detail::FormatBuffer::kMessage, kv::kvString::Format(format, args...));
}
// The same with a second buffer, so a text of one is not overwritten by a call of the other.
template <class... Args>
  requires crv::detail::LogFormatArguments<Args...>
void crvLogOutputF2(kv::WideFormat<Args...> format, Args... args) {
  crv::detail::WriteFormatted(crv::detail::FormatBuffer::kMessage2, kv::kvString::Format(format, args...));
}
// The same with the statistics buffer, to the statistics output ("vertices - total : %i; ...").
template <class... Args>
  requires crv::detail::LogFormatArguments<Args...>
void crvLogStatisticsF(kv::WideFormat<Args...> format, Args... args) {
  crv::detail::WriteFormatted(crv::detail::FormatBuffer::kStatistics, kv::kvString::Format(format, args...));
}

// Converts narrow text in the process-wide code page into the calling thread's wide conversion
// buffer (at most 2047 units kept, never half a surrogate pair) and returns it; valid until the
// thread's next call. A null text gives "".
const char16_t* toWideTemp(const char* text);
// Converts wide text into the process-wide code page in the calling thread's narrow conversion
// buffer (at most 2047 bytes kept, never part of a character) and returns it; valid until the
// thread's next call. A null text gives "".
const char* toNarrowTemp(const char16_t* text);

// The same conversions into the caller's buffer of 2048 units (bytes), keeping at most `count`
// units (bytes) of the converted text and never more than 2047, cut as above. `converted`
// receives what was written with the terminator, as the runtime's bounded conversions count it;
// it may be null. Returns the destination.
char16_t* toWideBuffer(size_t* converted, std::span<char16_t, crv::kLogConversionBufferSize> destination,
                       const char* text, size_t count);
char* toNarrowBuffer(size_t* converted, std::span<char, crv::kLogConversionBufferSize> destination,
                     const char16_t* text, size_t count);
