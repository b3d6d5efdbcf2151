// The profile's console command and the start-up scripts.
#include "zorez/CommandLine/kvCommandLine.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Log/kvLog.h"
#include "app/Profile/Profile.h"

namespace app {
namespace {

// Read once: the command acts only for a developer who started the program with "cheats" 1.
const bool g_cheats = kv::kvCommandLine::Instance().GetOption("cheats").AsInt() == 1;

constexpr const char16_t* kHelp =
    u"User profile settings\n"
    u"  Options:\n"
    u"    <clear> - removes every setting of the current profile\n"
    u"    <save> - writes the current profile to the user's settings file\n"
    u"    <reset> - sets the current profile to the default settings\n"
    u"    <reload> - rebuilds the current profile from the defaults and the stored settings\n"
    u"    <set> <variable_name> <value> - sets the value of an existing setting\n"
    u"    <show> <default|user|current> <variable_name> - prints a setting of a profile\n"
    u"  Syntax:\n"
    u"    profile save\n"
    u"    profile show current settings/sound/channels\n"
    u"    profile set settings/sound/channels 100";

// Prints the error and hands back false, so Execute can print and fail in one return statement
// wherever words are missing or the action is unknown.
bool FormatError() {
  kv::kvLog::MessageOn(kv::kLogChannelConsole, u"Error: Parameters format not correct");
  return false;
}

// The command fails with the operation: a script that saves or reloads settings learns it did not.
bool Report(bool ok, const char16_t* operation) {
  if (!ok) kv::kvLog::MessageOn(kv::kLogChannelConsole, u"ERROR: Failed on %s()!", operation);
  return ok;
}

}  // namespace

void Profile::RegisterCommand() {
  kv::kvConsole::getInstance()->RegisterVariable(u"profile", kHelp, this);
}

// Word 0 is the command's own name, so the action is word 1 and its operands start at word 2. In
// "profile show current settings/sound/channels" the tree is word 2, the path is word 3 and the
// count is 4.
bool Profile::Execute(const kv::kvConsoleArgs& arguments) {
  if (!g_cheats) {
    // A developer's command says so, instead of failing without a word.
    kv::kvLog::MessageOn(kv::kLogChannelConsole,
                         u"Error: Parameters format not correct: 'profile' needs the switch -cheats=1");
    return false;
  }
  if (arguments.GetCount() < 2) return FormatError();
  const kv::kvString& action = arguments.Word(1);
  if (action == u"clear") {
    Clear();
  } else if (action == u"save") {
    return Report(SaveCurrentProfile(), u"SaveCurrentProfile");
  } else if (action == u"reset") {
    return Report(ResetToDefault(), u"ResetToDefault");
  } else if (action == u"reload") {
    return Report(Reload(), u"Reload");
  } else if (action == u"show") {
    if (arguments.GetCount() < 4) return FormatError();
    const kv::kvString& tree = arguments.Word(2);
    const kv::kvString& path = arguments.Word(3);
    // The lock covers both the lookup and the printing: root and node are bare pointers, and
    // nothing else here keeps the node alive while its value is read.
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // An unknown tree name gives a null root, which skips the lookup and ends in the same message
    // as a missing node.
    kv::kvDMNode* root = tree == u"default" ? m_defaults
                         : tree == u"user"  ? m_stored.get()
                         : tree == u"current" ? m_working.get()
                                              : nullptr;
    kv::kvDMNode* node = root ? root->GetNode(ExpandPath(path)) : nullptr;
    if (!node) {
      kv::kvLog::MessageOn(kv::kLogChannelConsole, u"ERROR: The node '%s' doesn't exists!", path.c_str());
    } else {
      kv::kvLog::MessageOn(kv::kLogChannelConsole, u"Variable: '%s' = %s", path.c_str(),
                           node->getValue().toWString().c_str());
    }
  } else if (action == u"set") {
    if (arguments.GetCount() < 3) return FormatError();
    const kv::kvString& path = arguments.Word(2);
    if (!SetValue(path, Variant::fromWString(arguments.Word(3))))
      kv::kvLog::MessageOn(kv::kLogChannelConsole, u"ERROR: The node '%s' doesn't exists!", path.c_str());
  } else {
    return FormatError();
  }
  // Clear, show and set end here: a node that was not found is reported on the console, yet the
  // command still counts as executed.
  return true;
}

// Runs up to three scripts in a fixed order: system.cfg by a relative path, autoexec.cfg from the
// application's directory, then the file named by the switch cfg. The results of the first two are
// ignored, so a failure there does not keep the third from running.
void Profile::RunStartupScripts() {
  kv::kvConsole* console = kv::kvConsole::getInstance();
  const kv::kvCommandLine& commandLine = kv::kvCommandLine::Instance();
  console->ExecuteFile(u"game/system.cfg", true);
  console->ExecuteFile(commandLine.GetApplicationDir() + u"autoexec.cfg", false);
  if (commandLine.HasOption("cfg")) {
    // An empty path skips both the run and the error record.
    const kv::kvString script = kv::kvLog::FromStartingDirectory(commandLine.GetOption("cfg").AsString());
    // The user asked for this file: not finding it is an error, not just console output.
    if (!script.empty() && !console->ExecuteFile(script, false)) {
      // %S takes the narrow method name, %s the UTF-16 path.
      kv::kvLog::Error(u"%S: cannot read the script of the switch cfg: '%s'", "app::Profile::RunStartupScripts",
                       script.c_str());
    }
  }
}

}  // namespace app
