// The sound system's console command "snd": a developer's tool for tuning and testing that shows
// the state of the system and its categories, FMOD's resource use, switches sound on and off and
// sets FMOD's 3D settings, the reverb and the pause, mute, volume, pitch and compressor of a
// category. Every line goes to the console's channel; a failure of the sound layer prints its
// error line and the command still ran (true); only a malformed line answers false.
#include <cctype>
#include <charconv>
#include <string>

#include "platform/FMOD/Fmod.h"
#include "platform/FMOD/FmodEvent.h"
#include "sound/Sound/Events/snd_category_evt.h"
#include "sound/Sound/SoundSystem.h"
#include "zorez/Console/kvConsole.h"
#include "zorez/Log/kvLog.h"

namespace {

constexpr const char16_t* kCommand = u"snd";

// Handed to the console together with the command. Nothing ties this text to the parser, so a
// change to the options in ExecuteConsoleCommand has to be carried over here by hand.
constexpr const char16_t* kHelp =
    u"\n"
    u"Options:\n"
    u"   <stats> - shows CPU, memory and channel using.\n"
    u"   <reverb> [reverb_name] - enable reverb settings with the name.\n"
    u"   <system> <on|off> - enable or disable sound system.\n"
    u"   <3d_settings> <doppler_scale> <distance_factor> <rolloff_scale> - sets or show the system 3d settings.\n"
    u"   <category_name> [paused] [on|off] - set pause for the category.\n"
    u"   <category_name> [muted] [on|off] - set mute for the category.\n"
    u"   <category_name> [volume] [value] - set the category volume (0 - silent, 1000 - full volume).\n"
    u"   <category_name> [pitch] [value] - set the category pitch (1000 - normal pitch).\n"
    u"   <category_name> [compressor] [value_list] - set the category compressor parameters.\n"
    u"        <category_name> - name of an sound category: 'master' + defined in sound.xml .\n"
    u"        [value_list] = <threshold_value> <attack_value> <release_value> <gainmakeup_value>\n"
    u"        <threshold_value> - Threshold level (dB) in the range from -60 through 0. The default value is 0.\n"
    u"        <attack_value> - Gain reduction attack time (milliseconds), in the range from 10 through 200. The "
    u"default value is 50.\n"
    u"        <release_value> - Gain reduction release time (milliseconds), in the range from 20 through 1000. The "
    u"default value is 50.\n"
    u"        <gainmakeup_value> - Make-up gain (dB) applied after limiting, in the range from 0 through 30. The "
    u"default value is 0.\n"
    u"Syntax:\n"
    u"   snd\n"
    u"   snd fx\n"
    u"   snd music muted on\n"
    u"   snd master paused on\n"
    u"   snd fx volume 780\n"
    u"   snd master compressor -10 43 170 15\n";

template <class... Args>
void Print(kv::WideFormat<Args...> format, Args... args) {
  kv::kvLog::MessageOn(kv::kLogChannelConsole, format, args...);
}

// The argument's narrow text from its first non-blank character, with a leading "+" dropped
// (from_chars takes only "-").
std::string NumberText(const kv::kvString& word) {
  std::string text = word.ToNarrow();
  // The cast to unsigned char in the loop is needed because isspace is undefined for negative char
  // values. A text of blanks alone ends up empty and then counts as having no number.
  size_t start = 0;
  while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
  text.erase(0, start);
  // "+5" becomes "5", and a lone "+" becomes empty. "+-5" keeps its plus so that from_chars finds
  // no number in it; stripped, it would be read as -5.
  if (!text.empty() && text[0] == '+' && (text.size() < 2 || text[1] != '-')) text.erase(0, 1);
  return text;
}

// The argument's leading decimal integer in value: 0 when it has none, false when it has one
// outside [low, high] (also one beyond any integer type).
bool LeadingIntegerIn(const kv::kvString& word, long long low, long long high, long long& value) {
  const std::string text = NumberText(word);
  value = 0;
  // Reading stops at the first character that does not fit, so "780abc" gives 780 and "12.9" gives
  // 12. Digits too many for a long long report result_out_of_range, which the last line turns into
  // false. Text without a number skips the range test, so the caller's range should include 0.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc::invalid_argument) {
    value = 0;
    return true;
  }
  return error == std::errc() && value >= low && value <= high;
}

// The argument's leading decimal real number, in any locale; 0 when it has none.
float LeadingReal(const kv::kvString& word) {
  const std::string text = NumberText(word);
  float value = 0.0f;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A number too large for a float, such as "1e99", is reported as an error too and so gives 0,
  // the same as text without a number.
  return error == std::errc() ? value : 0.0f;
}

void PrintCategory(const kv::kvString& name, bool paused, bool muted, float pitch, float volume) {
  Print(u"%s: [paused=%d] [muted=%d] [pitch=%.02f] [volume=%.02f]", name.c_str(), paused ? 1 : 0, muted ? 1 : 0,
        static_cast<double>(pitch), static_cast<double>(volume));
}

}  // namespace

void SoundSystem::register_console_command() {
  // The console is given this object as the command's handler, so unregister_console_command has
  // to run before the object is destroyed.
  kv::kvConsole::getInstance()->RegisterVariable(kCommand, kHelp, this);
}

void SoundSystem::unregister_console_command() {
  // Existing can answer null, in which case there is nothing left to unregister; this keeps
  // shutdown independent of whether the console is still there.
  if (kv::kvConsole* console = kv::kvConsole::Existing()) console->Unregister(kCommand);
}

bool SoundSystem::ExecuteConsoleCommand(const kv::kvConsoleArgs& arguments) {
  // The command word itself is counted as word 0: a bare "snd" has count 1, and "snd fx volume
  // 780" has count 4 with the value in word 3.
  const int count = arguments.GetCount();
  if (count < 2) {
    Print(u"sound_system: [enabled=%d]", is_enabled() ? 1 : 0);
    for (const auto& [name, category] : categories()) {
      if (category == nullptr) continue;
      FMOD::EventCategory* fmod = category->category();
      // Without an FMOD category the layer's own mute count stands in for the mute state, and
      // pitch and volume print as 0.
      bool paused = false, muted = category->mute_count() > 0;
      float pitch = 0.0f, volume = 0.0f;
      if (fmod != nullptr) {
        // Cleared so that the line shows FMOD's own answer: if getMute fails, 0 is printed instead
        // of the value taken from the mute count.
        muted = false;
        fmod->getPaused(&paused);
        fmod->getMute(&muted);
        fmod->getPitch(&pitch, FMOD_EVENT_PITCHUNITS_RAW);
        fmod->getVolume(&volume);
      }
      PrintCategory(name, paused, muted, pitch, volume);
    }
    return true;
  }
  const kv::kvString& first = arguments.Word(1);
  // The fixed words are tested before the category names, so a category called "stats", "reverb",
  // "system" or "3d_settings" could not be reached by this command.
  if (first == u"stats") {
    int current = 0, maximum = 0;
    // The four groups are queried and printed one after another; the first failure ends the
    // report, and the lines already printed stand.
    if (!get_memory_usage(&current, &maximum)) {
      Print(u"ERROR: Failed on 'get_memory_usage()'!");
      return true;
    }
    Print(u"Memory usage: [alloc=%d] [max_alloc=%d]", current, maximum);
    float dsp = 0, stream = 0, update = 0, total = 0;
    if (!get_cpu_usage(&dsp, &stream, &update, &total)) {
      Print(u"ERROR: Failed on 'get_cpu_usage()'!");
      return true;
    }
    Print(u"CPU usage: [dsp=%.02f] [stream=%.02f] [update=%.02f] [total=%.02f]", static_cast<double>(dsp),
          static_cast<double>(stream), static_cast<double>(update), static_cast<double>(total));
    int channels = 0, mixed = 0, playing = 0;
    if (!get_channel_usage(&channels, &mixed, &playing)) {
      Print(u"ERROR: Failed on 'get_channel_usage()'!");
      return true;
    }
    Print(u"Channels: [max=%d] [mixed=%d] [current=%d]", channels, mixed, playing);
    float block = 0, size = 0, latency = 0;
    if (!get_mixer_usage(&block, &size, &latency)) {
      Print(u"ERROR: Failed on 'get_mixer_usage()'!");
      return true;
    }
    Print(u"Mixer: [block_size=%.02f] [total_size=%.02f] [latency=%.02f]", static_cast<double>(block),
          static_cast<double>(size), static_cast<double>(latency));
    return true;
  }
  if (first == u"reverb") {
    // A missing name makes the line malformed, hence false; a name that set_fmod_reverb refuses is
    // a failure of the sound layer and still answers true.
    if (count < 3) return false;
    if (!set_fmod_reverb(arguments.Word(2).c_str())) Print(u"ERROR: Failed on 'set_fmod_reverb()'!");
    return true;
  }
  if (first == u"system") {
    // Read without a count check, so Word has to cope with an index past the last argument.
    // Anything other than "on" or "off" changes nothing and prints the current state.
    const kv::kvString& state = arguments.Word(2);
    if (state == u"on") {
      if (!enable(false)) Print(u"ERROR: Failed on 'enable()'!");
    } else if (state == u"off") {
      if (!disable(false)) Print(u"ERROR: Failed on 'disable()'!");
    } else {
      Print(u"SoundSystem: %s", is_enabled() ? u"on" : u"off");
    }
    return true;
  }
  if (first == u"3d_settings") {
    // May be null; both branches below test it before the call and report it with the same line as
    // a failed FMOD call.
    FMOD::System* fmod = low_level_system();
    if (count == 2) {
      float doppler = 0, distance = 0, rolloff = 0;
      if (fmod == nullptr || fmod->get3DSettings(&doppler, &distance, &rolloff) != FMOD_OK) {
        Print(u"ERROR: Failed on 'get3DSettings()'!");
      } else {
        Print(u"Sound 3DSettings: doppler_scale=%.2f, distance_factor=%.2f, rolloff_scale=%.2f",
              static_cast<double>(doppler), static_cast<double>(distance), static_cast<double>(rolloff));
      }
      return true;
    }
    // Values left out become 1, not the current setting: "snd 3d_settings 0.5" sets the doppler
    // scale to 0.5 and puts the distance factor and rolloff scale at 1. A value that is given but
    // holds no number is 0.
    const auto value = [&](int index) { return index < count ? LeadingReal(arguments.Word(index)) : 1.0f; };
    if (fmod == nullptr || fmod->set3DSettings(value(2), value(3), value(4)) != FMOD_OK)
      Print(u"ERROR: Failed on 'set3DSettings()'!");
    return true;
  }

  const auto found = categories().find(first);
  // An unknown name and a name whose entry is null end in the same error line, so the code below
  // can use category without further tests.
  snd_evt::_snd_category* category = found != categories().end() ? found->second : nullptr;
  if (category == nullptr) {
    Print(u"ERROR: No category with the name '%s'!", first.c_str());
    return true;
  }
  if (count == 2) {
    bool paused = false, muted = false;
    float volume = 0, pitch = 0;
    // Joined with ||, so the first getter that fails skips the rest, and no half-filled line is
    // printed.
    if (!category->get_paused(&paused) || !category->get_muted(&muted) || !category->get_volume(&volume) ||
        !category->get_pitch(&pitch)) {
      Print(u"ERROR: Failed on property gathering!");
    } else {
      PrintCategory(first, paused, muted, pitch, volume);
    }
    return true;
  }
  const kv::kvString& what = arguments.Word(2);
  const kv::kvString& value = arguments.Word(3);
  if (what == u"paused" || what == u"muted") {
    // Tested before anything is changed; a missing or misspelt state is a malformed line and
    // answers false, unlike a failing set_paused or set_muted.
    if (value != u"on" && value != u"off") return false;
    const bool on = value == u"on";
    if (what == u"paused") {
      if (!category->set_paused(on)) Print(u"ERROR: Failed on 'set_paused()'!");
    } else if (!category->set_muted(on)) {
      Print(u"ERROR: Failed on 'set_muted()'!");
    }
    return true;
  }
  if (what == u"volume" || what == u"pitch") {
    // Thousandths: 1000 is full volume and the normal pitch. A number the category cannot take
    // (the volume's 0 to 1000, the pitch's -1000 to 1000) is refused with the range.
    const bool volume = what == u"volume";
    // LeadingIntegerIn compares the limit as a long long; the error line casts it to int because
    // its format uses %d.
    const long long low = volume ? 0 : -1000;
    long long thousandths = 0;
    // "snd fx volume 1200" and "snd fx pitch -1500" stop here with false and leave the category as
    // it was.
    if (!LeadingIntegerIn(value, low, 1000, thousandths)) {
      Print(u"ERROR: the %s takes %d to 1000, not '%s'!", volume ? u"volume" : u"pitch", static_cast<int>(low),
            value.c_str());
      return false;
    }
    // Turns the typed thousandths into the category's scale: 780 becomes 0.78, and a pitch of
    // -1000 becomes -1.
    const float scaled = static_cast<float>(thousandths) * 0.001f;
    if (volume) {
      if (!category->set_volume(scaled)) Print(u"ERROR: Failed on 'set_volume()'!");
    } else if (!category->set_pitch(scaled)) {
      Print(u"ERROR: Failed on 'set_pitch()'!");
    }
    return true;
  }
  if (what == u"compressor") {
    float parameters[4] = {0.0f, 50.0f, 50.0f, 0.0f};  // threshold, attack, release, gain make-up
    // The present values are read first because the setter takes all four at once: "snd fx
    // compressor -10" changes the threshold and passes the other three back as read.
    if (!category->get_compressor_params(&parameters[0], &parameters[1], &parameters[2], &parameters[3])) {
      Print(u"ERROR: Failed on 'get_compressor_params()'!");
      return true;
    }
    if (count == 3) {
      Print(u"%s [compressor]: [threshold=%.2f] [attack=%.2f] [release=%.2f] [gainmakeup=%.2f]", first.c_str(),
            static_cast<double>(parameters[0]), static_cast<double>(parameters[1]),
            static_cast<double>(parameters[2]), static_cast<double>(parameters[3]));
      return true;
    }
    // Values not given keep what the compressor had; a fifth and later are not read.
    for (int i = 0; i < 4 && 3 + i < count; ++i) parameters[i] = LeadingReal(arguments.Word(3 + i));
    // The ranges named in the help text are not tested here; a refusal by set_compressor_params
    // shows up as the error line, and the command still answers true.
    if (!category->set_compressor_params(parameters[0], parameters[1], parameters[2], parameters[3]))
      Print(u"ERROR: Failed on 'set_compressor_params()'!");
    return true;
  }
  // Reached when the category exists but the word after it is none of the properties above, as in
  // "snd fx loud".
  Print(u"Error: Parameters format not correct");
  return false;
}
