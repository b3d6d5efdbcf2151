#pragma once
// logic::ReplayManager ("logic::ReplayManager"): records a battle's start parameters (channel
// 100) and orders (channel 200) to "replay/last_replay.rep", loads a recorded file or folder back
// into memory and hands a channel's records out in closed time windows.
// File layout: every item is one pass of the manager's binary archive (default signature, so each
// starts with "\r\nSL.02\r\n" and a zero byte): first the narrow string "RM_FILE_VERSION:0012",
// then one logic::ReplayData per record in the order written; no count, no end marker. The
// version is written as the bare string item and read in that form or wrapped in a value class.
// Damage is reported, never played silently: a record that is cut short or does not decode ends
// the file's records, a negative channel too, a channel beyond kMaxChannel skips its record; each
// with one error record (log file and console) naming the record's game time and channel.
// Rules: every operation holds the process-wide recursive replay lock for its whole duration;
// paths are relative to the working folder; records returned by ReadNext stay valid until Clear.
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "logic/Game/ReplayData.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"
#include "zorez/Subsystem/Subsystem.h"

namespace logic {

class ReplayManager : public kv::SubsystemImpl<ReplayManager> {
 public:
  static constexpr const char* kTypeName = "logic::ReplayManager";
  static constexpr const char* kFileVersion = "RM_FILE_VERSION:0012";
  static constexpr const char* kFolder = "replay";  // the mount of the replays
  static constexpr const char* kExtension = "rep";
  static constexpr const char16_t* kLastReplay = u"last_replay";
  // Channels in use: the start parameters (one record at time 0) and the orders.
  static constexpr int32_t kChannelParams = 100;
  static constexpr int32_t kChannelOrders = 200;
  // Channels a file may name; a record beyond is skipped.
  static constexpr int32_t kMaxChannel = 1023;

  ReplayManager();
  // The replay folder on disk: the "replay" mount's, in the user's data folder (kv::UserFolderPath);
  // "replay" in the current folder where the program has no such mount.
  static std::string Folder();
  // Detaches every listener (not deleted) and clears both replays.
  ~ReplayManager() override;

  // Prerequisite: the resource manager.
  bool Initialize() override;
  // As Clear.
  bool Shutdown() override { return Clear(); }

  // The process-wide replay lock.
  static std::recursive_mutex& Lock();

  // Starts the recording of a new battle: removes the earlier battle's "replay/last_replay.rep",
  // writes the version to "replay/last_replay.rep.tmp" and records there until Clear renames it
  // into place, so that a file under the name is always one whole recording. An earlier battle
  // that still records is ended first: a new battle's recording always starts its own file. False
  // when "last_replay" is the loaded playback replay or when the file cannot be written (one error
  // record on the log and the console).
  bool StartRecording();
  // Appends one record and tells the channel's listener. Not recording: false, the buffer stays
  // the caller's. Recording: the record takes the bytes; false when the write fails, and then the
  // battle's recording is given up (one error record; Clear removes the partial file).
  bool AppendRecord(int32_t channel, int32_t time, std::vector<uint8_t>&& bytes);
  // Archives the object into a record of the channel at the time; false when not recording.
  template <class T>
  bool RecordObject(int32_t channel, int32_t time, T& object);
  // Stops recording (a whole recording is renamed to "replay/last_replay.rep"; a failed rename is
  // an error record), unloads the playback replay. True.
  bool Clear();

  // Loads "replay/<name>.rep" (the file name matched without regard to case) as the playback
  // replay. False when one is loaded already or the load fails (the playback replay is then empty).
  bool LoadByName(const std::u16string& name);
  // Reads a file or a folder of them (sub-folders too, in name order, links not followed) into
  // the replay's channel table. False for a missing path, a wrong version or an unreadable file;
  // a damaged record or a negative channel ends that file's records and counts as success.
  bool Load(ReplayInfo& replay, const std::u16string& path);

  // Opens the cursor on the first record of the channel not before start; false unless that
  // record exists and is not after end, or when the cursor is open or nothing is loaded.
  bool OpenCursor(int32_t channel, int32_t start, int32_t end, ReplayCursor& cursor);
  // The next record's bytes within the window (end included) and its size (an empty record has
  // bytes of size 0, never null); null at the end.
  const uint8_t* ReadNext(ReplayCursor& cursor, int32_t& size);
  void CloseCursor(ReplayCursor& cursor);
  // Decodes the next record of the cursor into the object; false when there is none or it fails.
  template <class T>
  bool ReadObject(ReplayCursor& cursor, T& object);
  // The playback replay's start parameters (its channel-100 record at game time 0) into params;
  // false when it has none or they do not decode.
  template <class Params>
  bool ReadStartParams(Params& params);

  // Stores the listener under the channel when it accepts it; false for null or a taken channel.
  bool AddListener(ReplayListenerBase* listener, int32_t channel);
  // The channel's listener after its OnDetach (the caller owns it), or null.
  ReplayListenerBase* RemoveListener(int32_t channel);
  // Appends the names of the ".rep" files in "replay", without extension, in name order. True
  // when at least one was appended.
  bool ListReplays(std::list<std::u16string>& names);
  // Writes one record as a top-level item to the stream. The archive's failed flag (0: success).
  int32_t WriteRecordTo(kv::kvStream& stream, ReplayData& record);
  // A replay of its own in the file format (a replay macro): the version, then the records in
  // their order. False when a write fails.
  bool WriteRecords(kv::kvStream& stream, const std::multimap<int32_t, std::unique_ptr<ReplayData>>& records);
  // The records of such a replay in file order, up to the stream's end or the first record that
  // does not read. False (nothing read) unless the stream starts with the version.
  bool ReadRecords(kv::kvStream& stream, std::vector<ReplayData>& records);

  // The latest game time of any record of the playback replay; -1 when none is loaded.
  int32_t EndTime() const;
  // Playback at the game time: once the time has reached the replay's last record, writes
  // "replay ended at game time %d" (log file and console) the first time. False until then.
  bool ReportEnd(int32_t gameTime);

  // The playback replay (tests and the console read its state).
  const ReplayInfo& Playback() const { return m_playback; }
  bool IsRecording() const { return m_recording.flag; }

 private:
  bool LoadFile(ReplayInfo& replay, const std::string& path);
  // The version pass at the start of the file, in either form; true when it names kFileVersion.
  bool ReadVersion(kv::kvStream& file);
  bool LoadFolder(ReplayInfo& replay, const std::string& path);
  // One object into record bytes with the manager's archive; false when archiving fails.
  template <class T>
  bool Encode(T& object, std::vector<uint8_t>& bytes);

  // Binds the archive to m_idle: the next pass on any stream starts afresh, without the
  // read-ahead of a stream that may be gone (a new stream can reuse a freed one's address).
  void Unbind();

  ArchiveHolder m_archive;
  // The stream the archive rests on between passes.
  kv::kvMemStream m_idle;
  ReplayInfo m_playback;
  ReplayInfo m_recording;
  // Closes the recording and renames it into place, or drops it after a failed write. Under the lock.
  void FinishRecording();
  // The recording's writes failed: the temporary file is dropped instead of renamed into place.
  bool m_recordingFailed = false;
  // Listener of channel n at index n (not owned).
  std::vector<ReplayListenerBase*> m_listeners;
};

template <class T>
bool ReplayManager::Encode(T& object, std::vector<uint8_t>& bytes) {
  kv::kvMemStream stream;
  const bool ok = kv::SaveRoot(*m_archive.Get(), stream, object);
  Unbind();
  if (ok) bytes = stream.ToBytes();
  return ok;
}

template <class T>
bool ReplayManager::RecordObject(int32_t channel, int32_t time, T& object) {
  std::lock_guard<std::recursive_mutex> hold(Lock());
  if (!m_recording.flag) return false;
  std::vector<uint8_t> bytes;
  if (!Encode(object, bytes)) return false;
  return AppendRecord(channel, time, std::move(bytes));
}

template <class T>
bool ReplayManager::ReadObject(ReplayCursor& cursor, T& object) {
  std::lock_guard<std::recursive_mutex> hold(Lock());
  int32_t size = 0;
  const uint8_t* bytes = ReadNext(cursor, size);
  if (bytes == nullptr || size <= 0) return false;
  std::vector<uint8_t> copy(bytes, bytes + size);
  kv::kvMemStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
  Unbind();
  const bool ok = kv::LoadRoot(*m_archive.Get(), stream, object);
  Unbind();
  return ok;
}

template <class Params>
bool ReplayManager::ReadStartParams(Params& params) {
  std::lock_guard<std::recursive_mutex> hold(Lock());
  ReplayCursor cursor;
  const bool read = OpenCursor(kChannelParams, 0, 0, cursor) && ReadObject(cursor, params);
  CloseCursor(cursor);
  return read;
}

}  // namespace logic
