#pragma once
// UIConsole: the console window, a panel across the top of the screen over the program's one
// console (kv::kvConsole): an output area over a panel with the newest of the last 25 lines (as
// many as fit, the newest at the bottom) the log wrote on the console's channels (its own log module, "console://log"), a command line, a filter field and two channel
// boxes ("chbCommon" channel 2, "chbEvents" channel 4; console output, 16, always). Lines typed
// are recorded in the one console history (app::ConsoleHistory, shared with the terminal) and run
// as typed lines on the main process's thread (InterprocessCmd_ConsoleExecute). Height, filter,
// channels and history live in the registry profile ("UIConsole").
// The main window makes it once and toggles it on the console key.
// Rules: the log module runs on any thread inside the log's lock and takes the console lock; the
// window takes the console lock on the main thread and writes nothing to the log while holding it.
// Everything else on the main thread.
#include <cstdarg>
#include <cstdint>
#include <deque>

#include "zorez/Console/kvConsole.h"
#include "zorez/Log/kvLogModule.h"
#include "zorez/Text/kvString.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XEdit.h"
#include "zorez/XWin/XWinLua.h"

namespace kv {
class XLabel;
class kvGUIRenderer;
}  // namespace kv

// The console window's log output: each record becomes one pending output line.
class UIConsoleLogModule : public kv::kvLogModule {
 public:
  static constexpr size_t kBufferChars = 2048;
  explicit UIConsoleLogModule(int32_t channels);
  // The window owns the module.
  void Release() override {}
  void WriteV(const char16_t* format, va_list args) override;
  void Flush() override;

 private:
  kv::kvString m_buffer;  // at most kBufferChars - 1 characters
};

// The console's command line: Return enters the line, up and down recall the history.
class UIConsoleCommandEdit : public kv::XEdit {
 public:
  UIConsoleCommandEdit(kv::XWin* parent, const kv::kvString& name);
  kv::kvString GetClassName() const override;
  int32_t onChar(char16_t character) override;
  int32_t onKeyDown(int32_t key, int32_t modifiers) override;

  // Steps the history cursor and answers that item; an empty item leaves the cursor where it was.
  kv::kvString History(int32_t step);
  // The cursor back at the ring's start ("LastItem"), as when the window is shown.
  void ResetHistoryCursor();
  int32_t GetHistoryCursor() const { return m_cursor; }

 private:
  // Listener of its "onExecuteCmd": the line goes to the main process, the field is emptied.
  void OnExecuteCmd();

  int32_t m_cursor = 0;
  int32_t m_start = 0;
  int32_t m_executeEvent = -1;
};

class UIConsole : public kv::XWinLua, public kv::UIProvider, public kv::kvConsoleCommandProvider {
 public:
  static constexpr const char16_t* kScript = u"data/GUI/UIMain/_console.lua";
  static constexpr size_t kMaxLines = 25;
  static constexpr int32_t kMinHeight = 100;
  static constexpr int32_t kKeyGrave = 0x29;  // DIK_GRAVE
  static constexpr int32_t kKeyKanji = 0x94;  // DIK_KANJI

  explicit UIConsole(kv::XWin* parent);
  ~UIConsole() override;

  kv::kvString GetClassName() const override;
  void onGUICreate() override;
  // The pending output lines, then the children.
  bool Run() override;
  void onDraw() override;
  int32_t onLeftButtonDown(kv::XPoint point) override;
  // The console key inside the window: grave without modifiers, or kanji.
  int32_t onKeyDown(int32_t key, int32_t modifiers) override;
  // Across the top of the screen: its width, the smaller of the height and the screen's.
  void Refresh() override;

  kv::XWinLua* CreateControl(kv::XWinLua* parent, const char* typeName, const kv::kvString& controlName) override;
  bool Execute(const kv::kvConsoleArgs& arguments) override;

  void Toggle();
  void Show();
  void Hide();
  void Clear();
  // Appends a line to the output (filtered while no command runs), keeping the last 25; the
  // output shows the newest of them that fit its label, bottom-aligned over the window's panel.
  void AddLine(const kv::kvString& line);
  // The newest of the records' lines (each record one or more lines with their line ends) that,
  // wrapped to the width in the font, stand within the height, joined oldest first without the
  // last line end; every line without a renderer to measure.
  static kv::kvString FittingText(const std::deque<kv::kvString>& lines, kv::kvGUIRenderer* renderer, int32_t fontId,
                                  int32_t width, int32_t height);

  // Diagnostics and tests.
  const std::deque<kv::kvString>& GetLines() const { return m_lines; }
  UIConsoleLogModule* GetModule() const { return m_module; }
  UIConsoleCommandEdit* GetCommandLine() const { return m_commandLine; }
  kv::XEdit* GetFilterField() const { return m_filter; }
  kv::XLabel* GetOutputLabel() const { return m_output; }
  const kv::kvString& GetFilterText() const { return m_filterText; }

 private:
  // The output label's text: the newest lines that fit it now.
  void ShowNewestLines();
  void onFilterChange();
  void onModulesChange();

  UIConsoleLogModule* m_module = nullptr;  // owned; in the log from onGUICreate on
  kv::XLabel* m_output = nullptr;
  kv::XEdit* m_filter = nullptr;
  UIConsoleCommandEdit* m_commandLine = nullptr;
  kv::kvString m_filterText;
  std::deque<kv::kvString> m_lines;  // oldest first, at most kMaxLines
};
