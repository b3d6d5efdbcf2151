#pragma once
// IMBuddyDialog's templates (included by IMBuddyDialog.h).
#include "ui/Messenger/IMControls.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/XWin/XButton.h"

template <class Control>
Control* IMBuddyDialog::FindControl(const char16_t* name) {
  return FindIMControl<Control>(*this, name);
}

template <class Dialog>
void IMBuddyDialog::BindButton(const char16_t* name, void (Dialog::*handler)()) {
  auto* button = dynamic_cast<kv::XButton*>(FindChildByName(kv::kvString(name), false));
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  if (button == nullptr || events == nullptr) {
    kv::kvLog::Error(u"UI control not found - %s", name);
    return;
  }
  events->AddListener(kv::kvString::Format(u"%s.%s", button->GetEventerName().c_str(), u"OnClick"), GetEventerId(),
                      static_cast<Dialog*>(this), handler, GetEventQueue());
}
