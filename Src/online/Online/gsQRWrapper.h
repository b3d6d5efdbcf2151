#pragma once
// gs::QRWrapper: the query-and-report service of the online engine, through which a copy of the
// game makes itself known on the local network: it answers the LAN browsers' queries that reach
// the engine's GT2 socket with its eleven report keys (platform/GameSpy/LanQuery.h, the rows of
// online/Online/gsHostingKeys.h: 0 the nickname, 2 the host status name, 5 the local unique id,
// ...). Rows 1 (the GT2 socket's port), 7 (the title's game name) and 10 (the application's
// version text) are computed at every query; the other rows answer what SetKey stored, "" before.
// Reporting is local only: no master server, no NAT negotiation.
// - Reporting starts at the first SetKey, GetKey or Start that finds the engine's GT2 socket; a
//   start that finds none fails, stores nothing and is tried again by the next call. It lasts
//   until the engine deletes the wrapper.
// - A stored row that changes (row 5 excepted: the unique id alone is no news) makes the next
//   Think send one state-changed report; an equal value changes nothing.
// - The kit's add-error becomes an error box for the player ("MSG_GAMESPY_TXT_" and the kit's
//   message, caption "$MSG_ERROR_CAPTION", style 16); the wrapper's own error stays empty.
// - The title's secret key goes to the kit and nowhere else (never logged).
// Rules:
// - Made and owned by gs::Engine (online/Online/gsEngine.h), which ticks it on the transport
//   thread and hands it the query datagrams of its GT2 socket under the engine's lock.
// - Lock order: the engine's lock, then the wrapper's. SetKey, GetKey and Start take both (in that
//   order), so a caller may hold either the engine's lock or none; the kit's key callbacks run
//   inside Think or ParseQueryPacket and take the wrapper's lock.
#include <cstdint>
#include <map>

#include "app/Process/gsLocable.h"
#include "online/Online/gsBaseService.h"
#include "platform/GameSpy/LanQuery.h"
#include "zorez/Text/kvString.h"

namespace gs {

class Engine;

class QRWrapper : public BaseService, public Locable {
 public:
  // The row of the unique id: stored without marking the report changed.
  static constexpr int32_t kUniqueIdKey = 5;

  // Reports on `engine`'s GT2 socket (none: reporting never starts). Registers the eventer
  // "QRWrapper"; the first wrapper of the process gives the kit the game's own key names.
  explicit QRWrapper(Engine* engine);
  // Shuts the kit's reporting down.
  ~QRWrapper() override;

  // Lets the kit process its work, then sends the state-changed report when a row changed.
  void Think() override;
  // True when reporting runs or started now.
  bool Start();
  bool IsStarted() const { return m_reporter != nullptr; }

  // Stores the value of a row (0..10; others are ignored) once reporting runs.
  virtual void SetKey(int32_t row, const kv::kvString& value);
  // The stored value of the row; "" for a row never written, or when reporting cannot start.
  kv::kvString GetKey(int32_t row);
  // A stored row changed since the last Think.
  bool IsChanged();

  // A query datagram of the GT2 socket: true when it was passed to the kit's reporter (false
  // while reporting has not started).
  bool ParseQueryPacket(const uint8_t* bytes, int32_t length, uint32_t ip, uint16_t port);

  // What a query is answered for a key id: the computed or stored value of its row, "" for an id
  // outside the key table. And the counts answered: 1 player, no teams (the stage's real counts
  // travel in rows 8 and 9).
  kv::kvString AnswerKey(int32_t keyId);
  static int32_t CountOf(platform::gamespy::QrKeyType type);

  // The kit's reporter (null before the start), for its statistics.
  platform::gamespy::QueryReporter* GetReportingHandle() const { return m_reporter; }

 private:
  static void OnServerKey(int32_t keyId, platform::gamespy::QrBuffer* reply, void* context);
  static void OnPlayerKey(int32_t keyId, int32_t index, platform::gamespy::QrBuffer* reply, void* context);
  static void OnKeyList(platform::gamespy::QrKeyType type, platform::gamespy::QrKeyBuffer* keys, void* context);
  static int32_t OnCount(platform::gamespy::QrKeyType type, void* context);
  static void OnAddError(int32_t error, const char* message, void* context);

  Engine* m_engine;
  platform::gamespy::QueryReporter* m_reporter = nullptr;
  // The GT2 socket's port while reporting (row 1).
  uint16_t m_port = 0;
  std::map<int32_t, kv::kvString> m_keys;
  bool m_changed = false;
};

}  // namespace gs
