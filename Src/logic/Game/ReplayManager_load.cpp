// Loading replays, cursors over the playback replay and the list of replay files.
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "logic/Game/ReplayManager.h"
#include "zorez/Archive/BasicStreamArchive.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Text/kvString.h"

namespace logic {
namespace {

namespace fs = std::filesystem;

// Works byte by byte and changes only A to Z, so the bytes of longer UTF-8 characters pass through
// untouched; two names that differ in the case of a non-ASCII letter stay different.
std::string LowerAscii(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
  return text;
}

// A folder's entries worth loading or listing, in name order: no empty names, nothing hidden.
std::vector<fs::directory_entry> VisibleEntries(const fs::path& folder) {
  std::vector<fs::directory_entry> entries;
  std::error_code ec;
  // The error_code forms keep a missing or unreadable folder from throwing: it gives an empty
  // list, and an error midway ends the list with what was found so far.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.empty() && name[0] != '.') entries.push_back(*it);
  }
  // Directory iteration has no defined order. Sorting fixes the order in which a folder's files
  // load, and with it the order of records that share a channel and a time.
  std::sort(entries.begin(), entries.end(),
            [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path().filename() < b.path().filename(); });
  return entries;
}

}  // namespace

bool ReplayManager::LoadByName(const std::u16string& name) {
  std::lock_guard<std::recursive_mutex> hold(Lock());
  // A loaded replay has to be cleared first; loading over it would mix two battles in one channel
  // table.
  if (m_playback.flag) return false;
  // A name is one file of the replay folder: no separators, nothing hidden, no way out of it.
  if (name.empty() || name[0] == u'.' || name.find_first_of(u"/\\") != std::u16string::npos) {
    kv::kvLog::ErrorOn(kv::kLogChannelFile | kv::kLogChannelConsole,
                       u"logic::ReplayManager::LoadByName: '%s' names no file of the replay folder", name.c_str());
    return false;
  }
  // The console lower-cases the name it is given; the file keeps the case it was saved with.
  const std::string wanted = kv::kvString(name).ToUtf8() + "." + kExtension;
  const std::string folder = Folder();
  std::string path = folder + "/" + wanted;
  std::error_code ec;
  // The exact name wins and the folder is scanned only without it. With "Battle.rep" on disk,
  // "battle" is found by the scan; if several files differ only in case, the first in name order
  // is taken.
  if (!fs::exists(fs::symlink_status(path, ec))) {
    for (const fs::directory_entry& entry : VisibleEntries(folder)) {
      const std::string entryName = entry.path().filename().string();
      if (LowerAscii(entryName) == LowerAscii(wanted)) {
        path = folder + "/" + entryName;
        break;
      }
    }
  }
  // Covers both ways here: without a match the path is still the one first built, and is still
  // missing. A symbolic link passes this test but is refused by Load, which takes only real
  // folders and regular files.
  if (!fs::exists(fs::symlink_status(path, ec))) {
    kv::kvLog::ErrorOn(kv::kLogChannelFile | kv::kLogChannelConsole,
                       u"logic::ReplayManager::LoadByName: the replay file '%s' was not found",
                       kv::kvString::FromUtf8(path).c_str());
    return false;
  }
  if (!Load(m_playback, kv::kvString::FromUtf8(path))) {
    // Records of a folder's earlier files must not mix into the next load.
    m_playback.Clear();
    return false;
  }
  m_playback.name = name;
  // Set only after the whole load succeeded, because cursors, EndTime and ReportEnd take this flag
  // as the sign that there is a replay to read.
  m_playback.flag = true;
  return true;
}

// Adds to whatever the channel table already holds and leaves the loaded flag alone; clearing
// after a failure and setting the flag are the caller's part.
bool ReplayManager::Load(ReplayInfo& replay, const std::u16string& path) {
  std::lock_guard<std::recursive_mutex> hold(Lock());
  const std::string utf8 = kv::kvString(path).ToUtf8();
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(utf8, ec);
  if (ec || !fs::exists(status)) return false;
  if (fs::is_directory(status)) return LoadFolder(replay, utf8);
  if (!fs::is_regular_file(status)) return false;
  return LoadFile(replay, utf8);
}

bool ReplayManager::LoadFolder(ReplayInfo& replay, const std::string& path) {
  replay.folder = 1;
  // The records of all files merge into one table, ordered by time within each channel. The first
  // file that fails ends the load, with the records of the earlier ones still in the table.
  for (const fs::directory_entry& entry : VisibleEntries(path)) {
    const std::string child = path + "/" + entry.path().filename().string();
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(child, ec);
    if (ec) return false;
    // Skipping links also keeps a link that points back to a parent folder from making the
    // recursion endless.
    if (fs::is_symlink(status)) continue;  // links are not followed
    const bool ok = fs::is_directory(status) ? LoadFolder(replay, child) : LoadFile(replay, child);
    if (!ok) return false;
  }
  return true;
}

bool ReplayManager::ReadVersion(kv::kvStream& file) {
  // The version travels either as the string item itself or as a value class holding it (the
  // standard string class's own record): the item's kind stands right behind the header (10
  // bytes) and the root's object-id record (8 bytes).
  constexpr uint32_t kItemKindAt = 18;
  // One byte more than the offset, 19 in all, so that the kind byte at index 18 is the last one
  // read. A shorter file counts as not wrapped and is tried as the bare string.
  uint8_t head[kItemKindAt + 1] = {};
  uint32_t got = 0;
  const bool wrapped = file.Read(head, sizeof head, &got) && got == sizeof head &&
                       head[kItemKindAt] == static_cast<uint8_t>(kv::Chunk::TypeValueClass);
  // The probe has consumed the header that the archive must see, so the stream goes back to its
  // very beginning; the version can therefore only stand at position 0.
  if (!file.Seek(0, kv::kvSeekBegin)) return false;
  Unbind();
  kv::Archive& ar = *m_archive.Get();
  if (wrapped) {
    VersionRecord record;
    return kv::LoadRoot(ar, file, record) && record.text == kFileVersion;
  }
  std::string version;
  return kv::LoadRoot(ar, file, version) && version == kFileVersion;
}

bool ReplayManager::WriteRecords(kv::kvStream& stream,
                                 const std::multimap<int32_t, std::unique_ptr<ReplayData>>& records) {
  std::lock_guard<std::recursive_mutex> hold(Lock());
  Unbind();
  std::string version = kFileVersion;
  bool written = kv::SaveRoot(*m_archive.Get(), stream, version);
  // Records go out by ascending key, equal keys in the order they were inserted, and null entries
  // are passed over. The first failed write stops the loop and is the result.
  for (auto it = records.begin(); written && it != records.end(); ++it) {
    if (it->second) written = kv::SaveRoot(*m_archive.Get(), stream, *it->second);
  }
  Unbind();
  return written;
}

bool ReplayManager::ReadRecords(kv::kvStream& stream, std::vector<ReplayData>& records) {
  std::lock_guard<std::recursive_mutex> hold(Lock());
  Unbind();
  if (!ReadVersion(stream)) {
    Unbind();
    return false;
  }
  kv::Archive& ar = *m_archive.Get();
  auto* streamArchive = dynamic_cast<kv::BasicStreamArchive*>(&ar);
  for (;;) {
    uint64_t left = 0;
    // With no count in the format, zero bytes left is the regular end. Where the archive cannot
    // tell, the failing read below ends the loop instead.
    if (streamArchive != nullptr && streamArchive->BytesLeft(left) && left == 0) break;
    ReplayData record;
    // A damaged record ends the list quietly and the result is still true; LoadFile, by contrast,
    // logs the damage. Records read before it are kept.
    if (!kv::LoadRoot(ar, stream, record)) break;
    records.push_back(std::move(record));
  }
  Unbind();
  return true;
}

bool ReplayManager::LoadFile(ReplayInfo& replay, const std::string& path) {
  constexpr int32_t kReport = kv::kLogChannelFile | kv::kLogChannelConsole;
  kv::Archive& ar = *m_archive.Get();
  const kv::kvString shown = kv::kvString::FromUtf8(path);
  if (!replay.file.OpenUtf8(path, kv::kvOpenRead)) {
    kv::kvLog::ErrorOn(kReport, u"logic::ReplayManager::Load: '%s' cannot be read", shown.c_str());
    return false;
  }
  // A fresh binding: the stream object is reused for every file, its read-ahead must not be.
  Unbind();
  if (!ReadVersion(replay.file)) {
    kv::kvLog::ErrorOn(kReport, u"logic::ReplayManager::Load: '%s' is cut short or is not a replay of version %S",
                       shown.c_str(), kFileVersion);
    replay.file.Close();
    Unbind();
    return false;
  }
  auto* streamArchive = dynamic_cast<kv::BasicStreamArchive*>(&ar);
  int32_t lastTime = 0;  // the time of the last record kept
  // Counts from 1 and includes skipped records, so the number in a message is the record's place
  // in the file after the version.
  for (int32_t index = 1;; ++index) {
    uint64_t left = 0;
    if (streamArchive != nullptr && streamArchive->BytesLeft(left) && left == 0) break;  // the file's end
    auto record = std::make_unique<ReplayData>();
    if (!kv::LoadRoot(ar, replay.file, *record)) {
      // Channel and time come first: a record cut in its bytes still names them.
      if (record->time >= 0 && record->channel >= 0)
        kv::kvLog::ErrorOn(kReport,
                           u"logic::ReplayManager::Load: record %d of '%s' (game time %d, channel %d) is cut short "
                           u"or does not decode; the replay ends at game time %d",
                           index, shown.c_str(), record->time, record->channel, lastTime);
      else
        kv::kvLog::ErrorOn(kReport,
                           u"logic::ReplayManager::Load: record %d of '%s' (after game time %d) is cut short or "
                           u"does not decode; the replay ends at game time %d",
                           index, shown.c_str(), lastTime, lastTime);
      break;
    }
    if (record->channel < 0) {
      kv::kvLog::ErrorOn(kReport,
                         u"logic::ReplayManager::Load: record %d of '%s' (game time %d) names channel %d; the replay "
                         u"ends at game time %d",
                         index, shown.c_str(), record->time, record->channel, lastTime);
      break;
    }
    // Bounds the table: channel 1023 is still accepted and needs 1024 slots, while 1024 is skipped
    // without ending the file.
    if (record->channel > kMaxChannel) {
      kv::kvLog::ErrorOn(kReport,
                         u"logic::ReplayManager::Load: record %d of '%s' (game time %d) names channel %d, beyond %d; "
                         u"it is skipped",
                         index, shown.c_str(), record->time, record->channel, kMaxChannel);
      continue;
    }
    const auto slot = static_cast<size_t>(record->channel);
    // Grows in steps of 16 slots: channel 100 gives (6 + 1) * 16 = 112 slots, channel 200 gives
    // 208. Slots without records stay null, so readers must check them.
    if (slot >= replay.channels.size()) replay.channels.resize((slot / 16 + 1) * 16);
    if (!replay.channels[slot]) {
      replay.channels[slot] = std::make_unique<ChannelInfo>();
      replay.channels[slot]->channel = record->channel;
    }
    const int32_t time = record->time;
    // The maximum, not simply the latest value, since nothing here requires a file's records to be
    // in time order.
    lastTime = std::max(lastTime, time);
    // multimap inserts after the records of an equal time, so write order is kept.
    replay.channels[slot]->records.emplace(time, std::move(record));
  }
  // Reached after damage as well as at the regular end, so a file cut short counts as loaded with
  // the records before the damage.
  replay.file.Close();
  Unbind();
  return true;
}

int32_t ReplayManager::EndTime() const {
  std::lock_guard<std::recursive_mutex> hold(Lock());
  if (!m_playback.flag) return -1;
  int32_t end = -1;
  // Each channel's multimap is sorted by time, so its last key is its latest time. With channel
  // 100 ending at 0 and channel 200 at 5400 the result is 5400; a loaded replay without records
  // gives -1.
  for (const std::unique_ptr<ChannelInfo>& channel : m_playback.channels)
    if (channel && !channel->records.empty()) end = std::max(end, channel->records.rbegin()->first);
  return end;
}

bool ReplayManager::ReportEnd(int32_t gameTime) {
  std::lock_guard<std::recursive_mutex> hold(Lock());
  if (!m_playback.flag || m_playback.endReported) return false;
  const int32_t end = EndTime();
  // A replay without records has the end -1, so any time from 0 on reports it at once; the message
  // then shows 0 instead of -1.
  if (gameTime < end) return false;
  m_playback.endReported = true;
  kv::kvLog::MessageOn(kv::kLogChannelFile | kv::kLogChannelConsole, u"replay ended at game time %d",
                       std::max(end, 0));
  return true;
}

bool ReplayManager::OpenCursor(int32_t channel, int32_t start, int32_t end, ReplayCursor& cursor) {
  std::lock_guard<std::recursive_mutex> hold(Lock());
  if (!m_playback.flag || cursor.open) return false;
  const ChannelInfo* info = m_playback.FindChannel(channel);
  if (info == nullptr) return false;
  // Both ends of the window count. With records at 0, 10, 10 and 25, the window 5 to 20 starts at
  // the first 10, while 11 to 20 finds 25 and fails, leaving the cursor unchanged.
  auto position = info->records.lower_bound(start);
  if (position == info->records.end() || position->first > end) return false;
  cursor.open = true;
  cursor.channel = channel;
  cursor.start = start;
  cursor.end = end;
  cursor.last = position->first;
  cursor.position = position;
  return true;
}

const uint8_t* ReplayManager::ReadNext(ReplayCursor& cursor, int32_t& size) {
  std::lock_guard<std::recursive_mutex> hold(Lock());
  if (!cursor.open) return nullptr;
  const ChannelInfo* info = m_playback.FindChannel(cursor.channel);
  // At the window's end the cursor stays open and further calls give null again, with size left as
  // it was; only CloseCursor lets it be opened anew.
  if (info == nullptr || cursor.position == info->records.end() || cursor.position->first > cursor.end) return nullptr;
  const ReplayData& record = *cursor.position->second;
  cursor.last = record.time;
  // Moves on before returning; the bytes belong to the record in the table, not to the cursor, so
  // the pointer outlives this step.
  ++cursor.position;
  size = record.Size();
  // An empty record is a record too: null would tell the reader that the window has ended, and
  // the records after it would never be read.
  static constexpr uint8_t kNoBytes = 0;
  return record.data.empty() ? &kNoBytes : record.data.data();
}

void ReplayManager::CloseCursor(ReplayCursor& cursor) {
  std::lock_guard<std::recursive_mutex> hold(Lock());
  // Also fine for a cursor that never opened, as when ReadStartParams finds no record. The
  // position is left as it was, which ReadNext never looks at while the cursor is closed.
  cursor.open = false;
  cursor.channel = cursor.start = cursor.end = cursor.last = -1;
}

bool ReplayManager::ListReplays(std::list<std::u16string>& names) {
  std::lock_guard<std::recursive_mutex> hold(Lock());
  bool any = false;
  const std::string suffix = std::string(".") + kExtension;
  for (const fs::directory_entry& entry : VisibleEntries(Folder())) {
    const std::string name = entry.path().filename().string();
    // The extension matches in any ASCII case and needs a name before it: "Duel.REP" is listed as
    // "Duel", its own case kept.
    if (name.size() <= suffix.size() || LowerAscii(name.substr(name.size() - suffix.size())) != suffix) continue;
    names.push_back(kv::kvString::FromUtf8(name.substr(0, name.size() - suffix.size())));
    any = true;
  }
  return any;
}

}  // namespace logic
