/*
 * Writes the sound layer's failure reports to the log and wraps single FMOD event calls that use
 * them. A report first passes a limit per text, held in one map shared by all callers, and only
 * then is it formatted and logged. The wrappers turn an FMOD failure into a report and false. The
 * parameter wrappers first fetch the parameter through a common helper, which reports its own
 * failure.
 */
#include "sound/Sound/Events/snd_common_evt.h"

#include <cstdarg>
#include <map>
#include <string_view>

#include "platform/System/MonotonicClock.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Text/CodePage.h"

namespace snd_evt {

namespace {

// Reports of one text within the current second.
struct ReportWindow {
  uint64_t secondStart = 0;
  // Dropped reports are counted as well.
  int count = 0;
};
constexpr int kReportsPerTextAndSecond = 4;
constexpr uint64_t kSecondMicros = 1000000;

std::map<std::u16string, ReportWindow>& Windows() {
  static std::map<std::u16string, ReportWindow> windows;
  return windows;
}

// The unit's path from its source root ("Src/sound/...") rather than the build machine's path.
std::string_view UnitOf(const char* file) {
  std::string_view path(file ? file : "");
  // Searches from the end, so the last "Src/" wins: "/Src/work/Src/sound/a.cpp" becomes
  // "Src/sound/a.cpp". A path without it is kept whole.
  const size_t src = path.rfind("Src/");
  return src == std::string_view::npos ? path : path.substr(src);
}

// The key is the unformatted text, so reports that differ only in their arguments share one
// allowance, such as a failing setVolume with a new volume every frame.
bool WithinLimit(const char16_t* format) {
  const uint64_t now = platform::Microseconds();
  ReportWindow& window = Windows()[std::u16string(format)];
  // A window opens with the first report of a text, not on a full clock second. With reports at 0,
  // 0.2, 0.4, 0.6 and 0.8 s the fifth is dropped; one at 1.0 s opens a new window and is written.
  // A new entry has count 0 and so always starts its window here.
  if (window.count == 0 || now < window.secondStart || now - window.secondStart >= kSecondMicros) {
    window.secondStart = now;
    window.count = 0;
  }
  return ++window.count <= kReportsPerTextAndSecond;
}

}  // namespace

void snd_report_error(const char* file, int line, const char* function, FMOD_RESULT result,
                      const char16_t* format, ...) {
  // The limit check builds a string from the format, which a null pointer would break.
  if (format == nullptr) format = u"";
  // Checked before formatting, so a dropped report costs only the map lookup.
  if (!WithinLimit(format)) return;
  kv::kvString text;
  va_list args;
  va_start(args, format);
  text.FormatV(format, args);
  va_end(args);
  const std::string unit(UnitOf(file));
  kv::kvLog::Warning(u"snd_report_error: %S(%d) %S: result %d: %s", unit.c_str(), line, function ? function : "",
                     static_cast<int>(result), text.c_str());
}

void snd_reset_report_limits() { Windows().clear(); }

std::string snd_narrow(const char16_t* text) { return text ? kv::WideToNarrow(std::u16string_view(text)) : std::string(); }
std::string snd_narrow(const kv::kvString& text) { return kv::WideToNarrow(std::u16string_view(text)); }

bool snd_set_position(FMOD::Event* event, const FMOD_VECTOR* position, const FMOD_VECTOR* velocity,
                      const FMOD_VECTOR* orientation) {
  if (event == nullptr) return false;
  if (const FMOD_RESULT r = event->set3DAttributes(position, velocity, orientation); r != FMOD_OK) {
    snd_report(r, u"Fail on FMOD::Event::set3DAttributes()!");
    return false;
  }
  return true;
}

namespace {
// Null means the failure is already reported, so callers return false without a second report. The
// place logged is this helper, not the wrapper that called it.
FMOD::EventParameter* ParameterOf(FMOD::Event* event, int index) {
  FMOD::EventParameter* parameter = nullptr;
  if (const FMOD_RESULT r = event->getParameterByIndex(index, &parameter); r != FMOD_OK) {
    snd_report(r, u"Fail on FMOD::Event::getParameterByIndex(%d)!", index);
    return nullptr;
  }
  return parameter;
}
}  // namespace

bool snd_set_parameter(FMOD::Event* event, int index, float value) {
  if (event == nullptr) return false;
  FMOD::EventParameter* parameter = ParameterOf(event, index);
  if (parameter == nullptr) return false;
  if (const FMOD_RESULT r = parameter->setValue(value); r != FMOD_OK) {
    snd_report(r, u"Fail on FMOD::EventParameter::setValue(%.02f)!", static_cast<double>(value));
    return false;
  }
  return true;
}

// The output is left unwritten when the event is null or the parameter cannot be fetched.
bool snd_get_parameter(FMOD::Event* event, int index, float* value) {
  if (event == nullptr) return false;
  FMOD::EventParameter* parameter = ParameterOf(event, index);
  if (parameter == nullptr) return false;
  if (const FMOD_RESULT r = parameter->getValue(value); r != FMOD_OK) {
    snd_report(r, u"Fail on FMOD::EventParameter::getValue()!");
    return false;
  }
  return true;
}

bool snd_key_off(FMOD::Event* event, int index) {
  if (event == nullptr) return false;
  FMOD::EventParameter* parameter = ParameterOf(event, index);
  if (parameter == nullptr) return false;
  if (const FMOD_RESULT r = parameter->keyOff(); r != FMOD_OK) {
    snd_report(r, u"Fail on FMOD::EventParameter::keyOff()!");
    return false;
  }
  return true;
}

bool snd_set_paused(FMOD::Event* event, bool paused) {
  if (event == nullptr) return false;
  if (const FMOD_RESULT r = event->setPaused(paused); r != FMOD_OK) {
    // The flag is an argument rather than part of the format, so failed pauses and failed resumes
    // count against the same limit.
    snd_report(r, u"Fail on FMOD::Event::setPaused(%s)!", paused ? u"true" : u"false");
    return false;
  }
  return true;
}

bool snd_set_muted(FMOD::Event* event, bool muted) {
  if (event == nullptr) return false;
  if (const FMOD_RESULT r = event->setMute(muted); r != FMOD_OK) {
    snd_report(r, u"Fail on FMOD::Event::setMute(%s)!", muted ? u"true" : u"false");
    return false;
  }
  return true;
}

bool snd_set_volume(FMOD::Event* event, float volume) {
  if (event == nullptr) return false;
  if (const FMOD_RESULT r = event->setVolume(volume); r != FMOD_OK) {
    // A float passed through a variadic call becomes a double anyway; the cast makes that explicit
    // for %f.
    snd_report(r, u"Fail on FMOD::EventParameter::setVolume(%.02f)!", static_cast<double>(volume));
    return false;
  }
  return true;
}

bool snd_set_pitch(FMOD::Event* event, float pitch) {
  if (event == nullptr) return false;
  if (const FMOD_RESULT r = event->setPitch(pitch, FMOD_EVENT_PITCHUNITS_RAW); r != FMOD_OK) {
    snd_report(r, u"Fail on FMOD::EventParameter::setPitch(%.02f)!", static_cast<double>(pitch));
    return false;
  }
  return true;
}

}  // namespace snd_evt
