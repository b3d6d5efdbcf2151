/*
 * Turns the words after "tools" into screenshots: ToolsCommand checks them, then either runs a
 * maker once and destroys it or inserts one under the root window, which goes on calling Run. Run
 * first has NextFolder settle the destination, then formats a numbered name and passes it to the
 * engine. Folder, counter and current-maker pointer live at file level, so a later maker can
 * number on from an earlier one. ToolsCommand reads the pointer before it constructs a maker,
 * which keeps them to one at a time.
 */
#include "ui/Tools/UISShotMaker.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/Process/LocalClock.h"
#include "dsp/Commands/CmdDispatcherBase.h"
#include "engine/Facade/corvidEng.h"
#include "platform/System/Files.h"
#include "ui/Screens/UIDialogs.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "zorez/XWin/XWinMain.h"

namespace {

constexpr int32_t kConsoleChannel = kv::kLogChannelConsole;
constexpr const char16_t* kToolsHelp =
    u"RTS game tools here\n\tSyntax:\t\n\t\t\ttools sshot auto <0|1> [tga|dds|jpg]\n\t\t\ttools sshot make [tga|dds|jpg]\n";

UISShotMaker* g_current = nullptr;
// Shared by every maker for the program's life: the latest folder made and its shot count.
kv::kvString g_folder;
int32_t g_counter = 0;

// Works on its own copy and shifts only A to Z, so "TGA" becomes "tga" while digits and non-ASCII
// letters pass through unchanged.
kv::kvString LowerAscii(kv::kvString text) {
  for (char16_t& c : text) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return text;
}

// The first number past every "scr<8 digits>.<any>" already in the folder.
int32_t FirstFreeNumber(const std::string& folder) {
  int32_t next = 0;
  for (const platform::DirectoryEntry& entry : platform::ListDirectory(folder)) {
    const std::string& name = entry.name;
    // The prefix, eight digits and dot need 12 characters; testing the size first keeps name[11]
    // in range.
    if (name.size() < 12 || name.compare(0, 3, "scr") != 0 || name[11] != '.') continue;
    if (!std::all_of(name.begin() + 3, name.begin() + 11, [](char c) { return c >= '0' && c <= '9'; })) continue;
    const long number = std::strtol(name.substr(3, 8).c_str(), nullptr, 10);
    // Keeps the highest number plus one, so shots 3 and 7 give 8 and gaps stay unfilled. 99999999
    // is passed over because its successor would need a ninth digit.
    if (number >= next && number < 99999999) next = static_cast<int32_t>(number + 1);
  }
  return next;
}

bool DispatcherActive() {
  const auto* dispatcher = dynamic_cast<const kv::Subsystem*>(kv::SubsystemRegistry::Find<dsp::CmdDispatcherBase>());
  return dispatcher != nullptr && dispatcher->GetState() == kv::Subsystem::State::Active;
}

bool ParametersNotCorrect() {
  kv::kvLog::MessageOn(kConsoleChannel, u"Error: Parameters format not correct");
  return false;
}

}  // namespace

UISShotMaker::UISShotMaker(bool reuseFolder, const kv::kvString& format)
    : kv::XWin(nullptr, kv::kvString(u"UISShotMaker")), m_reuseFolder(reuseFolder) {
  ModifyFlags(0, kVisible);
  m_extension = format.empty() ? kv::kvString(u"tga") : LowerAscii(format);
  if (m_extension == u"jpg") {
    m_format = 1;
  } else if (m_extension == u"dds") {
    m_format = 2;
  }
  g_current = this;
}

UISShotMaker::~UISShotMaker() {
  // Only the maker the pointer names may clear it.
  if (g_current == this) g_current = nullptr;
}

UISShotMaker* UISShotMaker::Current() { return g_current; }

const kv::kvString& UISShotMaker::CurrentFolder() { return g_folder; }

void UISShotMaker::ResetFolder() {
  g_folder.clear();
  g_counter = 0;
}

bool UISShotMaker::NextFolder() {
  if (m_folderFailed) return false;
  if (m_reuseFolder && !g_folder.empty()) return true;
  // Set before the folder is made, so an auto series stays in its first folder even when the
  // minute changes.
  m_reuseFolder = true;
  const app::LocalClockTime now = app::LocalTimeNow();
  const kv::kvString name = kv::kvString::Format(u"screenshots/%.2d.%.2d.%.2d %.2d.%.2d/", int32_t{now.year} - 2000,
                                                 int32_t{now.month}, int32_t{now.day}, int32_t{now.hour},
                                                 int32_t{now.minute});
  kv::kvResourceManager* resources = kv::kvResourceManager::Instance();
  kv::kvString real;
  // The lookup gets the name without its trailing slash.
  if (resources == nullptr || !resources->GetMountedFolder(kv::kvString(name.substr(0, name.size() - 1)), real, true)) {
    // Said once; the maker's later shots do not go anywhere else instead.
    kv::kvLog::Message(u"Can not create directory \"%s\"", name.c_str());
    m_folderFailed = true;
    return false;
  }
  g_folder = real;
  g_counter = FirstFreeNumber(real.ToUtf8());
  return true;
}

bool UISShotMaker::Run() {
  if (!NextFolder()) return true;
  const kv::kvString file = kv::kvString::Format(u"scr%.08d.%s", g_counter, m_extension.c_str());
  // The number is used up before the save, so the next shot gets a new name whatever becomes of
  // this one.
  ++g_counter;
  corvidEngSaveScreenIn(g_folder.ToUtf8(), file.c_str(), m_format);
  return true;
}

bool ToolsCommand(const kv::kvConsoleArgs& arguments) {
  if (!DispatcherActive()) return false;
  if (arguments.Word(1) != u"sshot") return ParametersNotCorrect();
  const kv::kvString& action = arguments.Word(2);
  const bool make = action == u"make";
  if (!make && action != u"auto") return ParametersNotCorrect();
  // Auto has its count as word 3, which moves the format to word 4: "auto 1 jpg" against "make
  // jpg".
  const kv::kvString& format = arguments.Word(make ? 3 : 4);
  // The format becomes the file's extension: it stays a plain name inside the folder.
  if (!format.empty() && (!IsPlainFileName(format) || format.find(u'.') != kv::kvString::npos))
    return ParametersNotCorrect();
  if (make) {
    if (UISShotMaker::Current() != nullptr) return true;
    auto* maker = new UISShotMaker(true, format);
    maker->Run();
    maker->Destroy();
    return true;
  }
  // The count is only compared with zero: 5 starts the same endless series as 1.
  const int32_t count = arguments.GetArg(3).AsInt();
  if (count == 0) {
    if (UISShotMaker* running = UISShotMaker::Current()) running->Destroy();
    return true;
  }
  if (UISShotMaker::Current() != nullptr) return true;
  kv::XWinMain* root = kv::XWinMain::GetRoot();
  // Checked before the maker is constructed, so none is left without a parent.
  if (root == nullptr) return false;
  root->InsertChild(new UISShotMaker(false, format), true);
  return true;
}

void RegisterToolsConsoleCommand() {
  kv::kvConsole::getInstance()->RegisterCommand(u"tools", kToolsHelp, &ToolsCommand);
}
