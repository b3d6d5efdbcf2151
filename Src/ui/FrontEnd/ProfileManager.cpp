/*
 * Keeps the login records and remembered passwords in memory and moves them to and from the user
 * settings. The constructor loads and sorts the records, then opens the stored passwords; later
 * edits touch only the two containers until Save seals the passwords, rebuilds both branches and
 * writes the file. Records and passwords are joined by e-mail alone, which is why removing a
 * record has to look at the others. The single settings read and written by GetInetSetting and
 * SetInetSetting bypass the containers.
 */
#include "ui/FrontEnd/ProfileManager.h"

#include <algorithm>
#include <charconv>

#include "app/Profile/Profile.h"
#include "online/Services/gsTexts.h"
#include "platform/System/UserFolders.h"
#include "platform/System/UserSecretBox.h"
#include "platform/System/Files.h"
#include "zorez/CommandLine/ProductNames.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeCollection.h"
#include "zorez/Log/kvLog.h"

namespace {

using kv::kvString;

constexpr uint64_t kTicksPerSecond = 10'000'000;
constexpr uint64_t kTicksPerMillisecond = 10'000;
constexpr int64_t kSecondsPerDay = 86400;
// Days from 1601-01-01 to 1970-01-01.
constexpr int64_t kDays1601To1970 = 134774;

// Holds the one shared store. ForgetInstance empties it, which leaves references obtained from
// Instance dangling.
std::unique_ptr<ProfileManager>& Slot() {
  static std::unique_ptr<ProfileManager> manager;
  return manager;
}

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar, and back.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // January and February count as the end of the previous year, so a leap day is the last day of
  // its year and needs no special case.
  y -= m <= 2;
  // Division truncates towards zero, so negative years are shifted first to round down to their
  // 400-year era.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Day of the year counted from 1 March; (153 * n + 2) / 5 gives the days before month n, as five
  // months from March hold 153 days. For 1 January 1970 the shifted year is 1969, n is 10 and the
  // result 306.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era has 146097 days. 1970-01-01 gives 4 * 146097 + 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int32_t& y, int32_t& m, int32_t& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes out the leap days accumulated so far before dividing by 365; the last term keeps the
  // final day of the era in year 399 rather than 400.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // The inverse of the month formula above, with 0 for March. Day 306 gives month 10, which
  // becomes January, and the year then moves on by one.
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int32_t>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int32_t>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int32_t>(yoe + era * 400 + (m <= 2));
}

// Reads the leading decimal digits and stops at the first other character, so "12x" gives 12 and
// "x12" gives 0. The digits are copied to narrow characters because std::from_chars takes no
// UTF-16.
uint32_t ReadWord(std::u16string_view part) {
  std::string digits;
  for (char16_t c : part) {
    if (c < u'0' || c > u'9') break;
    digits.push_back(static_cast<char>(c));
  }
  uint32_t value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value);  // too large: 0
  return value;
}

// Shared by loading and adding, so a record accepted in memory also passes the check when it is
// read back.
bool IsValidRecord(const kvString& email, const kvString& nick) { return IsEmailLengthValid(email) && gs::IsNickValid(nick); }

kvString TextOf(kv::kvDMNode& node, const char16_t* path, const char16_t* fallback) {
  return node.GetValueByPath(path, Variant::fromWString(kvString(fallback))).toWString();
}

app::Profile* Settings() { return app::Profile::Instance(); }

}  // namespace

// --- login times ---

InetFileTime InetFileTime::FromLocalTime(const platform::LocalTime& t) {
  const int64_t days = DaysFromCivil(t.year, t.month, t.day) + kDays1601To1970;
  const int64_t seconds = days * kSecondsPerDay + int64_t{t.hour} * 3600 + int64_t{t.minute} * 60 + t.second;
  // Checked while still signed; a negative count cast to unsigned would become a huge, far-future
  // time.
  if (seconds < 0) return {};
  return FromTicks(static_cast<uint64_t>(seconds) * kTicksPerSecond + static_cast<uint64_t>(t.milliseconds) * kTicksPerMillisecond);
}

platform::LocalTime InetFileTime::ToLocalTime() const {
  const uint64_t ticks = Ticks();
  // For 1970-01-01 00:00 this is 11644473600 seconds, or 134774 whole days with no rest.
  const int64_t seconds = static_cast<int64_t>(ticks / kTicksPerSecond);
  const int64_t days = seconds / kSecondsPerDay;
  const int64_t rest = seconds % kSecondsPerDay;
  platform::LocalTime t;
  CivilFromDays(days - kDays1601To1970, t.year, t.month, t.day);
  t.hour = static_cast<int32_t>(rest / 3600);
  t.minute = static_cast<int32_t>(rest / 60 % 60);
  t.second = static_cast<int32_t>(rest % 60);
  // What is left below one second, cut to whole milliseconds; finer ticks are lost.
  t.milliseconds = static_cast<int32_t>(ticks % kTicksPerSecond / kTicksPerMillisecond);
  // Day 0 gives 1 for Monday, so Sunday is 0.
  t.dayOfWeek = static_cast<int32_t>((days + 1) % 7);  // 1601-01-01 was a Monday
  return t;
}

kvString InetFileTime::ToText() const { return kvString::Format(u"%u%s%u", high, u":", low); }

InetFileTime InetFileTime::FromText(const kvString& text) {
  InetFileTime time;
  const size_t colon = text.find(u':');
  // Without a colon the whole text is the high word and low stays 0. "5:7:9" gives high 5 and low
  // 7, the third part being ignored.
  time.high = ReadWord(std::u16string_view(text).substr(0, colon));
  if (colon != kvString::npos) {
    std::u16string_view rest = std::u16string_view(text).substr(colon + 1);
    time.low = ReadWord(rest.substr(0, rest.find(u':')));
  }
  return time;
}

// --- the store ---

ProfileManager& ProfileManager::Instance() {
  std::unique_ptr<ProfileManager>& slot = Slot();
  if (!slot) slot = std::make_unique<ProfileManager>();
  return *slot;
}

void ProfileManager::ForgetInstance() { Slot().reset(); }

// The box must exist before LoadPasswords runs, because OpenValue uses it.
ProfileManager::ProfileManager(const std::string& keyFile) : m_box(std::make_unique<platform::UserSecretBox>(keyFile)) {
  LoadProfiles();
  SortProfilesByLastAccess(m_profiles);
  LoadPasswords();
}

ProfileManager::~ProfileManager() = default;

std::string ProfileManager::DefaultKeyFile() {
  const std::string folder = platform::ConfigFolder();
  // Without a configuration folder the path stays empty rather than becoming a relative one.
  if (folder.empty()) return {};
  return platform::JoinPath(platform::JoinPath(platform::JoinPath(folder, kvString(kv::kMakerText).ToUtf8()),
                                               kvString(kv::kProductText).ToUtf8()),
                            kvString(kKeyFileName).ToUtf8());
}

const char16_t* ProfileManager::GetArmyName(int32_t index) {
  switch (index) {
    case 0: return u"usa";
    case 1: return u"ger";
    case 2: return u"rus";
    default: return u"unknown";
  }
}

kvString ProfileManager::InetSettingsPath(const kvString& name) {
  return kvString::Format(u"%s/%s/%s", kInetSettings, u"inet", name.c_str());
}

InetFileTime ProfileManager::Now() { return InetFileTime::FromLocalTime(platform::GetClock().Now()); }

void ProfileManager::SortProfilesByLastAccess(std::vector<InetProfileRecord>& profiles) {
  // The comparison is strict, as std::stable_sort requires, and records without a login time (0
  // ticks) end up last.
  std::stable_sort(profiles.begin(), profiles.end(), [](const InetProfileRecord& a, const InetProfileRecord& b) {
    return a.lastAccess.Ticks() > b.lastAccess.Ticks();
  });
}

void ProfileManager::LoadProfiles() {
  m_profiles.clear();
  app::Profile* settings = Settings();
  kv::kvDMNode branch;
  if (settings == nullptr || !settings->CopyBranch(true, InetSettingsPath(u"profiles"), branch)) return;
  uint32_t read = 0;
  for (kv::kvDMNode* node = branch.GetFirstChild(); node != nullptr && read < kMaxRecords; node = node->GetNextSibling()) {
    if (node->GetName() != u"profile") continue;
    // Counted before validation, so rejected records use up the kMaxRecords limit too, while nodes
    // with other names do not.
    ++read;
    InetProfileRecord record;
    record.email = TextOf(*node, u"email", u"");
    record.nickname = TextOf(*node, u"nickname", u"");
    record.lastAccess = InetFileTime::FromText(TextOf(*node, u"lastaccess", u""));
    if (!IsValidRecord(record.email, record.nickname)) continue;
    record.skill = TextOf(*node, u"skill", u"0");
    if (kv::kvDMNode* ranks = node->GetChild(u"ranks")) {
      for (int32_t army = 0; army < 3; ++army) record.ranks[army] = TextOf(*ranks, GetArmyName(army), u"");
    }
    m_profiles.push_back(std::move(record));
  }
}

kvString ProfileManager::OpenValue(const kvString& value) {
  if (std::optional<std::string> opened = m_box->Open(value.ToUtf8())) return kvString::FromUtf8(*opened);
  return value;
}

void ProfileManager::LoadPasswords() {
  m_passwords.clear();
  app::Profile* settings = Settings();
  kv::kvDMNode branch;
  if (settings == nullptr || !settings->CopyBranch(false, InetSettingsPath(u"passwords"), branch)) return;
  uint32_t read = 0;
  for (kv::kvDMNode* node = branch.GetFirstChild(); node != nullptr && read < kMaxRecords; node = node->GetNextSibling()) {
    if (node->GetName() != u"password") continue;
    ++read;
    const kvString email = TextOf(*node, u"email", u"");
    if (!IsEmailLengthValid(email)) continue;
    kvString password = OpenValue(TextOf(*node, u"value", u""));
    // If an e-mail occurs twice in the branch, the later valid entry wins.
    if (IsPasswordLengthValid(password)) m_passwords[email] = std::move(password);
  }
}

// The pointer leads into m_profiles, so adding, removing, sorting or saving can invalidate it or
// make it show another record.
const InetProfileRecord* ProfileManager::FindProfile(const gs::LoginInfo& account) const {
  for (const InetProfileRecord& record : m_profiles) {
    if (record.email == account.email && record.nickname == account.nick) return &record;
  }
  return nullptr;
}

InetProfileRecord* ProfileManager::Find(const gs::LoginInfo& account) {
  // Reuses the const lookup so that both apply the same match; the cast only takes off the const
  // added here.
  return const_cast<InetProfileRecord*>(static_cast<const ProfileManager*>(this)->FindProfile(account));
}

void ProfileManager::AddProfile(const gs::LoginInfo& account) {
  if (!IsValidRecord(account.email, account.nick)) return;
  if (Find(account) == nullptr) {
    InetProfileRecord record;
    record.email = account.email;
    record.nickname = account.nick;
    m_profiles.push_back(std::move(record));
  }
  // Looks the record up again, which serves new and existing records alike, and must come before
  // the sort that relies on the new time. The account's password is not stored here; that takes
  // RememberPassword.
  TouchProfile(account);
  SortProfilesByLastAccess(m_profiles);
}

void ProfileManager::TouchProfile(const gs::LoginInfo& account) {
  if (InetProfileRecord* record = Find(account)) record->lastAccess = Now();
}

void ProfileManager::UpdateProfileStats(const gs::LoginInfo& account, const std::array<kvString, 4>& block) {
  InetProfileRecord* record = Find(account);
  if (record == nullptr) return;
  // The ranks stay in GetArmyName's order, so block[1] is saved under "ger". The last access is
  // left alone.
  record->skill = block[3];
  for (int32_t army = 0; army < 3; ++army) record->ranks[army] = block[army];
}

void ProfileManager::RemoveProfile(const gs::LoginInfo& account) {
  // The distance from the start of the vector is the record's index; the pointer is invalid once
  // erase has run.
  if (const InetProfileRecord* record = Find(account)) m_profiles.erase(m_profiles.begin() + (record - m_profiles.data()));
  // Runs even when no record matched, so an account that was never listed still loses its password
  // if no record uses the e-mail.
  const bool shared = std::any_of(m_profiles.begin(), m_profiles.end(),
                                  [&](const InetProfileRecord& record) { return record.email == account.email; });
  if (!shared) ForgetPassword(account.email);
}

void ProfileManager::RememberPassword(const gs::LoginInfo& account) {
  if (IsEmailLengthValid(account.email) && IsPasswordLengthValid(account.password)) m_passwords[account.email] = account.password;
}

void ProfileManager::ForgetPassword(const kvString& email) { m_passwords.erase(email); }

std::optional<kvString> ProfileManager::GetPassword(const kvString& email) const {
  const auto found = m_passwords.find(email);
  if (found == m_passwords.end()) return std::nullopt;
  return found->second;
}

Variant ProfileManager::GetInetSetting(const kvString& name, const Variant& defaultValue) const {
  const app::Profile* settings = Settings();
  return settings != nullptr ? settings->GetValue(InetSettingsPath(name), defaultValue) : defaultValue;
}

void ProfileManager::SetInetSetting(const kvString& name, const Variant& value) {
  if (app::Profile* settings = Settings()) settings->SetValue(InetSettingsPath(name), value);
}

void ProfileManager::SaveProfiles() {
  app::Profile* settings = Settings();
  if (settings == nullptr) return;
  kv::kvDMNode profiles;
  int32_t index = 0;
  for (const InetProfileRecord& record : m_profiles) {
    kv::kvDMNode* node = profiles.AddChild(new kv::kvDMNode(u"profile"));
    node->SetValueByPath(u"email", Variant::fromWString(record.email));
    node->SetValueByPath(u"nickname", Variant::fromWString(record.nickname));
    // Ids follow the sorted list: the most recent login gets "0", the next "1".
    node->SetAttribute(u"id", kvString::Format(u"%d", index++).c_str());
    if (record.lastAccess.low != 0 && record.lastAccess.high != 0)
      node->SetValueByPath(u"lastaccess", Variant::fromWString(record.lastAccess.ToText()));
    node->SetValueByPath(u"skill", Variant::fromWString(record.skill));
    kv::kvDMNode* ranks = new kv::kvDMNode(u"ranks");
    for (int32_t army = 0; army < 3; ++army) ranks->SetValueByPath(GetArmyName(army), Variant::fromWString(record.ranks[army]));
    node->AddChild(ranks);
  }
  settings->ReplaceBranch(InetSettingsPath(u"profiles"), profiles);
}

void ProfileManager::SavePasswords() {
  app::Profile* settings = Settings();
  if (settings == nullptr) return;
  kv::kvDMNode passwords;
  int32_t index = 0;
  for (const auto& [email, password] : m_passwords) {
    std::optional<std::string> sealed = m_box->Seal(password.ToUtf8());
    if (!sealed) {
      // Never stored in the clear: without the key the password is not remembered on disk.
      kv::kvLog::ErrorA("ProfileManager::SavePasswords: a password cannot be sealed: %s", m_box->GetLastError().c_str());
      // Skipped before the index advances, so the written ids have no gaps. The password stays in
      // m_passwords and is tried again at the next save.
      continue;
    }
    kv::kvDMNode* node = passwords.AddChild(new kv::kvDMNode(u"password"));
    node->SetValueByPath(u"email", Variant::fromWString(email));
    node->SetValueByPath(u"value", Variant::fromWString(kvString::FromUtf8(*sealed)));
    node->SetAttribute(u"id", kvString::Format(u"%d", index++).c_str());
  }
  settings->ReplaceBranch(InetSettingsPath(u"passwords"), passwords);
}

bool ProfileManager::Save() {
  // TouchProfile changes times without sorting, so the order is restored before the ids are
  // assigned.
  SortProfilesByLastAccess(m_profiles);
  SaveProfiles();
  SavePasswords();
  app::Profile* settings = Settings();
  // Comes last because it writes what the two steps above put into the settings. A password that
  // could not be sealed is only logged and does not affect the result.
  return settings != nullptr && settings->SaveCurrentProfile();
}
