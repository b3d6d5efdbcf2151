#include "online/Services/gsPosts.h"

#include <memory>

#include "app/Localization/Localization.h"
#include "app/Main/MainProcess.h"
#include "logic/Game/LGameBase.h"
#include "logic/Game/MainProcess.h"
#include "platform/System/MessageBox.h"

namespace {

kv::kvString Copy(const char16_t* text) { return kv::kvString(text != nullptr ? text : u""); }

// The platform box of a message box style: the icon group (0xF0) and the buttons (low bits: 4
// Yes/No, 1 or 3 OK/Cancel, anything else OK).
platform::MessageBoxIcon IconOf(int32_t style) {
  switch (style & 0xF0) {
    case 0x10: return platform::MessageBoxIcon::Error;
    case 0x20: return platform::MessageBoxIcon::Question;
    case 0x30: return platform::MessageBoxIcon::Warning;
    case 0x40: return platform::MessageBoxIcon::Information;
    default: return platform::MessageBoxIcon::None;
  }
}

platform::MessageBoxButtons ButtonsOf(int32_t style) {
  if ((style & 0x4) != 0) return platform::MessageBoxButtons::YesNo;
  if ((style & 0x3) != 0) return platform::MessageBoxButtons::OkCancel;
  return platform::MessageBoxButtons::Ok;
}

}  // namespace

InterprocessCmd_PostMessageBox::InterprocessCmd_PostMessageBox(const char16_t* text, const char16_t* caption,
                                                               int32_t style)
    : m_text(Copy(text)), m_caption(Copy(caption)), m_style(style) {}

void InterprocessCmd_PostMessageBox::Run(hrxProcess& /*target*/) {
  platform::ShowMessageBox(app::LocalizeIfKey(m_text), app::LocalizeIfKey(m_caption), IconOf(m_style),
                           ButtonsOf(m_style));
}

void InterprocessCmd_DestroyCurrentGame::Run(hrxProcess& /*target*/) {
  logic::CurrentGameLock hold;
  if (logic::LGameBase* game = logic::GetCurrentGame()) game->Destroy();
}

void PostInterprocessMessage(const char16_t* text, const char16_t* caption, int32_t style) {
  if (app::MainProcess* process = app::MainProcess::Instance()) {
    process->PostCommand(std::make_unique<InterprocessCmd_PostMessageBox>(text, caption, style));
    return;
  }
  // Nobody will run the box: keep its texts where a headless box goes.
  platform::RecordMessageBox(app::LocalizeIfKey(Copy(text)), app::LocalizeIfKey(Copy(caption)), IconOf(style));
}

void PostDestroyCurrentGame() {
  if (logic::MainProcess* process = logic::MainProcess::Instance()) {
    process->PostCommand(std::make_unique<InterprocessCmd_DestroyCurrentGame>());
  }
}
