/*
 * Records the running battle to a temporary file and gives it the last replay's name once the
 * recording ends. StartRecording opens the file and writes the version, AppendRecord adds one
 * archived record at a time and passes it to the channel's listener, and FinishRecording renames
 * or deletes the result. All writing goes through one shared archive, which is bound to a stream
 * for a single write and then parked on an idle one. The replay lock guards that archive, the
 * listener table and both replays.
 */
#include "logic/Game/ReplayManager.h"

#include "platform/System/Files.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Resource/ResourceFiles.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace logic {

ReplayManager::ReplayManager() { m_archive.CreateBinary(0); }

std::string ReplayManager::Folder() { return kv::UserFolderPath(kv::kvString::FromUtf8(kFolder)); }

// Called after each write so that the archive does not stay bound to the recording file, which may
// be closed next, or to a caller's stream, which may go away.
void ReplayManager::Unbind() { kv::Rebind(*m_archive.Get(), m_idle, true); }

// Listeners are told to detach but not deleted, as the table does not own them. Clear then
// finishes a recording that is still open.
ReplayManager::~ReplayManager() {
  std::lock_guard<std::recursive_mutex> hold(Lock());
  for (ReplayListenerBase* listener : m_listeners)
    if (listener != nullptr) listener->OnDetach();
  m_listeners.clear();
  Clear();
}

bool ReplayManager::Initialize() {
  return kv::SubsystemRegistry::Require(this, kv::kvResourceManager::Instance(), "logic::ReplayManager::Initialize",
                                        "kvResourceManager");
}

// One lock for the whole program, created at first use. It has to be recursive: the destructor
// holds it while calling Clear, which takes it again.
std::recursive_mutex& ReplayManager::Lock() {
  static std::recursive_mutex lock;
  return lock;
}

namespace {

std::string LastReplayPath() { return ReplayManager::Folder() + "/last_replay." + ReplayManager::kExtension; }
std::string RecordingPath() { return LastReplayPath() + ".tmp"; }

// One record on the log and the console: the user learns that the battle is not recorded.
void ReportRecordingFailure(const char* method, const std::string& what) {
  kv::kvLog::ErrorOn(kv::kLogChannelFile | kv::kLogChannelConsole, u"%S: %S", method, what.c_str());
}

}  // namespace

bool ReplayManager::StartRecording() {
  std::lock_guard<std::recursive_mutex> hold(Lock());
  constexpr const char* kMethod = "logic::ReplayManager::StartRecording";
  // An earlier battle that still records (its game mode has not stopped yet) ends its recording
  // here: the new battle's records never follow the earlier battle's in one file.
  if (m_recording.flag) {
    kv::kvLog::Message(u"%S: the earlier battle's recording ends; this battle records its own replay", kMethod);
    FinishRecording();
    m_recording.Clear();
  }
  // A replay of the last battle being played back is never overwritten by its own replay.
  if (m_playback.flag && m_playback.name == kLastReplay) return false;
  // Without the folder the program records nothing, on purpose (a game folder without one).
  const std::string folder = Folder();
  if (!platform::DirectoryExists(folder)) {
    kv::kvLog::Message(u"%S: there is no folder '%S'; this battle is not recorded", kMethod, folder.c_str());
    return false;
  }
  // The name holds the last battle: an earlier one's recording must not pass for this one's.
  const std::string last = LastReplayPath();
  if (platform::FileExists(last) && !platform::RemoveFile(last)) {
    ReportRecordingFailure(kMethod, "cannot remove the earlier battle's replay '" + last + "' (" +
                                        platform::LastErrorText() + "); this battle is not recorded");
    return false;
  }
  const std::string path = RecordingPath();
  if (!m_recording.file.OpenUtf8(path, kv::kvOpenWrite | kv::kvOpenCreate)) {
    ReportRecordingFailure(kMethod, "cannot write the replay '" + path + "' (" + platform::LastErrorText() +
                                        "); this battle is not recorded");
    return false;
  }
  std::string version = kFileVersion;
  // The version is the first item of the file, ahead of the records that AppendRecord adds.
  const bool written = kv::SaveRoot(*m_archive.Get(), m_recording.file, version);
  Unbind();
  if (!written) {
    ReportRecordingFailure(kMethod, "cannot write the replay '" + path + "' (" + platform::LastErrorText() +
                                        "); this battle is not recorded");
    m_recording.file.Close();
    platform::RemoveFile(path);
    return false;
  }
  m_recording.name = kLastReplay;
  // Set only after the version is written, so each failed start above leaves the recording off and
  // AppendRecord refuses records.
  m_recording.flag = true;
  m_recordingFailed = false;
  return true;
}

// Takes no lock itself; the callers here hold it. It leaves the flag set, so they follow it with
// m_recording.Clear(). The file is closed first because Windows, for one, may refuse to rename or
// delete a file that is still open.
void ReplayManager::FinishRecording() {
  if (!m_recording.flag) return;
  m_recording.file.Close();
  const std::string path = RecordingPath();
  // A recording with a failed write is incomplete, so it is deleted and never gets the last
  // replay's name.
  if (m_recordingFailed) {
    platform::RemoveFile(path);
  } else if (!platform::RenameFile(path, LastReplayPath())) {
    ReportRecordingFailure("logic::ReplayManager::Clear", "cannot rename the replay '" + path + "' to '" +
                                                              LastReplayPath() + "' (" + platform::LastErrorText() + ")");
    platform::RemoveFile(path);
  }
  m_recordingFailed = false;
}

bool ReplayManager::AppendRecord(int32_t channel, int32_t time, std::vector<uint8_t>&& bytes) {
  std::lock_guard<std::recursive_mutex> hold(Lock());
  if (!m_recording.flag) return false;
  ReplayData record;
  record.channel = channel;
  record.time = time;
  record.data = std::move(bytes);
  // After the first failure nothing more is written, since a later record would follow a gap or a
  // partial one. The flag stays set until the recording is finished, and the failure is reported
  // once rather than for each record.
  const bool ok = !m_recordingFailed && kv::SaveRoot(*m_archive.Get(), m_recording.file, record);
  Unbind();
  if (!ok && !m_recordingFailed) {
    m_recordingFailed = true;
    ReportRecordingFailure("logic::ReplayManager::AppendRecord",
                           "cannot write the replay '" + RecordingPath() + "' (" + platform::LastErrorText() +
                               "); this battle is not recorded");
  }
  // Listeners see only records that were written, and they run under the replay lock. The record
  // lives just for this call, so a listener that wants to keep it must copy it.
  if (ok && channel >= 0 && static_cast<size_t>(channel) < m_listeners.size() &&
      m_listeners[static_cast<size_t>(channel)] != nullptr)
    m_listeners[static_cast<size_t>(channel)]->OnRecord(record);
  return ok;
}

bool ReplayManager::Clear() {
  std::lock_guard<std::recursive_mutex> hold(Lock());
  m_playback.Clear();
  // Must come before m_recording.Clear(), which resets the flag: FinishRecording would then return
  // at once and the temporary file would never be renamed.
  FinishRecording();
  m_recording.Clear();
  return true;
}

// A channel holds at most one listener, and a taken slot is refused rather than replaced. The
// listener is asked before the table changes, so its refusal leaves no trace. The table grows on
// demand, to 201 entries for channel 200, and kMaxChannel bounds that growth.
bool ReplayManager::AddListener(ReplayListenerBase* listener, int32_t channel) {
  std::lock_guard<std::recursive_mutex> hold(Lock());
  if (listener == nullptr || channel < 0 || channel > kMaxChannel) return false;
  const auto slot = static_cast<size_t>(channel);
  if (slot < m_listeners.size() && m_listeners[slot] != nullptr) return false;
  if (!listener->OnAttach(channel)) return false;
  if (slot >= m_listeners.size()) m_listeners.resize(slot + 1, nullptr);
  m_listeners[slot] = listener;
  return true;
}

// Hands the pointer back to the caller, or null when the channel has no listener. The slot is
// emptied but not erased, because the index is the channel number and erasing would shift the
// later channels.
ReplayListenerBase* ReplayManager::RemoveListener(int32_t channel) {
  std::lock_guard<std::recursive_mutex> hold(Lock());
  if (channel < 0 || static_cast<size_t>(channel) >= m_listeners.size()) return nullptr;
  ReplayListenerBase* listener = m_listeners[static_cast<size_t>(channel)];
  if (listener == nullptr) return nullptr;
  listener->OnDetach();
  m_listeners[static_cast<size_t>(channel)] = nullptr;
  return listener;
}

// Writes one record to a stream of the caller's, apart from the recording and its listeners. It
// needs the lock because it borrows the archive that AppendRecord uses. The result is taken before
// Unbind moves the archive to the idle stream.
int32_t ReplayManager::WriteRecordTo(kv::kvStream& stream, ReplayData& record) {
  std::lock_guard<std::recursive_mutex> hold(Lock());
  kv::SaveRoot(*m_archive.Get(), stream, record);
  const int32_t failed = kv::Archive::SerializeVersioned(*m_archive.Get());
  Unbind();
  return failed;
}

}  // namespace logic
