#pragma once
// kv::kvLog: the one diagnostic output of the whole system.
// Rules: any thread may write. A record has one category and a channel mask; it goes to every
// module whose channels share a bit with the mask, each module getting prefix, text and "\r\n"
// under one lock, so lines never interleave. The process-wide log is built on first use (at the
// latest during static initialisation, when it makes the executable's folder the current one) and
// lives until process exit; records written after that are dropped.
// Formats are wide printf formats (Text/Format.h); the forms ending in A take narrow formats.
// Literal formats are checked against their arguments during compilation (Text/FormatArguments.h).
#include <cstdarg>
#include <cstdint>
#include <memory>
#include <string>

#include "zorez/Text/FormatArguments.h"
#include "zorez/Text/kvString.h"

namespace kv {

class kvLogModule;

// Record categories (one per record).
inline constexpr uint32_t kLogWarning = 2;
inline constexpr uint32_t kLogError = 4;
inline constexpr uint32_t kLogMessage = 8;

// Channels (bits of a record's and a module's mask).
inline constexpr int32_t kLogChannelFile = 2;
inline constexpr int32_t kLogChannelStatus = 8;
inline constexpr int32_t kLogChannelConsole = 16;

// Where a log keeps its file and what it does to the process when built.
struct kvLogSetup {
  // Folder made the current directory; empty leaves the current directory alone.
  std::string currentDirectory;
  // The log file's path (UTF-8); empty opens no file module.
  std::string filePath;
  // A first record explaining where the file went (empty: none).
  std::string note;
  // Send headless message boxes to this log.
  bool captureMessageBoxes = false;

  // The process's own setup: the executable's folder becomes current and the file is
  // "<executable name>.log" there; when that folder is not writable the file goes to
  // "<state folder>/<executable name>/" and the note says so. When a running copy writes that
  // file, the log goes to SecondCopyPath of it and its first record says so.
  static kvLogSetup ForThisProcess();
  // "<folder>/fieldrun.log" gives "<folder>/fieldrun.second.log": the log of a copy started while
  // another one runs.
  static std::string SecondCopyPath(const std::string& filePath);
  // The same choice for a given executable folder and name (tests).
  static kvLogSetup ForExecutable(const std::string& executableDirectory, const std::string& baseName);
};

class kvLog {
 public:
  explicit kvLog(const kvLogSetup& setup);
  ~kvLog();
  kvLog(const kvLog&) = delete;
  kvLog& operator=(const kvLog&) = delete;

  // The process-wide log, built on the first call; null once it has been destroyed at exit.
  static kvLog* Get();
  // Builds the process-wide log if it does not exist yet.
  static void Create() { Get(); }

  // Message (category 8) on the file channel, or on the given channels.
  template <class... Args>
  static void Message(WideFormat<Args...> format, Args... args) {
    Emit(kLogMessage, kLogChannelFile, u"", format.Text(), args...);
  }
  template <class... Args>
  static void MessageOn(int32_t channels, WideFormat<Args...> format, Args... args) {
    Emit(kLogMessage, channels, u"", format.Text(), args...);
  }
  template <class... Args>
  static void MessageA(NarrowFormat<Args...> format, Args... args) {
    EmitA(kLogMessage, u"", format.Text(), args...);
  }
  // Warning (category 2) on the file channel.
  template <class... Args>
  static void Warning(WideFormat<Args...> format, Args... args) {
    Emit(kLogWarning, kLogChannelFile, u"", format.Text(), args...);
  }
  template <class... Args>
  static void WarningA(NarrowFormat<Args...> format, Args... args) {
    EmitA(kLogWarning, u"", format.Text(), args...);
  }
  // Error (category 4), prefixed "ERROR: ", on the file channel or the given channels.
  template <class... Args>
  static void Error(WideFormat<Args...> format, Args... args) {
    Emit(kLogError, kLogChannelFile, u"ERROR: ", format.Text(), args...);
  }
  template <class... Args>
  static void ErrorOn(int32_t channels, WideFormat<Args...> format, Args... args) {
    Emit(kLogError, channels, u"ERROR: ", format.Text(), args...);
  }
  template <class... Args>
  static void ErrorA(NarrowFormat<Args...> format, Args... args) {
    EmitA(kLogError, u"ERROR: ", format.Text(), args...);
  }

  // What the forms above end in, without the argument check: a wide format on the process-wide
  // log, or a narrow one formatted first and written as literal text on the file channel.
  static void Emit(uint32_t category, int32_t channels, const char16_t* prefix, const char16_t* format, ...);
  static void EmitA(uint32_t category, const char16_t* prefix, const char* format, ...);

  // Writes one record to every matching module. A record written from inside another record's
  // write on the same thread (a module that logs) is written right after that record.
  void Write(uint32_t category, int32_t channels, const char16_t* prefix, const char16_t* format,
             va_list args);
  // Writes literal text as one record (no format).
  void WriteText(uint32_t category, int32_t channels, const char16_t* prefix, const kvString& text);

  // Appends a module; the log takes ownership and ends it with Release.
  void AddModule(kvLogModule* module);
  // Releases every module of that exact name.
  void RemoveModule(const kvString& name);
  // Widens the channels of the module of that name, or opens a new log file module.
  void AddFileModule(const kvString& name, int32_t channels);

  // For programs without the console window: console records (channel 16) go to the log file too
  // and, when standard output is a terminal, to standard output. Once per log.
  void ShowConsoleChannelHeadless();

  // The path of the log file its setup named (the second copy's file when a running copy writes
  // that one); empty without a file.
  std::string FilePath() const;
  // The current folder when the log was built, before it made the executable's folder current:
  // the folder the user started the program in.
  const std::string& StartingDirectory() const;
  // A relative path the user gave (a switch) taken from the starting directory; an absolute or
  // empty one, or any path without a log, as given.
  static kvString FromStartingDirectory(const kvString& given);
  // True when the log file is open for writing (false: no file, or it could not be opened).
  bool WritesFile() const;

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

}  // namespace kv
