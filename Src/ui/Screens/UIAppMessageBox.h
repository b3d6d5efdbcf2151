#pragma once
// The game's one message box, in place of the system's: a modal box drawn by the toolkit inside
// the game window with a message, a caption, the buttons of the style and an icon picture.
// - ShowAppMessageBox: any thread. On the main process's thread the box runs at once in the
//   nested modal loop (frames keep running); any other thread posts it to the main process as an
//   InterprocessCmd_ShowMessageBox and waits on an event of its own for the answer.
// - The shown buttons stand as one row centred in their frame, OK or Yes first, then No, then
//   Cancel; Enter takes the first, Escape Cancel, else No, else a lone OK (kv::XDialog's keys).
// - Style and results are the Windows message box's: the button group (low bits: 1 OK/Cancel,
//   4 Yes/No, anything else OK), the icon group (0xF0: 0x10 stop, 0x20 question, 0x30
//   exclamation, 0x40 information); answers 1 OK, 2 Cancel, 6 Yes, 7 No. A style with bit 1
//   (3, Yes/No/Cancel) shows OK and Cancel: the box has no three-button row.
// - Nobody to answer (no desktop window, no test injecting input, platform/Window/GlWindow.h, and no
//   input script that answers boxes, SetScriptAnswersBoxes):
//   the box logs its text and answers at once with Cancel if it has it, else No, else OK.
// - While the main window exists (InstallAppMessageBoxes) every platform::ShowMessageBox with the
//   buttons OK, OK/Cancel or Yes/No comes here; others, and all before and after, stay the
//   platform's. The scene's tool message box (app::ShowToolMessageBox) is installed then too.
// A box whose screen made none of its buttons could never be ended: it is logged and answered as
// one that nobody can answer.
// Rules: a box that is posted and never run (the main process stopped ticking and deleted its
// queue) releases its caller with 0. The posting thread lets go of the locks the main thread's
// frames take while it waits (app::MainThreadWaitRelease) and takes them back after the answer.
#include <cstdint>

#include "app/Process/hrxInterprocessCmd.h"
#include "platform/System/MessageBox.h"
#include "platform/System/Sync.h"
#include "zorez/Text/kvString.h"
#include "zorez/XWin/XDialog.h"

class XAppMessageBox : public kv::XDialog {
 public:
  // Style bits read.
  static constexpr int32_t kOkCancel = platform::kStyleOkCancel;
  static constexpr int32_t kYesNo = platform::kStyleYesNo;
  static constexpr int32_t kIconMask = platform::kStyleIconMask;
  static constexpr int32_t kIconStop = platform::kStyleIconStop;
  static constexpr int32_t kIconQuestion = platform::kStyleIconQuestion;
  static constexpr int32_t kIconExclamation = platform::kStyleIconExclamation;
  static constexpr int32_t kIconInformation = platform::kStyleIconInformation;

  // Made under the parent without a name; builds the layout of the style's icon at once.
  XAppMessageBox(kv::XWin* parent, const kv::kvString& text, const kv::kvString& caption, int32_t style);
  ~XAppMessageBox() override = default;

  // After the dialog's own creation: the style's buttons, the localised caption and text, the
  // frame grown by what the message label grew, the arrow cursor. A missing control is logged
  // ("UIInit: control not found - %s") and ends the set-up there.
  void onGUICreate() override;

  // The screen function the icon group of the style chooses.
  static const char16_t* LayoutOf(int32_t style);
  // The answer of a box that nobody can answer: Cancel if shown, else No, else OK.
  static int32_t UnansweredResult(int32_t style);

  // Shows the box without a modal loop: the pop-up sound, the background's fade, the frame's
  // pop-up and the focus. Its buttons end it through EndDialog; the owner destroys it.
  void PopUp();

 protected:
  // New text, caption and style; Rebuild shows them.
  void SetContent(const kv::kvString& text, const kv::kvString& caption, int32_t style);
  // Builds the box again from the screen function of its style, with its current content.
  void Rebuild();
  // Stands the shown buttons as one row centred in their parent again, after a derived box hid
  // or showed one.
  void CentreButtons();

 private:
  kv::kvString m_text;
  kv::kvString m_caption;
  int32_t m_style;
  // The space between two buttons of the row, as the screen file placed them.
  int32_t m_buttonGap = 0;
};

// Whether anybody can answer the game's boxes and dialogs: a desktop window or a test injecting
// input (platform::InteractiveInputAvailable), or an input script that said it answers them
// (SetScriptAnswersBoxes). Without anybody they answer themselves at once. Any thread.
bool SomeoneCanAnswerBoxes();
// An input script playing without a desktop window clicks the boxes' buttons itself: boxes show and
// wait for it from then on.
void SetScriptAnswersBoxes(bool answers);

// Shows the box and returns the code of the button pressed (see above). Any thread.
int32_t ShowAppMessageBox(const char16_t* text, const char16_t* caption, int32_t style);

// The box posted from another thread: the main process runs it and signals the event; deleted
// without running, it signals the event with the result 0.
class InterprocessCmd_ShowMessageBox : public hrxInterprocessCmd {
 public:
  // Copies the texts; the event and the result belong to the waiting caller.
  InterprocessCmd_ShowMessageBox(const char16_t* text, const char16_t* caption, int32_t style,
                                 platform::ManualResetEvent* event, int32_t* result);
  ~InterprocessCmd_ShowMessageBox() override;
  // On the main thread: *result = ShowAppMessageBox (text, caption, style), then the event.
  void Run(hrxProcess& target) override;

 private:
  kv::kvString m_text;
  kv::kvString m_caption;
  int32_t m_style;
  platform::ManualResetEvent* m_event;
  int32_t* m_result;
  // Once the event is set the caller may be gone: nothing of it is touched again.
  bool m_signalled = false;
};

// The platform's boxes and the scene's tool box go to the game's boxes from now on; the main
// window installs them when it is made and removes them when it goes. Main thread.
void InstallAppMessageBoxes();
void RemoveAppMessageBoxes();
