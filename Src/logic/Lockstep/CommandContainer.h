#pragma once
// The lock-step protocol's two containers: a client's packet body and outgoing list
// (ServerCmdContainer, registered as "ServerCmdContainer") and the server's per-client list and
// packet body (ClientCmdContainer, "ClientCmdContainer").
// Rules: as logic::cmd::CommandContainer.
#include "logic/Core/CommandContainer.h"
#include "logic/Lockstep/ProtocolContext.h"

namespace logic::cmd::protocol {
using ServerCmdContainer = CommandContainer<ServerParam>;
using ClientCmdContainer = CommandContainer<ClientParam>;
}  // namespace logic::cmd::protocol
