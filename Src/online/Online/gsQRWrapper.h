#pragma once
// gs::QRWrapper: the query-and-report wrapper through which a copy of the game publishes itself to
// the local network or the master server: the values of its report keys (0 the nickname, 2 the
// hosted-game status name, 5 the local player's unique id, ...). The report itself goes out with
// online play; until then the wrapper keeps the values and whether the report changed.
// Rules: any thread, under the wrapper's lock (taken by each call); made and owned by gs::Engine.
#include <cstdint>
#include <map>

#include "app/Process/gsLocable.h"
#include "zorez/Text/kvString.h"

namespace gs {

class QRWrapper : public Locable {
 public:
  // The key that carries the unique id: stored without marking the report changed.
  static constexpr int32_t kUniqueIdKey = 5;

  // Gives the kit the game's own keys (the first wrapper of the process does).
  QRWrapper();
  virtual ~QRWrapper() = default;

  // The report's per-tick work (none while the report is not started).
  virtual void Think() {}
  // A query datagram for the wrapper's kit reporter: false (not handled) while no reporter runs,
  // which is so until the report is started.
  virtual bool ParseQueryPacket(const uint8_t* bytes, int32_t length, uint32_t ip, uint16_t port);

  // Stores the value under the key index and marks the report changed (not for key 5).
  virtual void SetKey(int32_t key, const kv::kvString& value);
  // The stored value, empty for a key never set.
  kv::kvString GetKey(int32_t key);
  bool IsChanged();
  void ClearChanged();

 private:
  std::map<int32_t, kv::kvString> m_keys;
  bool m_changed = false;
};

}  // namespace gs
