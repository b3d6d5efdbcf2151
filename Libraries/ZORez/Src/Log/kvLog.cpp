/*
 * Turns each log call into one formatted record and hands it to the modules whose channels match.
 * The static forms go through Get, which builds the process-wide log once, and then through Write,
 * where a category test, a per-thread depth counter and the optional capture come before the
 * locked loop over the modules. A record raised inside that loop is queued per thread and replayed
 * through WriteText once the loop has ended. Construction must record the current folder, change
 * it, open the file and only then write its notes.
 */
#include "zorez/Log/kvLog.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <vector>

#include "zorez/Log/kvFileLogModule.h"
#include "zorez/Log/kvLogCapture.h"
#include "zorez/Log/kvTerminalLogModule.h"
#include "platform/System/Sync.h"
#include "platform/System/Files.h"
#include "platform/System/MessageBox.h"
#include "platform/System/Terminal.h"
#include "platform/System/UserFolders.h"
#include "zorez/Text/TextErrors.h"

namespace kv {

// The lock guards the module list and filePath. startingDirectory and writesFile are set only in
// the constructor, so their getters read them without it.
struct kvLog::State {
  platform::CriticalSection lock;
  std::vector<kvLogModule*> modules;  // owned, in the order they were added
  uint32_t enabledCategories = 0xF;
  bool capturesMessageBoxes = false;
  bool consoleShownHeadless = false;
  std::string filePath;           // the setup's file module ("" without)
  std::string startingDirectory;  // the current folder before the setup changed it
  bool writesFile = false;        // the file module opened its file
};

namespace {

// A record kept back because its thread was already writing one.
struct PendingRecord {
  uint32_t category;
  int32_t channels;
  // Stored as a bare pointer, so it must stay valid until the queue is written; the header's forms
  // pass literals.
  const char16_t* prefix;
  kvString text;
};

std::atomic<kvLog*> g_log{nullptr};
std::atomic<bool> g_logDestroyed{false};

// Records written while this thread is already inside kvLog::Write.
thread_local int t_writeDepth = 0;
// A raw pointer needs no per-thread construction or destruction; the queue exists only from the
// first nested record until Write finds it empty.
thread_local std::deque<PendingRecord>* t_pending = nullptr;
// The innermost capture of this thread, or null.
thread_local kv::kvLogCapture* t_capture = nullptr;

// Owns the process-wide log: built on the first kvLog::Get, destroyed at exit.
struct ProcessLog {
  ProcessLog() { g_log.store(new kvLog(kvLogSetup::ForThisProcess())); }
  ~ProcessLog() {
    // The flag is set and the pointer cleared before the deletion starts, so a Get made while
    // modules are being released returns null and Emit drops its record.
    g_logDestroyed.store(true);
    delete g_log.exchange(nullptr);
  }
};

// The text functions below the log report their failures through it.
const bool g_textErrorsLogged = (SetTextErrorWriter([](const kvString& text) { kvLog::Error(u"%s", text.c_str()); }),
                                 true);

// Builds the log during static initialisation even if nothing logs before main.
const bool g_logBuiltEarly = (kvLog::Get(), true);

}  // namespace

// The executable's folder becomes current even when it is not writable; only the file then moves
// to the state folder. An empty base name gives "fieldrun.log".
kvLogSetup kvLogSetup::ForExecutable(const std::string& executableDirectory, const std::string& baseName) {
  kvLogSetup setup;
  setup.currentDirectory = executableDirectory;
  const std::string fileName = (baseName.empty() ? std::string("fieldrun") : baseName) + ".log";
  if (!executableDirectory.empty() && platform::IsDirectoryWritable(executableDirectory)) {
    setup.filePath = platform::JoinPath(executableDirectory, fileName);
    return setup;
  }
  const std::string folder = platform::JoinPath(platform::StateFolder(), baseName.empty() ? "fieldrun" : baseName);
  platform::CreateDirectories(folder);
  setup.filePath = platform::JoinPath(folder, fileName);
  setup.note = "kv::kvLog::kvLog: the executable's folder " + executableDirectory +
               " is not writable; the log is written to " + setup.filePath;
  return setup;
}

std::string kvLogSetup::SecondCopyPath(const std::string& filePath) {
  const size_t slash = filePath.find_last_of('/');
  const size_t dot = filePath.rfind(".log");
  // The extension counts only at the very end: in "/a/run.log" the dot is at 6 and 6 + 4 equals
  // the size 10, giving "/a/run.second.log", while "run.txt" becomes "run.txt.second.log".
  const bool hasExtension = dot != std::string::npos && dot + 4 == filePath.size() &&
                            (slash == std::string::npos || dot > slash);
  return (hasExtension ? filePath.substr(0, dot) : filePath) + ".second.log";
}

kvLogSetup kvLogSetup::ForThisProcess() {
  kvLogSetup setup = ForExecutable(platform::ExecutableDirectory(), platform::ExecutableBaseName());
  setup.captureMessageBoxes = true;
  return setup;
}

kvLog::kvLog(const kvLogSetup& setup) : m_state(std::make_unique<State>()) {
  m_state->startingDirectory = platform::CurrentDirectory();
  // This precedes opening the file, so a relative setup.filePath is resolved against the new
  // folder.
  if (!setup.currentDirectory.empty()) platform::SetCurrentDirectory(setup.currentDirectory);
  std::string inUseNote;
  if (!setup.filePath.empty()) {
    auto* module = new kvFileLogModule(kvString::FromUtf8(setup.filePath), kLogChannelFile);
    if (module->IsInUseElsewhere()) {
      // A running copy writes that file: this copy (a refused second start) keeps its own
      // records apart and leaves the running copy's log and its backup untouched.
      module->Release();
      // The second path is tried once, with no further fallback; if it is also in use, the module
      // stays closed and WritesFile returns false.
      const std::string second = kvLogSetup::SecondCopyPath(setup.filePath);
      module = new kvFileLogModule(kvString::FromUtf8(second), kLogChannelFile);
      inUseNote = "kv::kvLog::kvLog: " + setup.filePath + " is written by a running copy; this log is written to " +
                  second;
    }
    m_state->filePath = module->Name().ToUtf8();
    m_state->writesFile = module->IsOpen();
    m_state->modules.push_back(module);
  }
  // Written through this object rather than the static forms, because g_log is not stored until
  // the constructor has returned.
  if (!setup.note.empty()) WriteText(kLogMessage, kLogChannelFile, u"", kvString::FromUtf8(setup.note));
  if (!inUseNote.empty()) WriteText(kLogMessage, kLogChannelFile, u"", kvString::FromUtf8(inUseNote));
  if (setup.captureMessageBoxes) {
    m_state->capturesMessageBoxes = true;
    platform::SetMessageBoxSink([this](std::string_view line) {
      WriteText(kLogMessage, kLogChannelFile, u"", kvString::FromUtf8(line));
    });
  }
}

kvLog::~kvLog() {
  // The sink holds a raw pointer to this log, so it is removed before the modules go. A log that
  // installed none leaves another log's sink in place.
  if (m_state->capturesMessageBoxes) platform::SetMessageBoxSink(nullptr);
  platform::CriticalSectionLock lock(m_state->lock);
  for (kvLogModule* module : m_state->modules) module->Release();
  m_state->modules.clear();
}

kvLog* kvLog::Get() {
  if (kvLog* log = g_log.load(std::memory_order_acquire)) return log;
  if (g_logDestroyed.load()) return nullptr;
  // Initialisation of a local static runs once; other threads arriving meanwhile wait for it and
  // then load the finished pointer.
  static ProcessLog processLog;
  return g_log.load(std::memory_order_acquire);
}

void kvLog::Write(uint32_t category, int32_t channels, const char16_t* prefix, const char16_t* format,
                  va_list args) {
  if ((category & m_state->enabledCategories) == 0) return;
  if (t_writeDepth > 0) {
    // A module is logging while it writes: keep the record for after the current one.
    kvString text;
    // Formatting consumes an argument list, so it works on a copy and leaves the caller's list
    // usable.
    va_list copy;
    va_copy(copy, args);
    text.FormatV(format, copy);
    va_end(copy);
    if (!t_pending) t_pending = new std::deque<PendingRecord>();
    t_pending->push_back(PendingRecord{category, channels, prefix, std::move(text)});
    return;
  }
  // Tested after the nesting check, so a queued record is observed once, when it is replayed. A
  // warning on channel 2 fails both tests and is not formatted here; a message on channel 16
  // passes.
  if (kvLogCapture::Active() && ((category & kLogError) != 0 || (channels & kLogChannelConsole) != 0)) {
    kvString text;
    va_list copy;
    va_copy(copy, args);
    text.FormatV(format, copy);
    va_end(copy);
    kvLogCapture::Observe(category, channels, text);
  }
  ++t_writeDepth;
  {
    platform::CriticalSectionLock lock(m_state->lock);
    for (kvLogModule* module : m_state->modules) {
      // One shared bit is enough: a record on 18 (2 + 16) reaches a module on 2, a record on 8
      // does not.
      if ((module->Channels() & channels) == 0) continue;
      module->Print(prefix ? prefix : u"");
      va_list copy;
      va_copy(copy, args);
      module->WriteV(format, copy);
      va_end(copy);
      module->Print(u"\r\n");
      module->Flush();
    }
  }
  // The depth must drop before the replay, or the pending records would be queued again instead of
  // written.
  --t_writeDepth;
  if (t_pending && !t_pending->empty()) {
    std::deque<PendingRecord> pending;
    // The swap leaves an empty queue for records raised during the replay. A replayed Write may
    // delete that queue, hence the second null test below.
    pending.swap(*t_pending);
    for (const PendingRecord& record : pending) WriteText(record.category, record.channels, record.prefix, record.text);
  }
  if (t_pending && t_pending->empty()) {
    delete t_pending;
    t_pending = nullptr;
  }
}

namespace {
// Exists to build the va_list that Write needs from ordinary arguments.
void WriteFormatted(kvLog& log, uint32_t category, int32_t channels, const char16_t* prefix,
                    const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  log.Write(category, channels, prefix, format, args);
  va_end(args);
}
}  // namespace

void kvLog::WriteText(uint32_t category, int32_t channels, const char16_t* prefix, const kvString& text) {
  // Passing the text as an argument keeps any percent sign in it from being read as a format.
  WriteFormatted(*this, category, channels, prefix, u"%s", text.c_str());
}

void kvLog::AddModule(kvLogModule* module) {
  if (!module) return;
  platform::CriticalSectionLock lock(m_state->lock);
  m_state->modules.push_back(module);
}

void kvLog::RemoveModule(const kvString& name) {
  platform::CriticalSectionLock lock(m_state->lock);
  // Keeps the remaining modules in their order and gathers the matches at the end, so they leave
  // the list before they are released.
  auto keep = std::stable_partition(m_state->modules.begin(), m_state->modules.end(),
                                    [&](kvLogModule* m) { return m->Name() != name; });
  std::vector<kvLogModule*> removed(keep, m_state->modules.end());
  m_state->modules.erase(keep, m_state->modules.end());
  for (kvLogModule* module : removed) module->Release();
}

void kvLog::AddFileModule(const kvString& name, int32_t channels) {
  platform::CriticalSectionLock lock(m_state->lock);
  for (kvLogModule* module : m_state->modules) {
    if (module->Name() == name) {
      // An existing module is widened because a second one for the same path would find the file's
      // lock held.
      module->AddChannels(channels);
      return;
    }
  }
  m_state->modules.push_back(new kvFileLogModule(name, channels));
}

void kvLog::ShowConsoleChannelHeadless() {
  platform::CriticalSectionLock lock(m_state->lock);
  // A repeated call would otherwise add another terminal module and print every console record
  // twice.
  if (m_state->consoleShownHeadless) return;
  m_state->consoleShownHeadless = true;
  if (!m_state->filePath.empty()) {
    const kvString name = kvString::FromUtf8(m_state->filePath);
    for (kvLogModule* module : m_state->modules) {
      // The bit is added to the same module, so a record on both channels still appears once in
      // the file.
      if (module->Name() == name) module->AddChannels(kLogChannelConsole);
    }
  }
  if (platform::StandardOutputIsTerminal()) m_state->modules.push_back(new kvTerminalLogModule(kLogChannelConsole));
}

std::string kvLog::FilePath() const {
  platform::CriticalSectionLock lock(m_state->lock);
  return m_state->filePath;
}

const std::string& kvLog::StartingDirectory() const { return m_state->startingDirectory; }

kvString kvLog::FromStartingDirectory(const kvString& given) {
  const kvLog* log = Get();
  if (given.empty() || given[0] == u'/' || !log || log->StartingDirectory().empty()) return given;
  // With starting directory "/work", "x.txt" becomes "/work/x.txt".
  return kvString::FromUtf8(log->StartingDirectory()) + u"/" + given;
}

bool kvLog::WritesFile() const { return m_state->writesFile; }

// Captures form a chain through m_outer, so they must end in reverse order of creation, on the
// thread that made them.
kvLogCapture::kvLogCapture() : m_outer(t_capture) { t_capture = this; }

kvLogCapture::~kvLogCapture() { t_capture = m_outer; }

bool kvLogCapture::Active() { return t_capture != nullptr; }

void kvLogCapture::Observe(uint32_t category, int32_t channels, const kvString& text) {
  if (t_capture == nullptr || ((category & kLogError) == 0 && (channels & kLogChannelConsole) == 0)) return;
  t_capture->m_last = text;
}

void kvLog::Emit(uint32_t category, int32_t channels, const char16_t* prefix, const char16_t* format, ...) {
  kvLog* log = Get();
  if (!log) return;
  va_list args;
  va_start(args, format);
  log->Write(category, channels, prefix, format, args);
  va_end(args);
}

void kvLog::EmitA(uint32_t category, const char16_t* prefix, const char* format, ...) {
  kvLog* log = Get();
  if (!log) return;
  kvString text;
  va_list args;
  va_start(args, format);
  text.FormatAV(format, args);
  va_end(args);
  // Already formatted, so it goes on as literal text.
  log->WriteText(category, kLogChannelFile, prefix, text);
}

}  // namespace kv
