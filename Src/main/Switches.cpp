/*
 * Decides, from the options already parsed, whether the program runs, prints its help or ends with
 * a reason. CheckSwitches goes through the options in a fixed order: help first, then unknown
 * names, then the two output file names, then the console script. One table feeds both the name
 * check and the help text, so a new entry there is accepted and listed together. Names outside the
 * table are looked up among the console variables, which must have registered by then.
 */
#include "main/Switches.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "engine/Renderer/ScreenshotFormat.h"
#include "engine/Core/EngineConsoleVariables.h"
#include "platform/System/Files.h"
#include "zorez/Console/kvConsole.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Resource/ResourcePath.h"

namespace startup {
namespace {

// The name is what the check compares, so it is written in lower case and without the dash; the
// usage and meaning are only printed.
struct SwitchLine {
  std::string_view name;
  std::string_view usage;
  std::string_view meaning;
};

// Every switch the program reads by name; the console variables come on top.
constexpr std::array<SwitchLine, 11> kSwitches{{
    {"cfg", "-cfg=<file>", "a console script run after autoexec.cfg (relative: from the current folder)"},
    {"rm", "-rm=<file>", "another resource configuration (relative: from the current folder)"},
    {"cheats", "-cheats=1", "enables the developer's console forms (profile, game start, shop ...)"},
    {"console", "-console=1", "the console key opens the console and input_script plays, without the cheats"},
    {"fullscreen", "-fullscreen=0|1", "a window or full screen in the desktop's mode"},
    {"width", "-width=<pixels>", "the screen width (the window's, or the offscreen picture's without a display)"},
    {"height", "-height=<pixels>", "the screen height (the window's, or the offscreen picture's without a display)"},
    {"screenshot", "-screenshot=<file>",
     "the frame that a \"quit <frames>\" ends the run on, as .jpg, .tga or .dds (below the executable's folder)"},
    {"soundcapture", "-soundcapture=<file.wav>",
     "writes the program's sound mix into a WAV file (below the executable's folder) instead of playing it"},
    {"recorder", "-recorder=1", "fieldrun draws nothing: its Direct3D 9 calls are only recorded, no OpenGL context is made"},
    {"help", "-h, --help", "prints these lines and exits"},
}};

// The cast to unsigned char matters for names with bytes above 127: std::tolower has undefined
// behaviour for a negative char.
std::string LowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The comparison is exact and every candidate is in lower case, so the name must arrive in lower
// case too. An empty name passes, and "h" is tested by hand because the table only holds "help".
bool IsKnownSwitch(const std::string& name) {
  if (name.empty() || name == "h") return true;
  if (std::any_of(kSwitches.begin(), kSwitches.end(), [&](const SwitchLine& line) { return line.name == name; }))
    return true;
  // The engine's console variables read no switch: one of their names would change nothing.
  for (const char16_t* variable : crv::EngineConsoleVariableNames()) {
    // This test comes before the registered variables, so a name found in both lists is refused.
    if (LowerCase(kv::kvString(variable).ToUtf8()) == name) return false;
  }
  // A console variable takes its start value from the switch of its name, in lower case.
  for (const kv::kvString& variable : kv::kvConsole::getInstance()->VariableNames()) {
    if (LowerCase(variable.ToUtf8()) == name) return true;
  }
  return false;
}

}  // namespace

// Help wins over every error: a line with both -help and an unknown switch shows the help. A
// refused file name does not stop the run, it only adds a line to the ignored list.
SwitchCheck CheckSwitches(const kv::kvCommandLine& commandLine) {
  SwitchCheck check;
  if (commandLine.HasOption("h") || commandLine.HasOption("help")) {
    check.outcome = SwitchCheck::Outcome::ShowHelp;
    return check;
  }
  // The first unknown name ends the check, so a single reason is reported and the file names are
  // not looked at.
  for (const auto& [name, value] : commandLine.GetOptions()) {
    if (IsKnownSwitch(name)) continue;
    check.outcome = SwitchCheck::Outcome::Refuse;
    check.reason = "unknown switch '" + commandLine.GetTypedArgument(name.c_str()) + "' (--help lists the switches)";
    return check;
  }
  // The program writes these files only below its own folder: a name that leaves it is refused.
  for (const char* name : {"screenshot", "soundcapture"}) {
    if (!commandLine.HasOption(name)) continue;
    const std::u16string file = commandLine.GetOption(name).AsWide();
    // A switch given without a value ends up here as well, through the empty test.
    if (file.empty() || !kv::IsContainedRelativePath(kv::NormaliseResourcePath(file))) {
      check.ignored.push_back("'" + commandLine.GetTypedArgument(name) +
                              "': the file name is refused (a relative name below the program's folder), nothing is written");
    } else if (std::string_view(name) == "screenshot" && !crv::ScreenshotFormatOf(file)) {
      check.ignored.push_back("'" + commandLine.GetTypedArgument(name) +
                              "': the file name is refused (it must end in .jpg, .tga or .dds), nothing is written");
    }
  }
  // Lines already in the ignored list stay in the result when the script makes it a refusal.
  if (commandLine.HasOption("cfg")) {
    const std::string script = kv::kvLog::FromStartingDirectory(commandLine.GetOption("cfg").AsString()).ToUtf8();
    if (script.empty() || platform::DirectoryExists(script) || !platform::ReadWholeFile(script)) {
      check.outcome = SwitchCheck::Outcome::Refuse;
      check.reason = "cannot read the script of the switch cfg: '" + script + "'";
    }
  }
  return check;
}

std::string SwitchHelp(const char* programName) {
  std::string text = std::string("Usage: ") + programName + " [-switch=value ...]\n";
  for (const SwitchLine& line : kSwitches) {
    std::string usage(line.usage);
    usage.resize(std::max<size_t>(usage.size() + 2, 20), ' ');
    text += "  " + usage + std::string(line.meaning) + "\n";
  }
  text += "  -<variable>=<value>  the start value of a console variable, for example\n"
          "                      -parachute_falling_percent=50 (the console's help lists them)\n";
  return text;
}

}  // namespace startup
