#include "ui/Screens/UIAppMessageBox.h"

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include "app/Hooks/AppHooks.h"
#include "app/Localization/Localization.h"
#include "app/Main/MainProcess.h"
#include "app/Process/CombatAlerts.h"
#include "app/Process/FixedFrameTurns.h"
#include "engine/Facade/corvidEng.h"
#include "platform/System/MessageBox.h"
#include "platform/System/Thread.h"
#include "platform/Window/GlWindow.h"
#include "ui/Screens/UIAppMain.h"
#include "ui/Screens/UIDialogs.h"
#include "ui/Screens/UISlider.h"
#include "zorez/Log/kvLog.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XSprite.h"
#include "zorez/XWin/kvEffect.h"

namespace {

constexpr const char16_t* kButtons[] = {u"btnOk", u"btnCancel", u"btnYes", u"btnNo"};
// Between two buttons when the screen file gave no two side by side to measure.
constexpr int32_t kDefaultButtonGap = 20;

// The control of the name below the box, of the class wanted; null (and the error record) when
// there is none.
template <class Control>
Control* Required(kv::XWin& box, const char16_t* name) {
  auto* control = dynamic_cast<Control*>(box.FindChildByName(kv::kvString(name), false));
  if (control == nullptr) kv::kvLog::Error(u"UIInit: control not found - %s", name);
  return control;
}

int32_t Width(const kv::XRect& r) { return r.right - r.left; }
int32_t Height(const kv::XRect& r) { return r.bottom - r.top; }

// The narrowest space the screen file left between two of the buttons standing side by side.
int32_t GapBetween(kv::XWin* const (&buttons)[4]) {
  int32_t gap = -1;
  for (const kv::XWin* a : buttons) {
    for (const kv::XWin* b : buttons) {
      const int32_t space = b->GetRect().left - a->GetRect().right;
      if (space >= 0 && (gap < 0 || space < gap)) gap = space;
    }
  }
  return gap >= 0 ? gap : kDefaultButtonGap;
}

// However many buttons show, they stand as one row centred in their parent, `gap` apart. Their
// layout keeps the places, so a later layout pass keeps them too.
void CentreRow(const std::vector<kv::XWinLua*>& row, int32_t gap) {
  if (row.empty() || row.front()->GetParent() == nullptr) return;
  int64_t total = int64_t{gap} * static_cast<int64_t>(row.size() - 1);
  for (const kv::XWinLua* button : row) total += Width(button->GetRect());
  const kv::XRect parent = row.front()->GetParent()->GetClientRect();
  int64_t left = (int64_t{Width(parent)} - total) / 2;
  for (kv::XWinLua* button : row) {
    button->InitValue("left", kv::variant::FromInt(static_cast<int32_t>(left)));
    button->ApplyLayout(button->GetAlign());
    left += Width(button->GetRect()) + gap;
  }
}

bool OnMainThread() {
  app::MainProcess* process = app::MainProcess::Instance();
  return process != nullptr && process->GetThreadId() == platform::CurrentThreadId();
}

// The box that nobody can answer: recorded as the platform records its boxes (the texts as given),
// answered at once.
int32_t Unanswered(const char16_t* text, const char16_t* caption, int32_t style) {
  // The record is what the player reads on the terminal: the keys are localised as the box would.
  const kv::kvString shownText = app::LocalizeIfKey(kv::kvString(text != nullptr ? text : u""));
  const kv::kvString shownCaption = app::LocalizeIfKey(kv::kvString(caption != nullptr ? caption : u""));
  platform::RecordMessageBox(shownText, shownCaption, platform::MessageBoxIconOfStyle(style));
  return XAppMessageBox::UnansweredResult(style);
}

int32_t ShowOnMainThread(const char16_t* text, const char16_t* caption, int32_t style) {
  kv::XWin* parent = UIAppMain::Get();
  if (parent == nullptr) return Unanswered(text, caption, style);
  auto* box = new XAppMessageBox(parent, kv::kvString(text), kv::kvString(caption), style);
  box->PopUp();
  // A box without a single button (its screen file missing or broken) could never be ended.
  if (!HasEndingButton(*box)) {
    box->Destroy();
    kv::kvLog::Error(u"ShowAppMessageBox: the box has no button to end it");
    return Unanswered(text, caption, style);
  }
  const int32_t result = box->DoModal();
  box->Destroy();
  return result;
}

// The style bits of a platform box, or nothing for a button set the game's box has no row for.
std::optional<int32_t> StyleOf(platform::MessageBoxIcon icon, platform::MessageBoxButtons buttons) {
  int32_t style = 0;
  switch (buttons) {
    case platform::MessageBoxButtons::Ok: break;
    case platform::MessageBoxButtons::OkCancel: style = XAppMessageBox::kOkCancel; break;
    case platform::MessageBoxButtons::YesNo: style = XAppMessageBox::kYesNo; break;
    case platform::MessageBoxButtons::RetryCancel:
    case platform::MessageBoxButtons::AbortRetryIgnore: return std::nullopt;
  }
  switch (icon) {
    case platform::MessageBoxIcon::None: break;
    case platform::MessageBoxIcon::Error: style |= XAppMessageBox::kIconStop; break;
    case platform::MessageBoxIcon::Question: style |= XAppMessageBox::kIconQuestion; break;
    case platform::MessageBoxIcon::Warning: style |= XAppMessageBox::kIconExclamation; break;
    case platform::MessageBoxIcon::Information: style |= XAppMessageBox::kIconInformation; break;
  }
  return style;
}

std::optional<platform::MessageBoxResult> ShowPlatformBox(std::u16string_view text, std::u16string_view caption,
                                                          platform::MessageBoxIcon icon,
                                                          platform::MessageBoxButtons buttons) {
  const std::optional<int32_t> style = StyleOf(icon, buttons);
  if (!style) return std::nullopt;
  int32_t code = ShowAppMessageBox(kv::kvString(text).c_str(), kv::kvString(caption).c_str(), *style);
  // A box released unanswered (0) counts as the answer nobody gave.
  if (code == 0) code = XAppMessageBox::UnansweredResult(*style);
  switch (code) {
    case kv::XDialog::kResultCancel: return platform::MessageBoxResult::Cancel;
    case kv::XDialog::kResultYes: return platform::MessageBoxResult::Yes;
    case kv::XDialog::kResultNo: return platform::MessageBoxResult::No;
    default: return platform::MessageBoxResult::Ok;
  }
}

}  // namespace

// ---- The box ----

XAppMessageBox::XAppMessageBox(kv::XWin* parent, const kv::kvString& text, const kv::kvString& caption, int32_t style)
    : kv::XDialog(parent, kv::kvString(), kv::kvString()), m_text(text), m_caption(caption), m_style(style) {
  ResetContent();
  kv::UICreator::Instance().InitUI(this, kv::kvString(LayoutOf(style)));
}

const char16_t* XAppMessageBox::LayoutOf(int32_t style) {
  switch (style & kIconMask) {
    case kIconExclamation: return u"data/GUI/Common/main_ui.lua:AppMessageBox_IconExclamation";
    case kIconInformation: return u"data/GUI/Common/main_ui.lua:AppMessageBox_IconInformation";
    case kIconQuestion: return u"data/GUI/Common/main_ui.lua:AppMessageBox_IconQuestion";
    case kIconStop: return u"data/GUI/Common/main_ui.lua:AppMessageBox_IconStop";
    default: return u"data/GUI/Common/main_ui.lua:AppMessageBox_IconNone";
  }
}

int32_t XAppMessageBox::UnansweredResult(int32_t style) {
  if ((style & kOkCancel) != 0) return kResultCancel;
  if ((style & kYesNo) != 0) return kResultNo;
  return kResultOk;
}

void XAppMessageBox::onGUICreate() {
  kv::XDialog::onGUICreate();
  kv::XWin* buttons[4] = {};
  for (size_t i = 0; i < 4; ++i) {
    buttons[i] = Required<kv::XWin>(*this, kButtons[i]);
    if (buttons[i] == nullptr) return;
  }
  // Measured as the screen file placed them, before any is moved.
  m_buttonGap = GapBetween(buttons);
  for (kv::XWin* button : buttons) button->ModifyFlags(0, kVisible);
  // OK and Cancel win over Yes and No: the style 3 (Yes/No/Cancel) shows OK and Cancel.
  if ((m_style & kOkCancel) != 0) {
    buttons[1]->ModifyFlags(kVisible, 0);
    buttons[0]->ModifyFlags(kVisible, 0);
  } else if ((m_style & kYesNo) != 0) {
    buttons[2]->ModifyFlags(kVisible, 0);
    buttons[3]->ModifyFlags(kVisible, 0);
  } else {
    buttons[0]->ModifyFlags(kVisible, 0);
  }

  auto* caption = Required<kv::XLabel>(*this, u"txtDlgCaption");
  if (caption == nullptr) return;
  caption->SetText(app::LocalizeIfKey(m_caption));
  auto* message = Required<kv::XLabel>(*this, u"txtMessage");
  if (message == nullptr) return;
  const kv::XRect before = message->GetRect();
  message->SetText(app::LocalizeIfKey(m_text));
  const kv::XRect after = message->GetRect();

  auto* frame = Required<kv::XSprite>(*this, u"window");
  if (frame == nullptr) return;
  // A shorter text leaves the frame as the screen file made it.
  const int32_t wider = Width(after) - Width(before);
  const int32_t taller = Height(after) - Height(before);
  const kv::XRect& rect = frame->GetRect();
  frame->SetSize(Width(rect) + (wider > 0 ? wider : 0), Height(rect) + (taller > 0 ? taller : 0));

  kv::XDialog::onGUICreate();
  ApplyLayout(GetAlign());
  CentreButtons();
  SetCursorIdRecursive(0);
}

void XAppMessageBox::CentreButtons() { CentreRow(ShownStandardButtons(), m_buttonGap); }

void XAppMessageBox::PopUp() {
  if (corvidEngIsCreated()) corvidEngShowCursor();
  AppPlayGuiSound(u"sys_pop_up");
  // The screen behind fades in and out under the box while it waits; the frame pops up.
  if (kv::XWin* background = FindChildByName(kv::kvString(u"background"), false)) {
    auto* effect = new kv::kvEffect();
    effect->Parse(kv::kvString(u"alpha_begin: 0; alpha_end:1; duration:0.8; endless:1"));
    effect->Start();
    background->SetEffect(effect);
  }
  if (auto* frame = Required<kv::XSprite>(*this, u"window")) new UIPopuper(frame);
  SetFocus();
}

void XAppMessageBox::SetContent(const kv::kvString& text, const kv::kvString& caption, int32_t style) {
  m_text = text;
  m_caption = caption;
  m_style = style;
}

void XAppMessageBox::Rebuild() {
  ResetContent();
  kv::UICreator::Instance().InitUI(this, kv::kvString(LayoutOf(m_style)));
}

// ---- Showing ----

namespace {
std::atomic<bool> g_scriptAnswers{false};
}  // namespace

bool SomeoneCanAnswerBoxes() { return g_scriptAnswers.load() || platform::InteractiveInputAvailable(); }

void SetScriptAnswersBoxes(bool answers) { g_scriptAnswers.store(answers); }

int32_t ShowAppMessageBox(const char16_t* text, const char16_t* caption, int32_t style) {
  if (!SomeoneCanAnswerBoxes()) return Unanswered(text, caption, style);
  if (OnMainThread()) return ShowOnMainThread(text, caption, style);
  app::MainProcess* process = app::MainProcess::Instance();
  if (process == nullptr) return Unanswered(text, caption, style);
  platform::ManualResetEvent answered;
  int32_t result = 0;
  process->PostCommand(std::make_unique<InterprocessCmd_ShowMessageBox>(text, caption, style, &answered, &result));
  app::FixedFrameTurns::AwaitMainThread(answered);
  return result;
}

InterprocessCmd_ShowMessageBox::InterprocessCmd_ShowMessageBox(const char16_t* text, const char16_t* caption,
                                                               int32_t style, platform::ManualResetEvent* event,
                                                               int32_t* result)
    : m_text(text), m_caption(caption), m_style(style), m_event(event), m_result(result) {}

InterprocessCmd_ShowMessageBox::~InterprocessCmd_ShowMessageBox() {
  // Never run: the caller would wait for ever.
  if (m_signalled || m_event == nullptr) return;
  if (m_result != nullptr) *m_result = 0;
  m_event->Set();
}

void InterprocessCmd_ShowMessageBox::Run(hrxProcess& /*target*/) {
  const int32_t result = ShowAppMessageBox(m_text.c_str(), m_caption.c_str(), m_style);
  if (m_result != nullptr) *m_result = result;
  m_signalled = true;
  if (m_event != nullptr) m_event->Set();
}

void InstallAppMessageBoxes() {
  platform::SetMessageBoxHandler(&ShowPlatformBox);
  app::SetToolMessageBox(&ShowToolMessageBox);
}

void RemoveAppMessageBoxes() {
  platform::SetMessageBoxHandler(nullptr);
  app::SetToolMessageBox(nullptr);
}
