#pragma once
// The session exchanges of a match start between the host and every player of the staging room,
// each a host job (gs::JobHost, listening from its construction) and a client job (gs::JobClient):
// - "GetSendPlayerInfoSrvc": every player's JobSendRetrieveInfo (the host's own over "local")
//   sends its record {"ProfileID", "UniqueId"}; the host's JobGetSendPlayerInfo keeps the last
//   record of each session and, once every expected player is connected and every session has
//   sent one, sends all records (ascending session order, each with "ClientsNum" = the expected
//   count) to every session; each JobSendRetrieveInfo hands the complete list to the match
//   players list. The host relays a record under the unique id with which it admitted that
//   session, whatever "UniqueId" the record says, so that no player can claim another's id.
// - "SendCombatIDSrvc": the host's JobSendCombatID sends {"CombatID", "isRanked"} (read from the
//   statistics service at its start) once every expected player but the host is connected;
//   each client's JobGetCombatID stores the first non-empty id in its statistics service.
// Each job writes "[%f] <class>: Started", "Done", "Finished(success|fail)" once per run, and the
// receivers "[%f] <class>: onNetSessionReceive" for every message.
// Rules: polled by one thread; the receive handlers run on the jobs' event queue (the transport's
// unless one is given) and only store what the next poll acts on: JobSendRetrieveInfo hands a
// complete list to the match players list in its poll, outside the engine's lock (the logic takes
// the current-game lock before the engine's). Messages from peers are bounded: a record or combat
// id beyond the limits below is dropped or fails the receiver.
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "app/Transport/TransportURI.h"
#include "online/Online/gsSessionJobs.h"
#include "ui/Multiplayer/JobLogLines.h"
#include "ui/Multiplayer/MatchPlayers.h"
#include "zorez/Text/kvDataStorage.h"

namespace prematch {

inline constexpr const char16_t* kPlayerInfoService = u"GetSendPlayerInfoSrvc";
inline constexpr const char16_t* kCombatIdService = u"SendCombatIDSrvc";
// A player record larger than this (bytes of the packet's message) is dropped by the host.
inline constexpr uint32_t kMaxRecordBytes = 4096;
// More records than this fail the receiver (the staging rooms hold far fewer players).
inline constexpr size_t kMaxPlayers = 64;
// A longer combat id is not taken.
inline constexpr size_t kMaxCombatIdLength = 256;

}  // namespace prematch

class JobGetSendPlayerInfo : public gs::JobHost {
 public:
  // eventQueue: the queue that runs the session handlers (-1: the transport's).
  explicit JobGetSendPlayerInfo(int32_t eventQueue = -1);

  void Start() override;
  bool IsFinished() override;
  bool IsFailed() override;
  void OnFinish(bool success) override;
  void OnReceive() override;

 private:
  std::mutex m_recordsLock;
  std::map<uint32_t, kv::kvDataStorage> m_records;  // by session id
  bool m_relayed = false;
  bool m_relayFailed = false;
  JobLogLines m_log{u"JobGetSendPlayerInfo"};
};

class JobSendRetrieveInfo : public gs::JobClient {
 public:
  explicit JobSendRetrieveInfo(const TransportURI& host, int32_t eventQueue = -1);

  void Start() override;
  bool IsFinished() override;
  bool IsFailed() override;
  void OnFinish(bool success) override;
  void OnReceive() override;

 private:
  std::atomic<bool> m_failed{false};
  std::atomic<bool> m_sent{false};
  std::atomic<bool> m_allReceived{false};
  kv::kvDataStorage m_record;
  std::mutex m_receivedLock;
  std::vector<MatchPlayers::Player> m_received;
  bool m_complete = false;  // the list has "ClientsNum" records; handed over at the next poll

  // Gives a complete list to the match players list: all received, or failed outside the
  // multiplayer mode.
  void HandOverPlayers();
  JobLogLines m_log{u"JobSendRetrieveInfo"};
};

class JobSendCombatID : public gs::JobHost {
 public:
  explicit JobSendCombatID(int32_t eventQueue = -1);

  void Start() override;
  bool IsFinished() override;
  bool IsFailed() override;
  void OnFinish(bool success) override;
  // Every expected player but the host itself is connected.
  bool AllClientsConnected() override;

 private:
  kv::kvString m_combatId;
  bool m_ranked = false;
  bool m_started = false;
  bool m_sent = false;
  bool m_sendFailed = false;
  JobLogLines m_log{u"JobSendCombatID"};
};

class JobGetCombatID : public gs::JobClient {
 public:
  explicit JobGetCombatID(const TransportURI& host, int32_t eventQueue = -1);

  void Start() override;
  bool IsFinished() override;
  bool IsFailed() override;
  void OnFinish(bool success) override;
  void OnReceive() override;

 private:
  std::mutex m_lock;
  kv::kvString m_combatId;  // empty until received
  bool m_ranked = false;
  bool m_stored = false;
  JobLogLines m_log{u"JobGetCombatID"};
};
