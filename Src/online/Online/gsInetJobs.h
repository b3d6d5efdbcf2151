#pragma once
// gs::JobInetSetKeys: publishes room keys and player keys of the peer (chat-room) service. Filled
// before it starts; Start hands every record to the peer wrapper in order (a room key through
// SetRoomKey, a player key through SetKey with its nick) and the job ends at its first poll,
// failed when there is no peer wrapper or it holds an error. Ending with failure sets every
// published key back to the empty value the same way and forgets the records, so a second
// failure notice does nothing; success keeps them. The job does not make the peer wrapper.
// Rules: polled by one thread; every operation takes the engine's lock (the wrapper takes its
// own). Logs nothing.
#include <cstdint>
#include <vector>

#include "online/Online/gsJob.h"
#include "zorez/Text/kvString.h"

namespace gs {

class JobInetSetKeys : public Job {
 public:
  struct KeyRecord {
    int32_t roomType = 0;
    kv::kvString nick;  // empty for a room key
    kv::kvString key;
    kv::kvString value;
  };

  // A null value is stored as the empty text.
  void AddRoomKey(int32_t roomType, const char16_t* key, const char16_t* value);
  void AddPlayerKey(int32_t roomType, const char16_t* nick, const char16_t* key, const char16_t* value);
  const std::vector<KeyRecord>& GetKeys() const { return m_keys; }

  void Start() override { Publish(false); }
  bool IsFinished() override { return true; }
  bool IsFailed() override;
  void OnFinish(bool success) override;

 private:
  // Every record with its value, or with the empty value when clearing.
  void Publish(bool clear);

  std::vector<KeyRecord> m_keys;
};

}  // namespace gs
