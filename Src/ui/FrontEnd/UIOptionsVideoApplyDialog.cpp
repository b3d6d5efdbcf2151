/*
 * Asks whether to keep a new display mode and falls back to the old one by itself. Run counts the
 * time, while the buttons and Escape can end the dialog earlier. All these ways meet in Finish,
 * which posts the answer and destroys the window, and m_finished lets that happen once.
 */
#include "ui/FrontEnd/UIOptionsVideoApplyDialog.h"

#include <cmath>
#include <string>

#include "app/Localization/Localization.h"
#include "engine/Facade/corvidEng.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XLabel.h"

namespace {

// The count-down text: the language's text with its first "%d" replaced by the seconds. The text
// comes from the language files: it is never used as a format, so that another conversion in it
// reads no argument that is not there.
kv::kvString CountDownText(int32_t seconds) {
  std::u16string text = app::Localize(kv::kvString(u"OPTION_GR_CANCEL_TEXT"));
  // Only the first "%d" is replaced, its two characters giving way to the number; a text without
  // one is shown as it is.
  const size_t at = text.find(u"%d");
  if (at != std::u16string::npos) text.replace(at, 2, kv::kvString::Format(u"%d", seconds));
  return kv::kvString(text);
}

}  // namespace

UIOptionsVideoApplyDialog::UIOptionsVideoApplyDialog(kv::XWin* parent, const VideoRevertData& revert)
    : kv::XWinLua(parent, kv::kvString(kWindowName)), m_revert(revert) {
  m_applyEvent = RegisterEvent(kv::kvString(u"VideoApply"));
  kv::UICreator::Instance().InitUI(this, kv::kvString(kScript), true);
  SetFocus();
}

kv::kvString UIOptionsVideoApplyDialog::GetApplyEventName() const {
  return kv::kvString::Format(u"%s.%s", GetEventerName().c_str(), u"VideoApply");
}

void UIOptionsVideoApplyDialog::onGUICreate() {
  kv::XWinLua::onGUICreate();
  m_text = dynamic_cast<kv::XStaticText*>(FindChildByName(kv::kvString(u"stCancelText"), false));
  // Run tests m_text for null, so without the label the count still ends in a restore, and Escape
  // still works.
  if (m_text == nullptr) {
    kv::kvLog::Error(u"UIInit: control not found - %s", u"stCancelText");
    return;
  }
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  const struct {
    const char16_t* name;
    void (UIOptionsVideoApplyDialog::*method)();
  } buttons[] = {{u"btnOk", &UIOptionsVideoApplyDialog::Keep},
                 {u"btnClose", &UIOptionsVideoApplyDialog::Restore},
                 {u"btnCancel", &UIOptionsVideoApplyDialog::Restore}};
  // A missing button is logged and skipped, and the others are still bound.
  for (const auto& b : buttons) {
    kv::XWin* button = FindChildByName(kv::kvString(b.name), false);
    if (button == nullptr || events == nullptr) {
      kv::kvLog::Error(u"UI control not found - %s", b.name);
      continue;
    }
    events->AddListener(kv::kvString::Format(u"%s.%s", button->GetEventerName().c_str(), u"OnClick"), GetEventerId(),
                        this, b.method, GetEventQueue());
  }
}

bool UIOptionsVideoApplyDialog::Run() {
  // Made at the first frame (or draw), whichever comes first.
  if (!IsCreated()) onGUICreate();
  if (m_finished) return kv::XWinLua::Run();
  // The counter starts at 4: three calls leave 3, 2 and 1 and return, the fourth reaches 0, takes
  // the start time and goes on, so the count begins at the full 15 seconds.
  if (m_framesToWait > 0) {
    if (--m_framesToWait > 0) return kv::XWinLua::Run();
    m_start = corvidEngGetRealTotalTime();
  }
  const float remaining = kSeconds - (corvidEngGetRealTotalTime() - m_start);
  if (remaining < 0.0f) {
    Restore();
    // Finish has already called Destroy, so neither the label nor the base class is touched after
    // it.
    return true;
  }
  // Rounding up shows 15 for 14.2 seconds left and 1 for 0.3.
  if (m_text != nullptr) m_text->SetText(CountDownText(static_cast<int32_t>(std::ceil(remaining))));
  return kv::XWinLua::Run();
}

int32_t UIOptionsVideoApplyDialog::onKeyDown(int32_t key, int32_t modifiers) {
  if (key != kKeyEscape) return kv::XWinLua::onKeyDown(key, modifiers);
  Restore();
  return 1;
}

void UIOptionsVideoApplyDialog::Keep() { Finish(false); }

void UIOptionsVideoApplyDialog::Restore() { Finish(true); }

void UIOptionsVideoApplyDialog::Finish(bool restore) {
  if (m_finished) return;
  // Set before the event is posted, so that a second click, Escape or the end of the count finds
  // the dialog finished and posts nothing more.
  m_finished = true;
  if (kv::kvEventManager* events = kv::kvEventManager::Instance()) {
    // The receiver tells the two answers apart by the payload: the revert data means restore, null
    // means keep.
    if (restore)
      events->PostEvent(m_applyEvent, GetEventerId(), &m_revert, sizeof(m_revert));
    else
      events->PostEvent(m_applyEvent, GetEventerId(), nullptr, 0);
  }
  Destroy();
}
