#pragma once
// The interface's small modal dialogs, each built from a screen function and destroyed by the
// function that opened it:
// - ShowToolMessageBox: a message with a row of OK, Cancel, Yes and No ("xdialogs.lua:
//   ToolMessageBox"); the scripted scenes' "GUI_MessageBox" reaches it (app::ShowToolMessageBox).
// - ShowSimpleInputDialog: a description and one edit field ("XDialogs.lua:SimpleInputDialog").
// - ShowLoadFileDialog and ShowSaveFileDialog: a file list (and a name field for saving) from
//   "data/GUI/Game/UICombatantHumanDLGs.lua"; the lists are sorted by name.
// Results are the dialog's: 1 OK, 2 Cancel (and Close), 6 Yes, 7 No. Enter and Escape answer as
// in every toolkit dialog (kv::XDialog): Enter with the first shown of OK, Yes, No, Cancel,
// Escape with Cancel, else No, else a lone OK; typing in an edit field passes both on.
// Nobody to answer (platform/Window/GlWindow.h: no desktop window, no test injecting input): a
// dialog answers at once, a message box with Cancel if shown, else No, else OK, the other
// dialogs with 2; the message box's text goes to the log.
// A dialog whose screen made none of its ending buttons is not run: the error record
// "<function>: the dialog has no button to end it" and 2.
// Safety: the name typed in the save dialog must be a file name inside the dialog's folder: a
// name with a separator, a drive, "." or "..", is refused with 2 (the caller writes nothing).
// Rules: main thread only; the modal runs pump the interface from inside the call.
#include <cstdint>
#include <vector>

#include "zorez/Text/kvString.h"
#include "zorez/XWin/XDialog.h"

namespace kv {
class XEdit;
class XLabel;
class XWinLua;
}  // namespace kv

// Grows the frame to the label's new text: the label's text is set, then the frame's width
// becomes W + max(0, 2m + w1 - w0 - W) and its height H + h1 - h0 (m the label's distance from
// the frame's left edge, w0, h0 and w1, h1 the label's size before and after).
void FitFrameToText(kv::XWinLua& frame, kv::XLabel& label, const kv::kvString& text);

class XMessageBox : public kv::XDialog {
 public:
  // Builds the script under the parent, puts the text into "lbMessage" and fits "window" to it.
  XMessageBox(kv::XWin* parent, const kv::kvString& text, const kv::kvString& script);
  ~XMessageBox() override = default;
};

class XInputDlg : public kv::XDialog {
 public:
  // Builds the script under the parent; the value goes into "edValue", the description into
  // "lbDescription", and "window" is fitted to it and laid out again.
  XInputDlg(kv::XWin* parent, const kv::kvString& script, const kv::kvString& description, const kv::kvString& value);
  ~XInputDlg() override = default;

  // The edit field, null when the script made none.
  kv::XEdit* GetEdit() const { return m_edit; }

 private:
  kv::XEdit* m_edit = nullptr;
  kv::XLabel* m_description = nullptr;
};

class XDlgSaveDisposition : public kv::XDialog {
 public:
  // Builds the script and copies every selection of "lbxFileList" into "edFileName".
  XDlgSaveDisposition(kv::XWin* parent, const kv::kvString& script, const kv::kvString& name);
  ~XDlgSaveDisposition() override = default;

 private:
  void OnFileListChange();
};

// The buttons' flags of the tool message box (first match): 1 and 2 Yes, No and Cancel; 1 OK and
// Cancel; 4 Yes and No; otherwise OK. A box without all four buttons answers 2 at once.
int32_t ShowToolMessageBox(const kv::kvString& text, int32_t flags);
// On 1 the value becomes the edit field's text.
int32_t ShowSimpleInputDialog(const kv::kvString& description, kv::kvString& value);
// The names listed in order, the first selected; 1 with the chosen name, else 2 (an empty list
// gives 2 whatever the button).
int32_t ShowLoadFileDialog(const std::vector<kv::kvString>& names, kv::kvString& chosen);
// The files "<folder>/*.<extension>" of a resource folder (names without their last four
// characters, sorted); on 1 the chosen path "<folder>/<name>.<extension>".
int32_t ShowLoadFileDialog(const kv::kvString& folder, const kv::kvString& extension, kv::kvString& chosen);
// The files of the resource folder (which ends with its separator) matching "*.<extension>";
// on 1 the typed name, with ".<extension>" appended unless it ends with it already (compared
// only for names longer than that suffix). A name that is no file name inside the folder gives 2.
int32_t ShowSaveFileDialog(kv::kvString& chosen, const kv::kvString& folder, const kv::kvString& extension);

// The names of the files in the resource folder with the extension, each without its last four
// characters, sorted by name; empty when the folder is unknown.
std::vector<kv::kvString> ListFileNames(const kv::kvString& folder, const kv::kvString& extension);
// Whether the dialog has one of the standard buttons that end it ("btnOk", "btnCancel",
// "btnYes", "btnNo", "btnClose"): one without could never be ended, so it is not run.
bool HasEndingButton(kv::XWin& dialog);
// Whether the typed text names a file inside a folder: no separator, drive, "." or "..".
bool IsPlainFileName(const kv::kvString& name);
