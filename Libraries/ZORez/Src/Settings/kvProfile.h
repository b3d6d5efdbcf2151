#pragma once
// kv::kvProfile: integer and string values kept between runs, by section, for the interface's
// window states and last choices. In place of the current user's registry key
// "SOFTWARE\Kelvane.Net\IRONVALE\" the values live in a per-user file (Settings/RegistryFile.h);
// a section name may hold backslashes ("UIConsole\History").
// Rules: main thread (the interface). The profile keeps no values itself: every operation opens
// its section, does one read or write and closes it. Reads give the default on any failure;
// writes return false.
#include <cstdint>
#include <string>

#include "zorez/Settings/RegistryKey.h"
#include "zorez/Subsystem/kvSingleton.h"
#include "zorez/Text/kvString.h"

namespace kv {

class kvProfile : public kvSingleton<kvProfile> {
 public:
  // Strings longer than this many bytes (terminator included) read as the default.
  static constexpr uint32_t kMaxStringBytes = 1024;

  static kvProfile* getInstance() { return &Instance(); }

  // The profile of the current user (its file is found anew on every operation).
  kvProfile() = default;
  // A profile kept in the given file (tests, tools).
  explicit kvProfile(std::string filePath) : m_filePath(std::move(filePath)) {}
  virtual ~kvProfile() = default;

  // Opens the section, creating it when missing; the key is closed when that fails.
  RegistryKey OpenSection(const kvString& section) const;

  // The value when it exists as a REG_DWORD, else the default.
  int32_t ReadInt(const kvString& section, const kvString& name, int32_t defaultValue) const;
  // Writes a REG_DWORD of 4 bytes.
  bool WriteInt(const kvString& section, const kvString& name, int32_t value) const;
  // The value when it exists as a REG_SZ of at most kMaxStringBytes bytes, up to its first zero
  // unit; else the default.
  kvString ReadString(const kvString& section, const kvString& name, const kvString& defaultText) const;
  // Writes a REG_SZ of (length + 1) * 2 bytes, the terminator included, little-endian units.
  bool WriteString(const kvString& section, const kvString& name, const kvString& text) const;

 private:
  std::string FilePath() const;

  std::string m_filePath;  // empty: the current user's file
};

}  // namespace kv
