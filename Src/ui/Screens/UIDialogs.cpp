/*
 * Runs small modal dialogs built from Lua screen functions and hands their answers back to the
 * caller. The dialog classes fill their controls by name while constructing. Each Show function
 * first deals with the case of nobody to answer, then creates its dialog, runs it, reads the
 * controls and destroys it. That order matters, because the controls belong to the dialog and
 * their contents must be copied out before Destroy. The folder-based load dialog and the save
 * dialog share ListFileNames for their lists, and both put the final file name together from the
 * typed or chosen text.
 */
#include "ui/Screens/UIDialogs.h"

#include <algorithm>

#include "app/Process/CombatAlerts.h"
#include "ui/Screens/UIAppMessageBox.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/XWin/XEdit.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XListBox.h"
#include "zorez/XWin/XWinMain.h"

namespace {

constexpr const char16_t* kToolMessageBox = u"xdialogs.lua:ToolMessageBox";
constexpr const char16_t* kSimpleInputDialog = u"XDialogs.lua:SimpleInputDialog";
constexpr const char16_t* kLoadDialog = u"data/GUI/Game/UICombatantHumanDLGs.lua:InitDlgLoadDisposition";
constexpr const char16_t* kSaveDialog = u"data/GUI/Game/UICombatantHumanDLGs.lua:InitDlgSaveDisposition";
// Both the load and the save screen are expected to give their list this name.
constexpr const char16_t* kFileList = u"lbxFileList";

template <class Control>
Control* Required(kv::XWin& dialog, const char16_t* name) {
  // The result is null both when no child has the name and when the child is of another control
  // type; both cases log the same error. Callers must test the pointer before using it.
  auto* control = dynamic_cast<Control*>(dialog.FindChildByName(kv::kvString(name), false));
  if (control == nullptr) kv::kvLog::Error(u"UIInit: control not found - %s", name);
  return control;
}

bool NobodyToAnswer() { return !SomeoneCanAnswerBoxes(); }

// Runs the dialog modally (not at all, with 2, when nothing could end it).
int32_t Run(kv::XDialog& dialog, const char* function) {
  // Checked before DoModal, since a modal run without a button to end it would not return to the
  // caller.
  if (!HasEndingButton(dialog)) {
    kv::kvLog::ErrorA("%s: the dialog has no button to end it", function);
    return kv::XDialog::kResultCancel;
  }
  return dialog.DoModal();
}

// Strips every trailing separator, so "a/b//" becomes "a/b", and a folder of separators alone
// becomes empty. Callers can then add exactly one "/" themselves.
kv::kvString WithoutTrailingSeparator(const kv::kvString& folder) {
  kv::kvString trimmed = folder;
  while (!trimmed.empty() && (trimmed.back() == u'/' || trimmed.back() == u'\\')) trimmed.pop_back();
  return trimmed;
}

void FillList(kv::XListBox& list, const std::vector<kv::kvString>& names) {
  for (const kv::kvString& name : names) list.AddTextItem(name, 0);
}

}  // namespace

void FitFrameToText(kv::XWinLua& frame, kv::XLabel& label, const kv::kvString& text) {
  // A copy taken before SetText, because the new text changes the label's rectangle and the growth
  // is the difference between the two.
  const kv::XRect before = label.GetRect();
  label.SetText(text);
  const kv::XRect after = label.GetRect();
  const kv::XRect& rect = frame.GetRect();
  const int32_t width = rect.right - rect.left;
  const int32_t height = rect.bottom - rect.top;
  const int32_t margin = before.left - rect.left;
  // With a frame 200 wide, a margin of 20 and a label going from 100 to 300, grow is 40 + 300 -
  // 100 - 200 = 40 and the frame becomes 240 wide. A label of 200 gives -60, so the width stays
  // 200. The height has no such floor: a lower label makes the frame lower.
  const int32_t grow = 2 * margin + (after.right - after.left) - (before.right - before.left) - width;
  frame.SetSize(width + (grow > 0 ? grow : 0), height + (after.bottom - after.top) - (before.bottom - before.top));
}

// ---- The dialogs ----

XMessageBox::XMessageBox(kv::XWin* parent, const kv::kvString& text, const kv::kvString& script)
    : kv::XDialog(parent, script, kv::kvString()) {
  // Without the frame or the label the constructor stops early and the text is not set, but the
  // dialog object exists and its owner must still destroy it.
  auto* frame = Required<kv::XWinLua>(*this, u"window");
  if (frame == nullptr) return;
  auto* message = Required<kv::XLabel>(*this, u"lbMessage");
  if (message == nullptr) return;
  FitFrameToText(*frame, *message, text);
}

XInputDlg::XInputDlg(kv::XWin* parent, const kv::kvString& script, const kv::kvString& description,
                     const kv::kvString& value)
    : kv::XDialog(parent, script, kv::kvString()) {
  auto* frame = Required<kv::XWinLua>(*this, u"window");
  if (frame == nullptr) return;
  m_description = Required<kv::XLabel>(*this, u"lbDescription");
  m_edit = Required<kv::XEdit>(*this, u"edValue");
  // Set before the description is checked, so a script without "lbDescription" still offers the
  // value for editing.
  if (m_edit != nullptr) m_edit->SetText(value, false);
  if (m_description == nullptr) return;
  FitFrameToText(*frame, *m_description, description);
  // Follows the fit, so that the layout works with the frame's new size.
  frame->ApplyLayout(frame->GetAlign());
  frame->onGUICreate();
}

XDlgSaveDisposition::XDlgSaveDisposition(kv::XWin* parent, const kv::kvString& script, const kv::kvString& name)
    : kv::XDialog(parent, script, name) {
  auto* list = Required<kv::XListBox>(*this, kFileList);
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  // Without the list or the event manager the dialog still opens; selections are then not copied
  // and the name has to be typed.
  if (list == nullptr || events == nullptr) return;
  events->AddListener(list->GetEventerName() + u".OnChange", GetEventerId(), this,
                      &XDlgSaveDisposition::OnFileListChange, GetEventQueue());
}

void XDlgSaveDisposition::OnFileListChange() {
  auto* list = Required<kv::XListBox>(*this, kFileList);
  auto* name = Required<kv::XEdit>(*this, u"edFileName");
  if (list == nullptr || name == nullptr) return;
  // With nothing selected the text is null and the name already in the field stays.
  if (const char16_t* text = list->GetSelectedText()) name->SetText(kv::kvString(text), false);
}

// ---- Showing ----

int32_t ShowToolMessageBox(const kv::kvString& text, int32_t flags) {
  using Buttons = app::MessageBoxButtons;
  const Buttons shown = app::MessageBoxButtonsOf(flags);
  // The two flags overlap: YesNoCancel sets both, so Cancel, Yes and No are shown and Cancel is
  // the answer when nobody is there. OkCancel sets only the first, which leaves OK and Cancel.
  const bool cancel = shown == Buttons::OkCancel || shown == Buttons::YesNoCancel;
  const bool yesNo = shown == Buttons::YesNo || shown == Buttons::YesNoCancel;
  if (NobodyToAnswer()) {
    const int32_t result = cancel ? kv::XDialog::kResultCancel : yesNo ? kv::XDialog::kResultNo : kv::XDialog::kResultOk;
    kv::kvLog::Message(u"Message box (type %d): %s", flags, text.c_str());
    return result;
  }
  auto* box = new XMessageBox(kv::XWinMain::GetRoot(), text, kv::kvString(kToolMessageBox));
  kv::XWin* buttons[4] = {};
  const char16_t* names[4] = {u"btnOk", u"btnCancel", u"btnYes", u"btnNo"};
  // Hides all four buttons first, so that only the wanted ones are shown below, whatever the
  // script left visible. The loop also proves each pointer non-null for the code after it.
  for (size_t i = 0; i < 4; ++i) {
    buttons[i] = Required<kv::XWin>(*box, names[i]);
    if (buttons[i] == nullptr) {
      box->Destroy();
      return kv::XDialog::kResultCancel;
    }
    buttons[i]->ModifyFlags(0, kv::XWin::kVisible);
  }
  const bool ok = !yesNo;
  if (ok) buttons[0]->ModifyFlags(kv::XWin::kVisible, 0);
  if (cancel) buttons[1]->ModifyFlags(kv::XWin::kVisible, 0);
  if (yesNo) {
    buttons[2]->ModifyFlags(kv::XWin::kVisible, 0);
    buttons[3]->ModifyFlags(kv::XWin::kVisible, 0);
  }
  box->ApplyLayout(box->GetAlign());
  box->onGUICreate();
  // Calls DoModal directly: the loop above has already established that the ending buttons exist.
  const int32_t result = box->DoModal();
  box->Destroy();
  return result;
}

int32_t ShowSimpleInputDialog(const kv::kvString& description, kv::kvString& value) {
  if (NobodyToAnswer()) return kv::XDialog::kResultCancel;
  auto* dialog = new XInputDlg(kv::XWinMain::GetRoot(), kv::kvString(kSimpleInputDialog), description, value);
  const int32_t result = Run(*dialog, "ShowSimpleInputDialog");
  // The caller's value changes only on OK; any other result leaves it as it was.
  if (result == kv::XDialog::kResultOk && dialog->GetEdit() != nullptr) value = dialog->GetEdit()->GetText();
  dialog->Destroy();
  return result;
}

int32_t ShowLoadFileDialog(const std::vector<kv::kvString>& names, kv::kvString& chosen) {
  if (NobodyToAnswer()) return kv::XDialog::kResultCancel;
  auto* dialog = new kv::XDialog(nullptr, kv::kvString(kLoadDialog), kv::kvString(u"Load file"));
  auto* list = Required<kv::XListBox>(*dialog, kFileList);
  if (list != nullptr) {
    FillList(*list, names);
    // Preselects the first name so that OK works at once; an empty list has no row to select.
    if (!names.empty()) list->SetSelected(0, false);
  }
  const int32_t result = Run(*dialog, "ShowLoadFileDialog");
  // The text comes from the list, so it is copied into the result before Destroy.
  const char16_t* selected = list != nullptr ? list->GetSelectedText() : nullptr;
  const bool picked = result == kv::XDialog::kResultOk && selected != nullptr;
  if (picked) chosen = kv::kvString(selected);
  dialog->Destroy();
  // OK without a selection counts as Cancel, so a caller that gets OK can rely on the chosen name
  // being set.
  return picked ? kv::XDialog::kResultOk : kv::XDialog::kResultCancel;
}

int32_t ShowLoadFileDialog(const kv::kvString& folder, const kv::kvString& extension, kv::kvString& chosen) {
  kv::kvString name;
  if (ShowLoadFileDialog(ListFileNames(folder, extension), name) != kv::XDialog::kResultOk) {
    return kv::XDialog::kResultCancel;
  }
  // Folder "a/b/", name "x" and extension "dis" give "a/b/x.dis".
  chosen = kv::kvString::Format(u"%s/%s.%s", WithoutTrailingSeparator(folder).c_str(), name.c_str(), extension.c_str());
  return kv::XDialog::kResultOk;
}

int32_t ShowSaveFileDialog(kv::kvString& chosen, const kv::kvString& folder, const kv::kvString& extension) {
  if (NobodyToAnswer()) return kv::XDialog::kResultCancel;
  auto* dialog = new XDlgSaveDisposition(nullptr, kv::kvString(kSaveDialog), kv::kvString(u"Save File"));
  if (auto* list = Required<kv::XListBox>(*dialog, kFileList)) FillList(*list, ListFileNames(folder, extension));
  const int32_t result = Run(*dialog, "ShowSaveFileDialog");
  kv::kvString typed;
  // Read before Destroy; if the field is missing, the name stays empty.
  if (auto* name = Required<kv::XEdit>(*dialog, u"edFileName")) typed = name->GetText();
  dialog->Destroy();
  if (result != kv::XDialog::kResultOk) return result;
  // An empty name skips this check and the suffix below: the result is then OK with an empty
  // chosen name, which the caller has to test for.
  if (!typed.empty() && !IsPlainFileName(typed)) {
    // The caller writes "<folder><name>": a path here would write outside the folder.
    kv::kvLog::Error(u"ShowSaveFileDialog: \"%s\" is no file name inside \"%s\"", typed.c_str(), folder.c_str());
    return kv::XDialog::kResultCancel;
  }
  const kv::kvString suffix = u"." + extension;
  // For extension "dis" the suffix has 4 characters: "a.dis" is compared from position 1 and kept,
  // while "a" becomes "a.dis". Testing the size first also keeps the unsigned subtraction from
  // wrapping on short names.
  const bool hasSuffix = typed.size() > suffix.size() && typed.compare(typed.size() - suffix.size(), suffix.size(), suffix) == 0;
  if (!typed.empty() && !hasSuffix) typed += suffix;
  chosen = typed;
  return result;
}

std::vector<kv::kvString> ListFileNames(const kv::kvString& folder, const kv::kvString& extension) {
  std::vector<kv::kvString> found;
  kv::kvResourceManager* resources = kv::kvResourceManager::Instance();
  if (resources == nullptr) return found;
  resources->Enumerate(WithoutTrailingSeparator(folder), u"*." + extension, &found, false);
  std::vector<kv::kvString> names;
  for (const kv::kvString& path : found) {
    const size_t slash = path.find_last_of(u"/\\");
    kv::kvString name = slash == kv::kvString::npos ? path : kv::kvString(path.substr(slash + 1));
    // Shorter names are skipped because the unsigned subtraction below would wrap. A path
    // "a/b/x.dis" is first cut to "x.dis" and then to "x".
    if (name.size() < 4) continue;
    name.resize(name.size() - 4);
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Looks for presence by name only, so a hidden button counts too.
bool HasEndingButton(kv::XWin& dialog) {
  for (const char16_t* name : {u"btnOk", u"btnCancel", u"btnYes", u"btnNo", u"btnClose"}) {
    if (dialog.FindChildByName(kv::kvString(name), false) != nullptr) return true;
  }
  return false;
}

bool IsPlainFileName(const kv::kvString& name) {
  if (name.empty() || name == u"." || name == u"..") return false;
  // The colon rules out drive forms such as "c:x". "../x" is refused here for its slash, while
  // "a..b" passes, as only the exact names "." and ".." are special.
  return name.find_first_of(u"/\\:") == kv::kvString::npos;
}
