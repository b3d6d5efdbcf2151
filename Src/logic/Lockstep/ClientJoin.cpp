/*
 * Opens the client's stream with a bounded number of tries, then walks the join handshake as four
 * blocking exchanges over one reused record. The id from the first answer goes into the second and
 * fourth requests, so "join" has to come first. The first refusal ends the sequence, and Step has
 * then logged why.
 */
#include "logic/Lockstep/ClientJoin.h"

#include "app/Version/AppVersion.h"
#include "logic/Game/CommunicationStream.h"
#include "logic/Lockstep/Handshake.h"
#include "platform/System/Sleep.h"
#include "zorez/Log/kvLog.h"

namespace logic::protocol {

namespace {

// The loading screen reads the status channel; the log file keeps the errors too.
constexpr int32_t kErrorChannels = kv::kLogChannelStatus | kv::kLogChannelFile;

// The exchange of the record's request; logs the refusal when it fails.
bool Step(HandshakeSync& record, CommunicationStream& stream, const char16_t* failure) {
  if (record.Exchange(stream)) return true;
  const kv::kvString reason = record.Get(u"_responce", failure);
  kv::kvLog::ErrorOn(kErrorChannels, u"join to server refused. '%s'", reason.c_str());
  return false;
}

}  // namespace

bool OpenServerStream(CommunicationStream& stream, const char16_t* uri, RetryWait wait) {
  // The break comes before the wait, so attempts 0 to 16 make 17 tries with 16 waits between them:
  // with the real sleep, a dead server costs at least 16 seconds.
  for (int32_t attempt = 0;; ++attempt) {
    if (stream.Open(uri)) return true;
    if (attempt == kConnectRetries) break;
    kv::kvLog::MessageOn(kv::kLogChannelStatus, u"Connecting...");
    if (wait != nullptr) wait(kConnectRetryWaitMs);
    else platform::SleepMilliseconds(kConnectRetryWaitMs);
  }
  kv::kvLog::ErrorOn(kErrorChannels, u"can't connect to '%s'", uri);
  return false;
}

bool JoinServer(CommunicationStream& stream, const kv::kvString& uid, JoinAnswers& answers) {
  HandshakeSync record;
  record.MakeRequest(u"join");
  record.Set(u"client_uid", uid.c_str());
  record.Set(u"game_version", GetAppVersionString().c_str());
  if (!Step(record, stream, u"join failed")) return false;
  answers.clientID = record.GetInt(u"client_id", -1);

  record.MakeRequest(u"get_scenario");
  record.SetInt(u"client_id", answers.clientID);
  if (!Step(record, stream, u"get_scenario failed")) return false;
  // Kept now, because the same record carries the next request and its answer.
  answers.scenario = record;

  record.MakeRequest(u"lobby_info");
  record.Set(u"client_uid", uid.c_str());
  if (!Step(record, stream, u"lobby_info failed")) return false;
  answers.lobby = record;

  // Both answers are stored before the server hears that this client is ready. A false return may
  // leave them partly filled.
  record.MakeRequest(u"client_ready");
  record.SetInt(u"client_id", answers.clientID);
  return Step(record, stream, u"client_ready failed");
}

}  // namespace logic::protocol
