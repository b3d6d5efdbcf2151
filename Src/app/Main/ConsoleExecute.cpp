/*
 * Carries a typed line to the main process as a command; Post queues it, and Run records and
 * executes it.
 */
#include "app/Main/ConsoleExecute.h"

#include "app/Main/ConsoleHistory.h"
#include "app/Process/hrxApplication.h"
#include "zorez/Console/kvConsole.h"

void InterprocessCmd_ConsoleExecute::Run(hrxProcess& /*target*/) {
  // An empty m_record, the default, leaves the history unchanged.
  app::ConsoleHistory::Record(m_record);
  kv::kvConsole::getInstance()->ExecuteInteractive(m_text);
}

void InterprocessCmd_ConsoleExecute::Post(kv::kvString text, kv::kvString record) {
  auto command = std::make_unique<InterprocessCmd_ConsoleExecute>(std::move(text), std::move(record));
  if (hrxApplication* application = hrxApplication::GetInstance()) {
    application->PostCommand(std::move(command));
    return;
  }
  // The command still owns its strings here, since the branch that moves it away returns.
  app::ConsoleHistory::Record(command->m_record);
  kv::kvConsole::getInstance()->ExecuteInteractive(command->GetText());
}
