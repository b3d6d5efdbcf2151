#pragma once
// The sound layer's common parts: the one report hook every sound failure goes through, and thin
// wrappers of single FMOD event calls that report their failures with fixed texts.
// Rules: main thread only. Every wrapper returns false for a null event without calling FMOD,
// and reports a failed call before it returns false. Names reach FMOD as narrow text in the
// process-wide code page (snd_narrow).
#include <source_location>
#include <string>

#include "platform/FMOD/FmodEvent.h"
#include "zorez/Text/kvString.h"

namespace snd_evt {

// The caller's place in the source. Compilers whose library lacks std::source_location (clang
// before 15 over the GNU library, the fuzz build's) take the same three builtins it is made of.
#if defined(__cpp_lib_source_location)
using snd_place = std::source_location;
#else
struct snd_place {
  static constexpr snd_place current(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE(),
                                     const char* function = __builtin_FUNCTION()) noexcept {
    return snd_place{file, line, function};
  }
  constexpr const char* file_name() const noexcept { return m_file; }
  constexpr unsigned line() const noexcept { return m_line; }
  constexpr const char* function_name() const noexcept { return m_function; }
  const char* m_file;
  unsigned m_line;
  const char* m_function;
};
#endif

// The report hook: the unit, the line and the signature of the reporting function, the FMOD
// result (0 when the failure is not one) and a wide format (the framework's rules) with its
// arguments. It writes one warning per report; a text reported more than a few times within a
// second is dropped after them, so a call failing every frame cannot flood the log.
void snd_report_error(const char* file, int line, const char* function, FMOD_RESULT result,
                      const char16_t* format, ...);

// Forgets how often each text was reported (tests that count reports start clean).
void snd_reset_report_limits();

// Reports with the caller's place: snd_report(result, u"Fail on ...(%d)!", index);
template <class... Args>
struct snd_report {
  snd_report(FMOD_RESULT result, const char16_t* format, Args... args,
             const snd_place& where = snd_place::current()) {
    snd_report_error(where.file_name(), static_cast<int>(where.line()), where.function_name(), result, format,
                     args...);
  }
};
template <class... Args>
snd_report(FMOD_RESULT, const char16_t*, Args...) -> snd_report<Args...>;

// Narrow text of a wide name in the process-wide code page (empty for null).
std::string snd_narrow(const char16_t* text);
std::string snd_narrow(const kv::kvString& text);

// FMOD::Event::set3DAttributes.
bool snd_set_position(FMOD::Event* event, const FMOD_VECTOR* position, const FMOD_VECTOR* velocity,
                      const FMOD_VECTOR* orientation);
// The parameter of that index, then its setValue / getValue / keyOff.
bool snd_set_parameter(FMOD::Event* event, int index, float value);
bool snd_get_parameter(FMOD::Event* event, int index, float* value);
bool snd_key_off(FMOD::Event* event, int index);
bool snd_set_paused(FMOD::Event* event, bool paused);
bool snd_set_muted(FMOD::Event* event, bool muted);
bool snd_set_volume(FMOD::Event* event, float volume);
// Raw pitch units.
bool snd_set_pitch(FMOD::Event* event, float pitch);

}  // namespace snd_evt
