/*
 * Collects room and player keys as records and sends them to the peer wrapper under the engine's
 * lock; a failed end sends the same keys again with empty values. The nick alone tells the two
 * sorts apart: a record with an empty nick goes out as a room key.
 */
#include "online/Online/gsInetJobs.h"

#include "online/Online/gsEngine.h"
#include "online/Online/gsPeerWrapper.h"

namespace gs {

namespace {

kv::kvString TextOf(const char16_t* text) { return text != nullptr ? kv::kvString(text) : kv::kvString(); }

}  // namespace

void JobInetSetKeys::AddRoomKey(int32_t roomType, const char16_t* key, const char16_t* value) {
  m_keys.push_back({roomType, kv::kvString(), TextOf(key), TextOf(value)});
}

void JobInetSetKeys::AddPlayerKey(int32_t roomType, const char16_t* nick, const char16_t* key,
                                  const char16_t* value) {
  m_keys.push_back({roomType, TextOf(nick), TextOf(key), TextOf(value)});
}

void JobInetSetKeys::Publish(bool clear) {
  Engine* engine = Engine::Instance();
  // Nothing is reported from here; IsFailed makes the same two lookups at the poll and turns a
  // missing engine or wrapper into a failure.
  if (engine == nullptr) return;
  LocableGuard hold(*engine);
  PeerWrapper* peer = engine->FindPeerWrapper();
  if (peer == nullptr) return;
  for (const KeyRecord& record : m_keys) {
    const kv::kvString value = clear ? kv::kvString() : record.value;
    if (record.nick.empty()) {
      peer->SetRoomKey(record.roomType, record.key.c_str(), value.c_str());
    } else {
      peer->SetKey(record.roomType, record.nick.c_str(), record.key.c_str(), value.c_str());
    }
  }
}

bool JobInetSetKeys::IsFailed() {
  Engine* engine = Engine::Instance();
  if (engine == nullptr) return true;
  LocableGuard hold(*engine);
  PeerWrapper* peer = engine->FindPeerWrapper();
  return peer == nullptr || peer->HasError();
}

void JobInetSetKeys::OnFinish(bool success) {
  if (success) return;
  // The clearing pass reads room types, nicks and keys from the records, so it has to run before
  // they are dropped.
  Publish(true);
  m_keys.clear();
}

}  // namespace gs
