/*
 * Registers the lobby's containers and commands, then the statistics record types, with the
 * command factory by filling a constant table of results while the program's static data is set
 * up. RegisterOnlineClasses reads that table once, keeps the verdict and gives the same answer on
 * later calls. The army codes are a separate small lookup, whose two functions convert between
 * index and code by position in one array.
 */
#include "online/Online/gsOnlineRegistrations.h"

#include "logic/Core/Command.h"
#include "online/Online/gsLobbyProtocol.h"
#include "online/Statistics/gsStatData.h"
#include "zorez/Factory/PatternFactory.h"

namespace gs {

const char16_t* const ArmyCodes[kArmyCodeCount] = {u"usa", u"ger", u"rus"};

kv::kvString ArmyCodeOf(int32_t index) {
  return index >= 0 && index < kArmyCodeCount ? kv::kvString(ArmyCodes[index]) : kv::kvString(u"unknown");
}

// The comparison is exact, so "usa" gives 0, "rus" gives 2, and "unknown", which ArmyCodeOf
// returns for a bad index, gives -1.
int32_t ArmyIndexOf(const kv::kvString& code) {
  for (int32_t i = 0; i < kArmyCodeCount; ++i) {
    if (code == ArmyCodes[i]) return i;
  }
  return -1;
}

namespace {

// Ties the class T to its name. A changed name also changes the id on the wire, so peers would no
// longer agree on the class.
template <class T>
bool Command(const char* name) {
  return kv::PatternFactory<logic::cmd::CommandBase>::getInstance().Register<T>(name);
}

// In registration order; the class id on the wire is the string id of the name.
const bool kRows[] = {
    Command<LobbyClientContainer>("LobbyClientCmdContainer"),
    Command<LobbyServerContainer>("LobbyServerCmdContainer"),
    Command<cmd::server::RequestSetKey>("RequestSetKey"),
    Command<cmd::server::RequestSetClientKey>("RequestSetClientKey"),
    Command<cmd::server::RequestGetClients>("RequestGetClients"),
    Command<cmd::server::RequestGetKeys>("RequestGetKeys"),
    Command<cmd::server::RequestSendStorage>("RequestSendStorage"),
    Command<cmd::server::RequestKick>("RequestKick"),
    Command<cmd::client::ApplyKey>("ApplyKey"),
    Command<cmd::client::ApplyClientKey>("ApplyClientKey"),
    Command<cmd::client::ApplyClients>("ApplyClients"),
    Command<cmd::client::ApplyClientJoined>("ApplyClientJoined"),
    Command<cmd::client::ApplyStorage>("ApplyStorage"),
    // The statistics record types, after the lobby classes.
    StatData::RegisterStatRecordTypes(),
};

bool AllRegistered() {
  for (bool registered : kRows) {
    if (!registered) return false;
  }
  return true;
}

}  // namespace

// The verdict is worked out on the first call and kept. Call it once main has begun: a call from
// another file's static set-up could come before the rows are filled and would keep that early
// answer.
bool RegisterOnlineClasses() {
  static const bool all = AllRegistered();
  return all;
}

}  // namespace gs
