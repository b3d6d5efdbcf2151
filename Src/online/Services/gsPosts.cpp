/*
 * Wraps two actions as commands and hands them to the process whose thread must carry them out.
 * Each post function builds the command, passes its ownership to the target process and returns;
 * Run does the work later. When the target process does not exist, the box is recorded at once and
 * the game command is dropped.
 */
#include "online/Services/gsPosts.h"

#include <memory>

#include "app/Localization/Localization.h"
#include "app/Main/MainProcess.h"
#include "logic/Game/LGameBase.h"
#include "logic/Game/MainProcess.h"
#include "platform/System/MessageBox.h"

namespace {

kv::kvString Copy(const char16_t* text) { return kv::kvString(text != nullptr ? text : u""); }

}  // namespace

// The command runs after the caller has returned, so it keeps its own strings instead of the
// caller's pointers.
InterprocessCmd_PostMessageBox::InterprocessCmd_PostMessageBox(const char16_t* text, const char16_t* caption,
                                                               int32_t style)
    : m_text(Copy(text)), m_caption(Copy(caption)), m_style(style) {}

void InterprocessCmd_PostMessageBox::Run(hrxProcess& /*target*/) {
  // Keys are localised here, when the box is shown, and not when it was posted.
  platform::ShowMessageBox(app::LocalizeIfKey(m_text), app::LocalizeIfKey(m_caption),
                           platform::MessageBoxIconOfStyle(m_style), platform::MessageBoxButtonsOfStyle(m_style));
}

void InterprocessCmd_DestroyCurrentGame::Run(hrxProcess& /*target*/) {
  // Taken before the lookup and held through Destroy, so the pointer is fetched and used under one
  // lock.
  logic::CurrentGameLock hold;
  if (logic::LGameBase* game = logic::GetCurrentGame()) game->Destroy();
}

void PostInterprocessMessage(const char16_t* text, const char16_t* caption, int32_t style) {
  if (app::MainProcess* process = app::MainProcess::Instance()) {
    process->PostCommand(std::make_unique<InterprocessCmd_PostMessageBox>(text, caption, style));
    return;
  }
  // Nobody will run the box: keep its texts where a headless box goes.
  platform::RecordMessageBox(app::LocalizeIfKey(Copy(text)), app::LocalizeIfKey(Copy(caption)), platform::MessageBoxIconOfStyle(style));
}

void PostDestroyCurrentGame() {
  if (logic::MainProcess* process = logic::MainProcess::Instance()) {
    process->PostCommand(std::make_unique<InterprocessCmd_DestroyCurrentGame>());
  }
}
