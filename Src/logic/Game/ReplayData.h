#pragma once
// The records of a replay in memory: logic::ReplayData (one opaque record of a channel at a game
// time), logic::ChannelInfo (a channel's records by time), logic::ReplayInfo (one replay: its
// channel table and the file it is read from or written to), ReplayCursor (a read window over a
// channel) and logic::ReplayListenerBase (sees each record as it is written).
// Rules: no lock of their own; logic::ReplayManager guards them with the replay lock.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "zorez/Archive/Archive.h"
#include "zorez/Factory/TypeName.h"
#include "zorez/Stream/kvFileStream_FS.h"

namespace logic {

// One record: the bytes of one archived object, tagged with its channel and game time.
class ReplayData {
 public:
  static constexpr const char* kTypeName = "class logic::ReplayData";

  // Channel, time (4-byte integers), then the bytes as one bare counted block, all unnamed.
  // Loading also reads the named form of earlier recordings, and reads the count through the
  // archive's checked read, so a count beyond the bytes left fails the pass.
  void Serialize(kv::Archive& ar);
  int32_t Size() const { return static_cast<int32_t>(data.size()); }

  int32_t channel = -1;
  int32_t time = -1;
  std::vector<uint8_t> data;
};

// The version text of a replay file as a value class holding the narrow string (the record the
// standard string class writes of itself).
struct VersionRecord {
  static constexpr const char* kTypeName = kv::TypeNameOf<std::string>();
  void Serialize(kv::Archive& ar) { ar.Unnamed(text); }
  std::string text;
};

// A channel's records ordered by ascending time; equal times keep their insertion order.
struct ChannelInfo {
  int32_t channel = -1;
  std::multimap<int32_t, std::unique_ptr<ReplayData>> records;
};

// One replay: the playback replay (flag: loaded) or the recording replay (flag: recording).
struct ReplayInfo {
  // Not loaded (not recording), file closed, every channel with its records deleted.
  void Clear();
  // The channel's records, or null when the replay has no such channel.
  ChannelInfo* FindChannel(int32_t channel) const;

  bool flag = false;
  int32_t folder = 0;
  std::u16string name;
  kv::kvFileStream_FS file;
  // Entry n is channel n (null when absent).
  std::vector<std::unique_ptr<ChannelInfo>> channels;
  // Playback: whether its end has been reported.
  bool endReported = false;
};

// A read position over one channel of the playback replay, owned by the caller.
struct ReplayCursor {
  bool open = false;
  int32_t channel = -1;
  int32_t start = -1;
  int32_t end = -1;
  int32_t last = -1;
  std::multimap<int32_t, std::unique_ptr<ReplayData>>::const_iterator position;
};

// Sees the records of one channel as they are written (on the recording thread, under the replay
// lock: a listener must not wait for another thread that waits for that lock).
class ReplayListenerBase {
 public:
  virtual ~ReplayListenerBase() = default;
  // Whether the listener accepts the channel.
  virtual bool OnAttach(int32_t channel) = 0;
  virtual void OnDetach() = 0;
  // A record just written on the listener's channel.
  virtual void OnRecord(const ReplayData& record) = 0;
};

}  // namespace logic
