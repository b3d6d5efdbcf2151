#pragma once
// The per-user file that keeps the registry profile's values between runs, in place of the
// current user's registry hive: sections (keys below "SOFTWARE\Kelvane.Net\IRONVALE\") holding
// typed values. Section and value names compare case-insensitively, as registry names do, and
// keep the spelling of their first use.
//
// Rules: the file is "<configuration folder>/Kelvane.Net/IRONVALE/profile.reg" (mode 0600); it is
// rewritten whole under a temporary name and renamed, so a failed write leaves the previous file.
// A damaged file is moved aside to "profile.reg.damaged" with an error record and the profile
// starts empty. Main thread (the interface), like the profile.
//
// Format (UTF-8 text, one item a line): the first line "fieldrun registry profile 1"; a line
// "[<section>]" opens a section; a line "<type> <name>=<data>" is a value of that section, its
// type in decimal (4 REG_DWORD, 1 REG_SZ, others kept as they are) and its data bytes as
// lower-case hexadecimal. Names are written with kvString::HexEncode, so no name can break a line.
#include <cstdint>
#include <map>
#include <string>

#include "zorez/Text/kvString.h"

namespace kv {

inline constexpr uint32_t kRegistryTypeString = 1;  // REG_SZ
inline constexpr uint32_t kRegistryTypeDword = 4;   // REG_DWORD

class RegistryFile {
 public:
  struct Value {
    kvString name;  // as first written
    uint32_t type = 0;
    std::string data;
  };
  struct Section {
    kvString name;  // as first written
    std::map<kvString, Value> values;  // by lower-case name
  };

  // The file of the current user.
  static std::string DefaultPath();

  // Reads the file; a missing file is an empty profile. False only when the file exists but
  // cannot be read (the profile then stays empty and must not be written back).
  bool Load(const std::string& path);
  // Writes every section to the file (folders created as needed). False on any failure.
  bool Save(const std::string& path) const;

  Section* FindSection(const kvString& name);
  // The section, created when missing; `created` tells which.
  Section& GetOrAddSection(const kvString& name, bool* created = nullptr);

  // Text form of the whole profile (what Save writes).
  std::string ToText() const;
  // Replaces the content from text; false (content empty) when the text is malformed.
  bool FromText(const std::string& text);

 private:
  std::map<kvString, Section> m_sections;  // by lower-case name
};

}  // namespace kv
