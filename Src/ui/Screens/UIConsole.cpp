/*
 * Moves log records into the console panel and typed lines out of it. Log threads append to a
 * shared pending queue under the console lock; Run empties that queue on the main thread into the
 * window's line list and fits the newest text to the output label. In the other direction the
 * command line records what was typed, posts itself an event and hands the text on for execution.
 * The control pointers and the log module are set in onGUICreate, so other methods test them for
 * null. The console lock is not recursive: code holding it must not call a function that takes it
 * again.
 */
#include "ui/Screens/UIConsole.h"

#include <cstring>
#include <mutex>
#include <string_view>
#include <vector>

#include "app/Main/ConsoleExecute.h"
#include "app/Main/ConsoleHistory.h"
#include "ui/Screens/UIAppMain.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Settings/kvProfile.h"
#include "zorez/XWin/XCheckBox.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XWinServices.h"
#include "zorez/XWin/kvGUIRenderer.h"

namespace {

constexpr const char16_t* kSection = u"UIConsole";
constexpr int32_t kConsoleChannel = kv::kLogChannelConsole;
constexpr int32_t kDefaultAssociation = kv::kLogChannelConsole;
constexpr char16_t kGrave = u'`';
constexpr int32_t kKeyUp = 200;    // DIK_UP
constexpr int32_t kKeyDown = 208;  // DIK_DOWN
constexpr int32_t kKeyTab = 15;    // DIK_TAB

// Strips every trailing line end, not just one: "a\r\n\n" becomes "a". Blank lines at the end of
// the output are therefore not shown.
kv::kvString WithoutLastLineEnd(kv::kvString text) {
  while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r')) text.pop_back();
  return text;
}

// The console lock: the pending output lines and the window's line list.
std::mutex& ConsoleLock() {
  static std::mutex lock;
  return lock;
}
// Callers hold ConsoleLock while they touch the queue. It is one static queue, not a member, so it
// outlives the window and the destructor has to empty it.
std::deque<kv::kvString>& PendingLines() {
  static std::deque<kv::kvString> lines;
  return lines;
}

const kv::kvProfile& Profile() { return kv::kvProfile::Instance(); }

struct ChannelBox {
  const char16_t* name;
  int32_t bit;
};
// The bits are those of the log channel mask. A further box needs an entry here and a check box of
// the same name among the window's children; a name without a control is skipped.
constexpr ChannelBox kChannelBoxes[] = {{u"chbCommon", 2}, {u"chbEvents", 4}};

// The event is found by the sender's eventer name and the event name joined with a dot. The
// handler is registered with the window's own eventer id and queue. Without an event manager
// nothing is registered.
template <class Window>
void Listen(kv::XWin& sender, const char16_t* event, Window* window, void (Window::*method)()) {
  if (kv::kvEventManager* events = kv::kvEventManager::Instance()) {
    events->AddListener(kv::kvString::Format(u"%s.%s", sender.GetEventerName().c_str(), event), window->GetEventerId(),
                        window, method, window->GetEventQueue());
  }
}

}  // namespace

// ---- Log module ----

UIConsoleLogModule::UIConsoleLogModule(int32_t channels) : kvLogModule(u"console://log", channels) {}

void UIConsoleLogModule::WriteV(const char16_t* format, va_list args) {
  if (format == nullptr || *format == 0) return;
  kv::kvString text;
  if (!text.FormatV(format, args)) return;
  const std::lock_guard<std::mutex> hold(ConsoleLock());
  // The buffer never grows past kBufferChars - 1, so this subtraction cannot wrap below zero. With
  // 2000 characters held, 47 remain, and a text of 100 is cut to its first 47.
  const size_t room = kBufferChars - 1 - m_buffer.size();
  m_buffer.append(text, 0, text.size() < room ? text.size() : room);
}

// Ends a record: whatever the WriteV calls since the last flush gathered becomes one queue entry,
// an empty one included. The controls are not touched here, because this may run on any thread;
// Run shows the entry later.
void UIConsoleLogModule::Flush() {
  const std::lock_guard<std::mutex> hold(ConsoleLock());
  PendingLines().push_back(m_buffer);
  m_buffer.clear();
}

// ---- Command line ----

UIConsoleCommandEdit::UIConsoleCommandEdit(kv::XWin* parent, const kv::kvString& name) : kv::XEdit(parent, name) {
  ResetHistoryCursor();
  m_executeEvent = RegisterEvent(kv::kvString(u"onExecuteCmd"));
  if (kv::kvEventManager* events = kv::kvEventManager::Instance()) {
    if (m_executeEvent >= 0) events->AddListener(m_executeEvent, GetEventerId(), this, &UIConsoleCommandEdit::OnExecuteCmd, GetEventQueue());
  }
}

kv::kvString UIConsoleCommandEdit::GetClassName() const { return kv::kvString(u"UIConsoleCommandEdit"); }

void UIConsoleCommandEdit::ResetHistoryCursor() {
  m_start = app::ConsoleHistory::Start();
  m_cursor = m_start;
}

kv::kvString UIConsoleCommandEdit::History(int32_t step) {
  const int32_t previous = m_cursor;
  m_cursor += step;
  // The wrap corrects one place past either end, enough for the steps -1, 0 and 1 used here. From
  // 0 a step of -1 leads to kItems - 1; if that item is empty, the cursor returns to 0.
  if (m_cursor < 0) m_cursor = app::ConsoleHistory::kItems - 1;
  if (m_cursor >= app::ConsoleHistory::kItems) m_cursor = 0;
  kv::kvString item = app::ConsoleHistory::Item(m_cursor);
  if (item.empty()) m_cursor = previous;
  return item;
}

int32_t UIConsoleCommandEdit::onChar(char16_t character) {
  if (character == u'\r') {
    const kv::kvString text = GetText();
    if (text.empty()) return 0;
    // A step of 0 reads the item under the cursor without moving it. It has to be read before the
    // cursor advances on the next line.
    const kv::kvString under = History(0);
    m_cursor = (m_cursor + 1) % app::ConsoleHistory::kItems;
    // Skips recording a line that was recalled from just before the start and entered unchanged.
    // With m_start 0, one press of up puts the cursor on kItems - 1; the step above brings it back
    // to 0, and equal text is not recorded twice. Edited text, or a line recalled from further
    // back, is recorded.
    if (text != under || m_cursor != m_start) {
      app::ConsoleHistory::Record(text);
      m_start = 0;
    }
    m_cursor = m_start;
    if (kv::kvEventManager* events = kv::kvEventManager::Instance()) events->PostEvent(m_executeEvent, GetEventerId(), nullptr, 0);
    return 0;
  }
  // Control characters and the grave never reach the base edit's onChar, so pressing the console
  // key leaves no mark in the command line.
  if (character > 31 && character != kGrave) return kv::XEdit::onChar(character);
  return 1;
}

int32_t UIConsoleCommandEdit::onKeyDown(int32_t key, int32_t modifiers) {
  if (modifiers != 0) return kv::XEdit::onKeyDown(key, modifiers);
  if (key == kKeyUp || key == kKeyDown) {
    const kv::kvString item = History(key == kKeyUp ? -1 : 1);
    // An empty item means there is nothing to recall in that direction, so the text being typed
    // stays.
    if (!item.empty()) SetText(item, false);
    return 0;
  }
  // The console names no commands by their beginning, so there is nothing to complete.
  if (key == kKeyTab && !GetText().empty()) return 0;
  return kv::XEdit::onKeyDown(key, modifiers);
}

void UIConsoleCommandEdit::OnExecuteCmd() {
  // The text is read when the event is handled, not when Return is pressed, which is why onChar
  // leaves the field filled. It must be read before the field is emptied.
  InterprocessCmd_ConsoleExecute::Post(GetText());
  SetText(kv::kvString(), false);
}

// ---- Window ----

UIConsole::UIConsole(kv::XWin* parent) : kv::XWinLua(parent, kv::kvString(u"gConsole")) {
  // Registered before InitUI so that CreateControl can already supply the command line while the
  // script builds the window.
  kv::UICreator::Instance().AddProvider(this);
  kv::UICreator::Instance().InitUI(this, kv::kvString(kScript));
  // The first argument sets flags and the second clears them, so the window starts hidden until
  // Show.
  ModifyFlags(kTopmost | kStopsKeys | kStopsMouse, kVisible);
  kv::kvConsole::getInstance()->RegisterVariable(kv::kvString(u"clear"), kv::kvString(u"Clear console output"), this);
  AddLine(kv::kvString(u"System console: Press '~' to toggle on/off, type 'help' for more info.\n\n"));
}

UIConsole::~UIConsole() {
  if (m_module != nullptr) {
    // The module leaves the log before it is deleted; otherwise the log would keep a pointer to
    // freed memory and write through it.
    if (kv::kvLog* log = kv::kvLog::Get()) log->RemoveModule(m_module->Name());
    delete m_module;
    m_module = nullptr;
  }
  Profile().WriteInt(kSection, u"Height", GetRect().bottom - GetRect().top);
  {
    const std::lock_guard<std::mutex> hold(ConsoleLock());
    PendingLines().clear();
    m_lines.clear();
  }
  if (kv::kvConsole* console = kv::kvConsole::Existing()) console->RemoveProvider(this);
  kv::UICreator::Instance().RemoveProvider(this);
}

kv::kvString UIConsole::GetClassName() const { return kv::kvString(u"UIConsole"); }

kv::XWinLua* UIConsole::CreateControl(kv::XWinLua* parent, const char* typeName, const kv::kvString& controlName) {
  // onGUICreate casts "edCmdLine" to this class, so the control must be created under this type
  // name, or the setup stops there.
  if (typeName == nullptr || std::strcmp(typeName, "UIConsoleCommandEdit") != 0) return nullptr;
  return new UIConsoleCommandEdit(parent, controlName);
}

bool UIConsole::Execute(const kv::kvConsoleArgs& arguments) {
  // The constructor registers this word with the console; other words go to the base provider.
  if (arguments.Word(0) == u"clear") {
    Clear();
    return true;
  }
  return kv::kvConsoleCommandProvider::Execute(arguments);
}

void UIConsole::onGUICreate() {
  kv::XWinLua::onGUICreate();
  Refresh();
  m_commandLine = dynamic_cast<UIConsoleCommandEdit*>(FindChildByName(kv::kvString(u"edCmdLine"), false));
  m_filter = dynamic_cast<kv::XEdit*>(FindChildByName(kv::kvString(u"edFilter"), false));
  m_output = dynamic_cast<kv::XLabel*>(FindChildByName(kv::kvString(u"log"), false));
  const std::pair<const char16_t*, bool> required[] = {
      {u"edCmdLine", m_commandLine != nullptr}, {u"edFilter", m_filter != nullptr}, {u"log", m_output != nullptr}};
  for (const auto& [name, found] : required) {
    // The first missing control ends the setup: no saved filter, no listeners and no log module,
    // so log records do not reach the window.
    if (!found) {
      kv::kvLog::Error(u"UIInit: control not found - %s", name);
      return;
    }
  }
  m_filterText = Profile().ReadString(kSection, u"Filter", u"");
  m_filter->SetText(m_filterText, false);
  Listen(*m_filter, u"OnChange", this, &UIConsole::onFilterChange);
  m_output->ModifyFlags(kTransparent, 0);
  // The panel only shows: a click on it still reaches the window, which focuses the command line.
  if (kv::XWin* panel = FindChildByName(kv::kvString(u"backplane"), false)) panel->ModifyFlags(kTransparent, 0);
  const int32_t mask = Profile().ReadInt(kSection, u"association", kDefaultAssociation);
  for (const ChannelBox& box : kChannelBoxes) {
    auto* check = dynamic_cast<kv::XCheckBox*>(FindChildByName(kv::kvString(box.name), false));
    if (check == nullptr) continue;
    // With a mask of 20 (16 + 4), chbCommon tests 20 & 2 = 0 and is unchecked, while chbEvents
    // tests 20 & 4 = 4 and is checked.
    check->SetChecked((mask & box.bit) != 0, true);
    check->SetTag(box.bit);
    Listen(*check, u"OnChange", this, &UIConsole::onModulesChange);
  }
  // The null test keeps a repeated call from adding a second module. The console channel is added
  // to the mask, so console output arrives whatever the profile holds.
  if (m_module == nullptr) {
    m_module = new UIConsoleLogModule(mask | kConsoleChannel);
    if (kv::kvLog* log = kv::kvLog::Get()) log->AddModule(m_module);
  }
}

bool UIConsole::Run() {
  std::deque<kv::kvString> pending;
  {
    const std::lock_guard<std::mutex> hold(ConsoleLock());
    // The swap keeps the lock short and releases it before AddLine, which takes the same lock and
    // would otherwise deadlock.
    pending.swap(PendingLines());
  }
  for (const kv::kvString& line : pending) AddLine(line);
  return kv::XWinLua::Run();
}

void UIConsole::onDraw() { kv::XWinLua::onDraw(); }

int32_t UIConsole::onLeftButtonDown(kv::XPoint /*point*/) {
  if (m_commandLine != nullptr) m_commandLine->SetFocus();
  return 0;
}

int32_t UIConsole::onKeyDown(int32_t key, int32_t modifiers) {
  if ((key == kKeyGrave && modifiers == 0) || key == kKeyKanji) {
    Toggle();
    return 0;
  }
  return 1;
}

void UIConsole::Refresh() {
  // The screen in GUI units: the back buffer over the interface scale.
  const kv::kvGUIRect screen = kv::XWinServices::Get().GetScreenRect();
  float scale = kv::kvGUIRenderer::GetScale();
  // Avoids a division by zero. A back buffer 1920 wide at scale 1.5 gives a window 1280 units
  // wide.
  if (scale <= 0.0f) scale = 1.0f;
  const int32_t screenWidth = static_cast<int32_t>(static_cast<float>(screen.right - screen.left) / scale);
  const int32_t screenHeight = static_cast<int32_t>(static_cast<float>(screen.bottom - screen.top) / scale);
  const int32_t height = GetRect().bottom - GetRect().top;
  kv::XWinLua::SetSize(screenWidth, height < screenHeight ? height : screenHeight);
  kv::XWinLua::Refresh();
  // Another size holds another number of lines.
  ShowNewestLines();
}

kv::kvString UIConsole::FittingText(const std::deque<kv::kvString>& lines, kv::kvGUIRenderer* renderer, int32_t fontId,
                                    int32_t width, int32_t height) {
  // From the newest line back, as long as the lines wrapped to the width stay within the height:
  // the newest lines always show, the older ones give way.
  // A record may hold several lines (a command's listing): the lines of all of them, each with its
  // own line end, so that the oldest lines of a long record give way too.
  std::vector<kv::kvString> single;
  for (const kv::kvString& record : lines) {
    size_t start = 0;
    // Each piece keeps its line end, so joining pieces restores the text: "a\nb\n" gives "a\n" and
    // "b\n", with no empty piece after the last line end.
    for (size_t end; (end = record.find(u'\n', start)) != kv::kvString::npos; start = end + 1)
      single.emplace_back(record.substr(start, end + 1 - start));
    if (start < record.size()) single.emplace_back(record.substr(start));
  }
  kv::kvString shown;
  for (auto line = single.rbegin(); line != single.rend(); ++line) {
    const kv::kvString candidate = *line + shown;
    if (renderer != nullptr) {
      const kv::kvString wrapped = kv::kvTextWrapper(renderer).Wrap(WithoutLastLineEnd(candidate), width, fontId,
                                                                    kv::kvTextWrapper::kLeft);
      kv::kvGUIRect measured{0, 0, 0, 0};
      renderer->MeasureText(fontId, wrapped.empty() ? u" " : wrapped.c_str(), measured);
      // The whole candidate is measured, since wrapping can turn one line into several. At 20
      // units a line and a height of 50, two lines pass with 40 and the third stops the loop at
      // 60. Older lines are not tried after that, so the shown text has no gaps.
      if (measured.bottom - measured.top > height) break;
    }
    shown = candidate;
  }
  // The last line end opens no line of its own: the newest line stands on the bottom edge.
  return WithoutLastLineEnd(shown);
}

void UIConsole::ShowNewestLines() {
  if (m_output == nullptr) return;
  std::deque<kv::kvString> lines;
  {
    const std::lock_guard<std::mutex> hold(ConsoleLock());
    lines = m_lines;
  }
  // Measured outside the lock: a font's troubles may be logged, and the log takes the lock.
  kv::kvGUIRenderer* renderer = m_output->GetRenderer();
  const kv::XRect& area = m_output->GetRect();
  const kv::kvString shown = FittingText(lines, renderer, m_output->GetFont().Acquire(renderer), area.right - area.left,
                                         area.bottom - area.top);
  if (shown != m_output->GetText()) m_output->SetText(shown);
}

void UIConsole::Toggle() {
  if (HasFlag(kVisible)) {
    Hide();
  } else {
    Show();
  }
}

void UIConsole::Show() {
  // Hide narrowed the module to console output without touching the profile, so the user's
  // channels are read back from there.
  if (m_module != nullptr) m_module->SetChannels(Profile().ReadInt(kSection, u"association", kDefaultAssociation) | kConsoleChannel);
  UIAppMain::MoveToEnd(this);
  int32_t height = Profile().ReadInt(kSection, u"Height", kMinHeight);
  // A saved height of 60 opens at 100, one of 300 at 300.
  if (height <= kMinHeight) height = kMinHeight;
  SetPosition(0, 0);
  // The width of 0 is a placeholder: Refresh keeps this height, limited to the screen, and sets
  // the screen's width.
  kv::XWinLua::SetSize(0, height);
  Refresh();
  ModifyFlags(kVisible, 0);
  Profile().WriteInt(kSection, u"Visible", 1);
  if (m_commandLine != nullptr) {
    // Lines typed anywhere meanwhile (the terminal) are recalled from the newest on.
    m_commandLine->ResetHistoryCursor();
    m_commandLine->SetText(kv::kvString(), false);
    m_commandLine->SetFocus();
  }
}

void UIConsole::Hide() {
  ModifyFlags(0, kVisible);
  Profile().WriteInt(kSection, u"Visible", 0);
  Profile().WriteInt(kSection, u"Height", GetRect().bottom - GetRect().top);
  UIAppMain* main = UIAppMain::Get();
  // Show gave the focus to the command line, so it is passed on: to the current screen, or without
  // one to a focusable child of the parent.
  kv::XWin* screen = main != nullptr ? main->GetCurrentScreen() : nullptr;
  if (screen == nullptr && GetParent() != nullptr) screen = GetParent()->FindFocusableChild();
  if (screen != nullptr) screen->SetFocus();
  // Only console output is collected while hidden.
  if (m_module != nullptr) m_module->SetChannels(kConsoleChannel);
}

void UIConsole::AddLine(const kv::kvString& line) {
  kv::kvConsole* console = kv::kvConsole::Existing();
  const bool inCommand = console != nullptr && console->ExecutionDepth() >= 1;
  kv::kvString shown;
  {
    const std::lock_guard<std::mutex> hold(ConsoleLock());
    // A line the filter rejects is not stored, so clearing the filter later does not bring it
    // back, and a new filter leaves stored lines alone. Output during a running command passes
    // unfiltered.
    if (!inCommand && !m_filterText.empty() && line.find(m_filterText) == kv::kvString::npos) return;
    m_lines.push_back(line);
    while (m_lines.size() > kMaxLines) m_lines.pop_front();
  }
  ShowNewestLines();
  kv::XWinLua::Refresh();
}

void UIConsole::Clear() {
  {
    const std::lock_guard<std::mutex> hold(ConsoleLock());
    // The pending lines go too, or the next Run would show output from before the clear.
    PendingLines().clear();
    m_lines.clear();
  }
  if (m_output != nullptr) m_output->SetText(kv::kvString());
  kv::XWinLua::Refresh();
}

void UIConsole::onModulesChange() {
  // Starting from the module's current mask keeps bits that have no box. From 18, unchecking
  // chbCommon and checking chbEvents gives 18 & ~2 = 16, then 16 | 4 = 20.
  int32_t mask = m_module != nullptr ? m_module->Channels() : Profile().ReadInt(kSection, u"association", kDefaultAssociation);
  for (const ChannelBox& box : kChannelBoxes) {
    auto* check = dynamic_cast<kv::XCheckBox*>(FindChildByName(kv::kvString(box.name), false));
    if (check == nullptr) continue;
    mask = check->IsChecked() ? (mask | box.bit) : (mask & ~box.bit);
  }
  if (m_module != nullptr) m_module->SetChannels(mask);
  Profile().WriteInt(kSection, u"association", mask);
}

void UIConsole::onFilterChange() {
  if (m_filter == nullptr) return;
  m_filterText = m_filter->GetText();
  // The console key pressed in this field arrives as a typed grave. It is taken off and toggles
  // the window instead: "net`" leaves "net" as the filter that is saved.
  if (!m_filterText.empty() && m_filterText.back() == kGrave) {
    m_filterText.pop_back();
    m_filter->SetText(m_filterText, false);
    Toggle();
  }
  Profile().WriteString(kSection, u"Filter", m_filterText);
}
