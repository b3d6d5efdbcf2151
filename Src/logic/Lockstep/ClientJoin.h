#pragma once
// The game client's side of the join handshake: opening the stream to the server, with retries,
// and the four requests in order ("join", "get_scenario", "lobby_info", "client_ready"). What the
// client makes of the answers is its own business; these only fetch them.
// Rules: the thread that processes the stream's events; each call blocks until it is done.
#include <cstdint>

#include "zorez/Text/kvDataStorage.h"
#include "zorez/Text/kvString.h"

namespace logic {
class CommunicationStream;
}

namespace logic::protocol {

// Connection attempts after the first one, and the wait before each.
inline constexpr int32_t kConnectRetries = 16;
inline constexpr uint32_t kConnectRetryWaitMs = 1000;

// Waits the given milliseconds between connection attempts (tests pass one that does not wait).
using RetryWait = void (*)(uint32_t ms);

// Opens the stream to the URI, retrying kConnectRetries times, kConnectRetryWaitMs apart, with
// "Connecting..." logged before each retry; after the last failure logs "can't connect to '%s'".
// A null wait sleeps for real.
bool OpenServerStream(CommunicationStream& stream, const char16_t* uri, RetryWait wait = nullptr);

// The answers the client keeps.
struct JoinAnswers {
  int32_t clientID = -1;
  kv::kvDataStorage scenario;  // the "get_scenario" answer
  kv::kvDataStorage lobby;     // the "lobby_info" answer
};

// Runs the four requests over the open stream with the client's uid and this application's
// version text. At the first failed step logs "join to server refused. '%s'" with the answer's
// reason, or "<step> failed" when it gives none, and returns false.
bool JoinServer(CommunicationStream& stream, const kv::kvString& uid, JoinAnswers& answers);

}  // namespace logic::protocol
