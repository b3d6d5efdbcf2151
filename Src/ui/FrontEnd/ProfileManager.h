#pragma once
// ProfileManager: the Internet accounts the player has logged in with on this computer and the
// passwords the player asked the game to remember; the store behind the Internet login page.
//
// Everything lives in the user settings below "settings/multiplayer/inet":
// - "profiles": one "profile" (attribute "id" = its index) per account, most recent login first,
//   with the values "email", "nickname", "lastaccess" ("%u:%u", the high and the low word of the
//   last login's local time as 100 ns since 1601; only when both words are non-zero), "skill"
//   and "ranks" ("usa", "ger", "rus": rank image names).
// - "passwords": one "password" (attribute "id" = a counter) per e-mail in e-mail order, with
//   "email" and "value": the password sealed for this user (platform::UserSecretBox, its key in
//   "<config folder>/<maker>/<product>/password.key"); never the clear text. A value that does
//   not open is read as the password itself (an older clear value), which the next save seals;
//   the checks below then drop anything longer than a password.
// - "pswd_remember": the login page's "remember" box.
// An account is the pair (e-mail, nickname); the password map has one entry per e-mail, shared.
// Records whose e-mail is not 4 to 50 characters or whose nick is not one the nick rule keeps are
// dropped on loading and refused on adding; passwords must have 1 to 30 characters.
//
// Rules: main thread only. Loaded once, on first use (profiles from the stored user settings,
// passwords from the live ones); changes stay in memory until Save, which rewrites the two nodes
// (only when the settings have them: the defaults provide them) and writes the settings file.
// No password reaches the log.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "online/Services/gsAccount.h"
#include "platform/System/Clock.h"
#include "zorez/Data/Variant.h"
#include "zorez/Text/kvString.h"

// The local time of a login as 100 ns since 1601-01-01 of the local calendar: two 32-bit words.
struct InetFileTime {
  uint32_t low = 0;
  uint32_t high = 0;

  bool IsZero() const { return low == 0 && high == 0; }
  uint64_t Ticks() const { return (uint64_t{high} << 32) | low; }
  static InetFileTime FromTicks(uint64_t ticks) { return {static_cast<uint32_t>(ticks), static_cast<uint32_t>(ticks >> 32)}; }
  // The count of a local time; a time before 1601 gives 0.
  static InetFileTime FromLocalTime(const platform::LocalTime& time);
  // The local time of the count (milliseconds kept, day of the week filled).
  platform::LocalTime ToLocalTime() const;
  // "%u:%u" of the high and the low word.
  kv::kvString ToText() const;
  // The first two ":"-separated parts as unsigned decimal numbers, high then low; a missing or
  // unreadable part reads 0.
  static InetFileTime FromText(const kv::kvString& text);
};

struct InetProfileRecord {
  kv::kvString email;
  kv::kvString nickname;
  InetFileTime lastAccess;
  kv::kvString skill;
  std::array<kv::kvString, 3> ranks;
};

namespace platform {
class UserSecretBox;
}

class ProfileManager {
 public:
  static constexpr const char16_t* kInetSettings = u"settings/multiplayer";
  static constexpr const char16_t* kRememberSetting = u"pswd_remember";
  static constexpr const char16_t* kRecoverySetting = u"password_recovery_url";
  static constexpr const char16_t* kKeyFileName = u"password.key";
  static constexpr uint32_t kMaxRecords = 2048;

  // The store, loaded on first use.
  static ProfileManager& Instance();
  // Drops the loaded store: the next Instance loads again (tests; the program never calls it).
  static void ForgetInstance();
  // Loads from the settings store in force, sealing with the key of the file.
  explicit ProfileManager(const std::string& keyFile = DefaultKeyFile());
  ~ProfileManager();

  // "<config folder>/<maker>/<product>/password.key".
  static std::string DefaultKeyFile();
  // Army index to code: 0 "usa", 1 "ger", 2 "rus"; others "unknown".
  static const char16_t* GetArmyName(int32_t index);
  // "settings/multiplayer/inet/<name>".
  static kv::kvString InetSettingsPath(const kv::kvString& name);

  bool HasProfiles() const { return !m_profiles.empty(); }
  const std::vector<InetProfileRecord>& GetProfiles() const { return m_profiles; }
  // The record of the account's e-mail and nick (exact), or null.
  const InetProfileRecord* FindProfile(const gs::LoginInfo& account) const;
  // A valid account gets a record (new, or the existing one) with the current local time, first.
  void AddProfile(const gs::LoginInfo& account);
  // The record's last access becomes the current local time; nothing without a record.
  void TouchProfile(const gs::LoginInfo& account);
  // The block's fourth text into the skill, the first three into the ranks; nothing without a
  // record.
  void UpdateProfileStats(const gs::LoginInfo& account, const std::array<kv::kvString, 4>& block);
  // Removes the record; the password goes too when no other record has the e-mail.
  void RemoveProfile(const gs::LoginInfo& account);
  // Stores the password under the e-mail when both are valid.
  void RememberPassword(const gs::LoginInfo& account);
  void ForgetPassword(const kv::kvString& email);
  std::optional<kv::kvString> GetPassword(const kv::kvString& email) const;

  Variant GetInetSetting(const kv::kvString& name, const Variant& defaultValue) const;
  void SetInetSetting(const kv::kvString& name, const Variant& value);

  // Sorts, rewrites "profiles" and "passwords" and writes the settings file; false when the
  // settings file could not be written.
  bool Save();

  // Most recent last access first; equal ones keep their order.
  static void SortProfilesByLastAccess(std::vector<InetProfileRecord>& profiles);
  // The current local time as a login time.
  static InetFileTime Now();

 private:
  void LoadProfiles();
  void LoadPasswords();
  void SaveProfiles();
  void SavePasswords();
  InetProfileRecord* Find(const gs::LoginInfo& account);
  // The clear password of a stored value (see the header's comment).
  kv::kvString OpenValue(const kv::kvString& value);

  std::vector<InetProfileRecord> m_profiles;
  std::map<kv::kvString, kv::kvString> m_passwords;
  std::unique_ptr<platform::UserSecretBox> m_box;
};
