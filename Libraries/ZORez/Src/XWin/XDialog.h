#pragma once
// kv::XDialog: a window built from a Lua screen function that can run modally. DoModal shows it
// above everything (under the root when it has no parent of its own), covers the screen behind it
// with a blocker that takes every click outside its controls, gives it the focus and runs the
// application's nested loop (frames are drawn, input and events keep flowing) until one of its
// standard buttons, or code, ends it; it returns the result. The standard buttons are found inside
// the dialog's child "window": "btnOk" 1, "btnCancel" 2, "btnYes" 6, "btnNo" 7, "btnClose" 2.
// Keys answer as those buttons: Enter (either) the default one, the first that shows of OK, Yes,
// No, Cancel, Close (the order they stand in a row); Escape the cancelling one, the first that
// shows of Cancel, Close, No and OK. A key answers on its release, and only a key pressed on the
// dialog (or a control of it that passed the key on): the release of the key that opened the
// dialog, or of Enter that a multi-line field took, answers nothing; a disabled button neither.
// kv::XTestDialog: the toolkit's demonstration dialog ("XDialogs.lua:TestDialog").
// Rules: main thread only. The caller owns the dialog and destroys it after DoModal returned; a
// dialog may run modally any number of times and keeps its last result between runs. Nested
// dialogs nest their loops, and every EndDialog of a running dialog ends the innermost loop. Keys
// and mouse input that reach a dialog never travel further up the tree.
#include <cstdint>
#include <vector>

#include "zorez/XWin/XWinLua.h"

namespace kv {

class XDialog : public XWinLua {
 public:
  // The standard buttons' results.
  static constexpr int32_t kResultOk = 1;
  static constexpr int32_t kResultCancel = 2;
  static constexpr int32_t kResultYes = 6;
  static constexpr int32_t kResultNo = 7;
  static constexpr int32_t kResultClose = 2;

  // Visible, a tab stop, topmost, stopping keys and mouse; made without parent and then added at
  // the end of the given parent's children. A non-empty script ("file.lua:Function") builds it.
  XDialog(XWin* parent, const kvString& script, const kvString& name);
  ~XDialog() override = default;

  // Binds the standard buttons, then creates as a Lua window.
  void onGUICreate() override;
  // Enter and Escape as above; every other key as a Lua window.
  int32_t onKeyDown(int32_t key, int32_t modifiers) override;
  int32_t onKeyUp(int32_t key, int32_t modifiers) override;

  // Runs the dialog modally until it is ended (or the application quits); the result.
  virtual int32_t DoModal();
  // Stores the result and, when CanClose agrees and the dialog runs modally, ends the innermost
  // modal loop; CanClose's answer. The dialog is neither hidden nor destroyed.
  virtual bool EndDialog(int32_t result);
  // Whether the dialog may close now; derived dialogs veto here.
  virtual bool CanClose();

  bool IsModal() const { return m_modal; }
  int32_t GetResult() const { return m_result; }

  // The standard buttons inside "window" that show, in the order they stand in a row (OK, Yes,
  // No, Cancel, Close): the first is the default one.
  std::vector<XWinLua*> ShownStandardButtons();

 private:
  // Listener of the standard buttons' "OnClick": ends with the sending button's tag.
  void OnButtonClick();
  // The button a key answers with, null for a key the dialog does not take.
  XWin* KeyButton(int32_t key);

  bool m_modal = false;
  int32_t m_result = 0;
  // The answering key pressed on the dialog and not yet released, 0 for none.
  int32_t m_keyDown = 0;
};

class XTestDialog : public XDialog {
 public:
  // Builds "XDialogs.lua:TestDialog" and sets its controls up: the gauge "Gauge1" at 40, the
  // listeners of "btnTest" and "Gauge1", then the list box "ListBox1", the combo box "cbTest1"
  // and the radio group "rgTest1", in that order; the first missing control is logged and ends
  // the set-up.
  explicit XTestDialog(XWin* parent);
  ~XTestDialog() override = default;

 private:
  // "btnTest": shows or hides "chkBox1", then scrolls "ListBox1" by the gauge's value.
  void OnTestClick();
  // "Gauge1" changed: "Label1" shows its value as a percentage.
  void OnGaugeChange();
};

}  // namespace kv
