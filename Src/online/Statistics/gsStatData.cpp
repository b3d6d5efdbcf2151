/*
 * Turns the XML body of a statistics reply into typed records. A completion handler gets the
 * request id from the event being dispatched, ParseStatReply copies the body out of the HTTP
 * client, and LoadStatReplyBytes parses it into a node tree. The container readers then walk that
 * tree and let the data manager fill the registered fields by type name, while dates, rank lists
 * and map keys are set by hand. RegisterStatRecordTypes therefore has to succeed before a reader
 * runs. The field lists near the end tie a type name to its members.
 */
#include "online/Statistics/gsStatData.h"

#include <cstring>
#include <unordered_map>

#include "app/Http/HttpClient.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeCollection.h"
#include "zorez/Data/kvDMNodeXmlLoader.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Data/kvDataTypes.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Stream/kvMemStream.h"

namespace gs::StatData {

namespace {

// The position here is the army index used as map key and array subscript. GetArmyName reads the
// array and GetArmyIndex builds its table from it, so a fourth code would also change kNoArmy and
// the bounds of 3 in both.
const char16_t* const kArmyCodes[3] = {u"usa", u"ger", u"rus"};

// The date of a record element: "<unixName>" seconds first, then "<textName>" text, else zeros.
CalendarDate DateOf(kv::kvDMNode& node, const char16_t* unixName, const char16_t* textName) {
  // Stays all zeros when neither child exists or the text has the wrong length. A seconds element
  // wins over a text element, and it also sets the time of day and the weekday, which the text
  // form does not carry.
  CalendarDate date;
  if (kv::kvDMNode* seconds = node.GetChild(unixName)) {
    UnixTimeToCalendar(seconds->getValue().toInt(), date);
  } else if (kv::kvDMNode* text = node.GetChild(textName)) {
    ParseDateText(text->getValue().toWString(), date);
  }
  return date;
}

}  // namespace

// The key is written on success alone, so callers test the answer first. With skip 4, a
// six-character name ending in 12 gives 12, while a name of exactly 4 characters is refused
// because no number follows.
bool KeyOfName(const kv::kvDMNode& node, size_t skip, int32_t& key) {
  const std::u16string_view name = node.GetName();
  if (name.size() <= skip) return false;
  key = kv::kvDataManager::ParseValue(name.substr(skip)).toInt();
  return true;
}

void ParseDateText(const kv::kvString& text, CalendarDate& date) {
  // Another length leaves the date as it was, and the fixed offsets below stay inside the text.
  if (text.size() != 10) return;
  const auto number = [&](size_t at, size_t count) {
    return static_cast<uint16_t>(kv::kvDataManager::ParseValue(std::u16string_view(text).substr(at, count)).toInt());
  };
  // "2009-03-15" gives 2009, 3 and 15; the characters at offsets 4 and 7 are skipped without being
  // compared.
  date.year = number(0, 4);
  date.month = number(5, 2);
  date.day = number(8, 2);
}

void UnixTimeToCalendar(int32_t seconds, CalendarDate& date) {
  // Days since 1970-01-01 and the second of the day, floored for times before it.
  const int64_t total = seconds;
  int64_t days = total / 86400;
  int64_t rest = total % 86400;
  // C++ division rounds toward zero, so a time before 1970 leaves a negative remainder. For -1
  // second, day 0 and rest -1 become day -1 and rest 86399, which is 23:59:59 on 1969-12-31.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  date.hour = static_cast<uint16_t>(rest / 3600);
  date.minute = static_cast<uint16_t>(rest / 60 % 60);
  date.second = static_cast<uint16_t>(rest % 60);
  date.milliseconds = 0;
  // 1970-01-01 was a Thursday.
  date.dayOfWeek = static_cast<uint16_t>(((days % 7) + 7 + 4) % 7);
  // Civil date from a day count (eras of 400 years starting on March 1st).
  const int64_t z = days + 719468;
  // z counts from 0000-03-01, which puts the leap day at the end of a year. With int32_t seconds z
  // lies between 694612 and 744323, so era is 4 or 5.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t dayOfEra = z - era * 146097;
  // Evens out the leap days before dividing by 365: one day off per 1460, one back per 36524, and
  // one off on the era's last day. Day 135080 of era 4, which is 1970-01-01, gives year 369.
  const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Months count from March as 0, and five of them from March hold 153 days, so no table of
  // lengths is needed. Day 306 of the year gives month 10, January, and the next line gives day 1.
  const int64_t mp = (5 * dayOfYear + 2) / 153;
  const int64_t day = dayOfYear - (153 * mp + 2) / 5 + 1;
  const int64_t month = mp < 10 ? mp + 3 : mp - 9;
  // January and February belong to the year that began the March before, so they need one more:
  // 369 + 4 * 400 + 1 = 1970.
  const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  date.year = static_cast<uint16_t>(year);
  date.month = static_cast<uint16_t>(month);
  date.day = static_cast<uint16_t>(day);
}

// Negative indexes and kNoArmy end at the fallback name, which GetArmyIndex maps back to kNoArmy.
kv::kvString GetArmyName(int32_t index) {
  return index >= 0 && index < 3 ? kv::kvString(kArmyCodes[index]) : kv::kvString(u"unknown");
}

int32_t GetArmyIndex(const kv::kvString& name) {
  // Built once, at the first use, and never changed afterwards.
  static const std::unordered_map<std::u16string, int32_t> table = [] {
    std::unordered_map<std::u16string, int32_t> codes(100);
    codes.max_load_factor(1.0f);
    for (int32_t i = 0; i < 3; ++i) codes.emplace(kArmyCodes[i], i);
    return codes;
  }();
  // Folds a copy, ASCII letters alone and whatever the locale, because the table's keys are lower
  // case: "USA" finds index 0.
  std::u16string lower(name);
  for (char16_t& c : lower) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  const auto found = table.find(lower);
  return found != table.end() ? found->second : kNoArmy;
}

// A pending request counts as valid whatever its age, so a caller that tests this first does not
// ask twice. The age test is strict: filled at 100 with a lifetime of 600, the data is valid at
// 699 and not at 700.
bool StatBaseData::IsValid(double now) const {
  if (m_nStatus == 1) return true;
  return m_nStatus == 3 && m_fUpdateTime >= 0.0f && now - static_cast<double>(m_fUpdateTime) < m_fLifetime;
}

void ArmyData::LoadRanks(const kv::kvDMNodeCollection* nodes) {
  if (nodes == nullptr) {
    Ranks.clear();
    return;
  }
  // resize keeps existing entries; the fresh start comes from LoadArmies, which empties its map
  // before the armies are read.
  Ranks.resize(nodes->Count());
  VisitFound(nodes, [&](kv::kvDMNode& node) {
    int32_t index = 0;
    // The name carries the index, so the order of elements does not matter. The list is sized by
    // the collection's count while VisitFound follows siblings, so this test is what keeps the
    // access inside the vector: in a list of 3, number 3 is skipped.
    if (!KeyOfName(node, 4, index) || index < 0 || static_cast<size_t>(index) >= Ranks.size()) return;
    kv::kvDataManager::FillObject(&node, u"ArmyRankData", &Ranks[static_cast<size_t>(index)]);
  });
}

// Points into the vector, so the pointer lasts until the ranks are loaded again or their army is
// erased.
const ArmyRankData* ArmyData::GetRank(int32_t index) const {
  return index >= 0 && static_cast<size_t>(index) < Ranks.size() ? &Ranks[static_cast<size_t>(index)] : nullptr;
}

void ArmiesScopeData::LoadArmies(const kv::kvDMNodeCollection* nodes) {
  // Runs before the nodes are looked at, so a null or empty collection leaves no armies, and
  // pointers from GetArmy end here.
  Armies.clear();
  VisitFound(nodes, [&](kv::kvDMNode& node) {
    const int32_t index = GetArmyIndex(kv::kvString(node.GetName()));
    if (index == kNoArmy) return;
    // Creates the record when a code is first met; a second element with the same code fills the
    // same record again.
    ArmyData& army = Armies[index];
    kv::kvDataManager::FillObject(&node, u"ArmyData", &army);
    // Local to this visit, so nodes found for an earlier army are not carried over.
    kv::kvDMNodeCollection ranks(kMaxFoundNodes);
    node.FindNodes(u"//Ranks/*", ranks);
    army.LoadRanks(&ranks);
  });
}

const ArmyData* ArmiesScopeData::GetArmy(int32_t index) const {
  // Uses find because operator[] would add an empty army for an unknown index.
  const auto found = Armies.find(index);
  return found != Armies.end() ? &found->second : nullptr;
}

void ProfileData::LoadArmies(const kv::kvDMNodeCollection* nodes) {
  Armies.clear();
  VisitFound(nodes, [&](kv::kvDMNode& node) {
    const int32_t index = GetArmyIndex(kv::kvString(node.GetName()));
    if (index == kNoArmy) return;
    ProfileArmyData& army = Armies[index];
    kv::kvDataManager::FillObject(&node, u"ProfileArmyData", &army);
    // Assigned whole, so an element with neither date child ends with zeros.
    army.RankDate = DateOf(node, u"URankDate", u"RankDate");
  });
}

// Null means the player has no record for that army. kNoArmy also answers null, because LoadArmies
// does not store that key.
const ProfileArmyData* ProfileData::GetArmy(int32_t index) const {
  const auto found = Armies.find(index);
  return found != Armies.end() ? &found->second : nullptr;
}

void ProfileExtraData::LoadAwards(const kv::kvDMNodeCollection* nodes) {
  Awards.clear();
  if (nodes == nullptr) return;
  // The list was emptied first, so an index without an element stays a default award with a zero
  // date.
  Awards.resize(nodes->Count());
  VisitFound(nodes, [&](kv::kvDMNode& node) {
    int32_t index = 0;
    if (!KeyOfName(node, 5, index) || index < 0 || static_cast<size_t>(index) >= Awards.size()) return;
    Award& award = Awards[static_cast<size_t>(index)];
    kv::kvDataManager::FillObject(&node, u"Award", &award);
    award.Awarded = DateOf(node, u"UAwarded", u"Awarded");
  });
}

// The number is a map key and not a position, so gaps cost nothing and no upper bound is needed.
void ProfileExtraData::LoadKilledLost(const kv::kvDMNodeCollection* nodes) {
  KilledLost.clear();
  VisitFound(nodes, [&](kv::kvDMNode& node) {
    int32_t unitClass = 0;
    // Tested before the map is touched, so a name too short to hold a number adds no entry.
    if (!KeyOfName(node, 9, unitClass)) return;
    kv::kvDataManager::FillObject(&node, u"UnitKilledLost", &KilledLost[unitClass]);
  });
}

UnitKilledLost ProfileExtraData::GetKilledLost(int32_t unitClassId) const {
  const auto found = KilledLost.find(unitClassId);
  return found != KilledLost.end() ? found->second : UnitKilledLost{};
}

// The record types' field lists.
namespace {

using kv::NamedField;

// The cast is unchecked. The pointer has to be to exactly T, which holds when the type name given
// to FillObject matches the object passed with it.
template <class T>
T& As(void* object) {
  return *static_cast<T*>(object);
}

// Like the lists after it, answers one field per index, from 0 without gaps, and false past the
// end. The descriptor is bound to a member of the given object, so its kind has to match the
// member's C++ type.
bool ArmyDataFields(void* o, int i, kv::DM_FieldInfoBase** f) {
  auto& r = As<ArmyData>(o);
  switch (i) {
    case 0: *f = NamedField(kv::NewString(&r.ArmyName), u"ArmyName"); return true;
    case 1: *f = NamedField(kv::NewInt(&r.FirstGeneralRank), u"FirstGeneralRank"); return true;
    default: return false;
  }
}
// RankDate has no entry because it can come from two different elements; ProfileData::LoadArmies
// sets it through DateOf.
bool ProfileArmyDataFields(void* o, int i, kv::DM_FieldInfoBase** f) {
  auto& r = As<ProfileArmyData>(o);
  switch (i) {
    case 0: *f = NamedField(kv::NewInt(&r.Experience), u"Experience"); return true;
    case 1: *f = NamedField(kv::NewInt(&r.RankPos), u"RankPos"); return true;
    case 2: *f = NamedField(kv::NewInt(&r.Win), u"Win"); return true;
    case 3: *f = NamedField(kv::NewInt(&r.Loss), u"Loss"); return true;
    default: return false;
  }
}
bool ArmyRankDataFields(void* o, int i, kv::DM_FieldInfoBase** f) {
  auto& r = As<ArmyRankData>(o);
  switch (i) {
    case 0: *f = NamedField(kv::NewInt(&r.RankExp), u"RankExp"); return true;
    case 1: *f = NamedField(kv::NewString(&r.RankName), u"RankName"); return true;
    case 2: *f = NamedField(kv::NewString(&r.SmallImage), u"SmallImage"); return true;
    case 3: *f = NamedField(kv::NewString(&r.LargeImage), u"LargeImage"); return true;
    default: return false;
  }
}
// Awarded is left to LoadAwards, which chooses between the two date elements.
bool AwardFields(void* o, int i, kv::DM_FieldInfoBase** f) {
  auto& r = As<Award>(o);
  switch (i) {
    case 0: *f = NamedField(kv::NewString(&r.ImageID), u"ImageID"); return true;
    case 1: *f = NamedField(kv::NewString(&r.Name), u"Name"); return true;
    case 2: *f = NamedField(kv::NewString(&r.Description), u"Description"); return true;
    default: return false;
  }
}
bool UnitKilledLostFields(void* o, int i, kv::DM_FieldInfoBase** f) {
  auto& r = As<UnitKilledLost>(o);
  switch (i) {
    case 0: *f = NamedField(kv::NewUInt(&r.Killed), u"Killed"); return true;
    case 1: *f = NamedField(kv::NewUInt(&r.Lost), u"Lost"); return true;
    default: return false;
  }
}
// StatLeaderboard::ReadReply fills this from the reply root and tests LastPage and PlayerFound
// against 0 as flags.
bool LeaderboardResponseDataFields(void* o, int i, kv::DM_FieldInfoBase** f) {
  auto& r = As<LeaderboardResponseData>(o);
  switch (i) {
    case 0: *f = NamedField(kv::NewInt(&r.LastPage), u"LastPage"); return true;
    case 1: *f = NamedField(kv::NewInt(&r.PlayerFound), u"PlayerFound"); return true;
    case 2: *f = NamedField(kv::NewUInt(&r.PlayerPage), u"PlayerPage"); return true;
    case 3: *f = NamedField(kv::NewUInt(&r.PlayerPos), u"PlayerPos"); return true;
    case 4: *f = NamedField(kv::NewUInt(&r.LastPos), u"LastPos"); return true;
    default: return false;
  }
}
// ArmyValues is not listed because its values sit in child elements named by army code, which
// StatLeaderboard::FillPage reads.
bool LeaderboardRecordFields(void* o, int i, kv::DM_FieldInfoBase** f) {
  auto& r = As<LeaderboardRecord>(o);
  switch (i) {
    case 0: *f = NamedField(kv::NewUInt(&r.ProfileID), u"ProfileID"); return true;
    case 1: *f = NamedField(kv::NewString(&r.Nick), u"Nick"); return true;
    case 2: *f = NamedField(kv::NewFloat(&r.Skill), u"Skill"); return true;
    default: return false;
  }
}
bool LoginResponseFields(void* o, int i, kv::DM_FieldInfoBase** f) {
  auto& r = As<LoginResponse>(o);
  switch (i) {
    case 0: *f = NamedField(kv::NewString(&r.Session), u"Session"); return true;
    case 1: *f = NamedField(kv::NewString(&r.Response), u"Response"); return true;
    case 2: *f = NamedField(kv::NewString(&r.Nick), u"Nick"); return true;
    case 3: *f = NamedField(kv::NewUInt(&r.ProfileID), u"ProfileID"); return true;
    default: return false;
  }
}
// The base's state, update time and lifetime are not listed, so filling the record by name leaves
// the cache state alone.
bool ProfileDataFields(void* o, int i, kv::DM_FieldInfoBase** f) {
  auto& r = As<ProfileData>(o);
  switch (i) {
    case 0: *f = NamedField(kv::NewUInt(&r.ProfileID), u"ProfileID"); return true;
    case 1: *f = NamedField(kv::NewString(&r.Nick), u"Nick"); return true;
    case 2: *f = NamedField(kv::NewFloat(&r.Skill), u"Skill"); return true;
    default: return false;
  }
}
bool CommonCombatResponseFields(void* o, int i, kv::DM_FieldInfoBase** f) {
  if (i != 0) return false;
  *f = NamedField(kv::NewInt(&As<CommonCombatResponse>(o).Status), u"Status");
  return true;
}
bool CreateCombatResponseFields(void* o, int i, kv::DM_FieldInfoBase** f) {
  if (i != 0) return false;
  *f = NamedField(kv::NewString(&As<CreateCombatResponse>(o).CombatID), u"CombatID");
  return true;
}
// A new record starts with CombatState 4 and Status 0, so a Status of 0 does not by itself show
// that a reply was read.
bool CheckCombatResponseFields(void* o, int i, kv::DM_FieldInfoBase** f) {
  auto& r = As<CheckCombatResponse>(o);
  switch (i) {
    case 0: *f = NamedField(kv::NewInt(&r.CombatState), u"CombatState"); return true;
    case 1: *f = NamedField(kv::NewInt(&r.Status), u"Status"); return true;
    default: return false;
  }
}

// A refused registration still passes when the name is already known. The create and destroy
// functions take the same T as the cast in the field list, so name, list and T have to be changed
// together.
template <class T>
bool Type(const char16_t* name, kv::DataTypeEnumerator fields) {
  return kv::kvDataManager::RegisterType(name, fields, kv::CreateDataRecord<T>, kv::DestroyDataRecord<T>) ||
         kv::kvDataManager::GetType(name) != nullptr;
}

bool RegisterAll() {
  // The profile's record type is the registered part of the container; it is never created from
  // a node (the service fills its cache entries), so its create function makes a whole container.
  const bool rows[] = {
      Type<ArmyData>(u"ArmyData", ArmyDataFields),
      Type<ProfileArmyData>(u"ProfileArmyData", ProfileArmyDataFields),
      Type<ArmyRankData>(u"ArmyRankData", ArmyRankDataFields),
      Type<Award>(u"Award", AwardFields),
      Type<UnitKilledLost>(u"UnitKilledLost", UnitKilledLostFields),
      Type<LeaderboardResponseData>(u"LeaderboardResponseData", LeaderboardResponseDataFields),
      Type<LeaderboardRecord>(u"LeaderboardRecord", LeaderboardRecordFields),
      Type<LoginResponse>(u"LoginResponse", LoginResponseFields),
      Type<ProfileData>(u"ProfileData", ProfileDataFields),
      Type<CommonCombatResponse>(u"CommonCombatResponse", CommonCombatResponseFields),
      Type<CreateCombatResponse>(u"CreateCombatResponse", CreateCombatResponseFields),
      Type<CheckCombatResponse>(u"CheckCombatResponse", CheckCombatResponseFields),
  };
  // The array is complete before this loop, so one failure does not keep the later types from
  // being registered.
  for (bool row : rows) {
    if (!row) return false;
  }
  return true;
}

}  // namespace

bool RegisterStatRecordTypes() {
  // Keeps the first result, a failure included; C++ makes concurrent first calls wait for the one
  // that is running.
  static const bool all = RegisterAll();
  return all;
}

// The returned tree owns the node that root points to, so the caller keeps the tree while it uses
// root. A document without a "/root" node gives a tree with a null root, so root is the pointer to
// test.
std::unique_ptr<kv::kvDMNode> LoadStatReplyBytes(int32_t error, const kv::kvString& contentType,
                                                 const uint8_t* body, size_t size, kv::kvDMNode*& root) {
  root = nullptr;
  if (error != 0 || contentType != u"text/xml" || body == nullptr || size < 7) return nullptr;
  while (size > 0 && body[size - 1] == 0) --size;
  // Size is tested again after the trailing zeros are cut: seven zero bytes pass the first test
  // and end here.
  if (size == 0 || size > kv::kvDMNodeXmlLoader::kMaxDocumentBytes) return nullptr;
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  kv::kvDMNodeLoader* loader = data != nullptr ? data->GetLoader(u"XML") : nullptr;
  if (loader == nullptr) return nullptr;
  kv::kvMemStream stream(const_cast<uint8_t*>(body), static_cast<uint32_t>(size), true);
  std::unique_ptr<kv::kvDMNode> tree(loader->LoadStream(stream));
  if (tree) root = tree->GetNode(u"/root");
  return tree;
}

std::unique_ptr<kv::kvDMNode> ParseStatReply(int32_t requestId, kv::kvDMNode*& root) {
  root = nullptr;
  app::HttpClient* http = app::HttpClient::Instance();
  if (http == nullptr || http->GetRequestError(requestId) != 0) return nullptr;
  const kv::kvString contentType = http->GetContentType(requestId);
  if (contentType != u"text/xml") return nullptr;
  const int32_t received = http->GetReceivedSize(requestId);
  // Also turns away zero and negative sizes before the cast to size_t below.
  if (received < 7) return nullptr;
  // The received size is bounded by the client's body cap; only that much is copied.
  std::vector<uint8_t> body(static_cast<size_t>(received));
  uint32_t done = 0;
  if (!http->SeekResponse(requestId, 0) ||
      !http->ReadResponse(requestId, body.data(), static_cast<uint32_t>(body.size()), 0, &done)) {
    return nullptr;
  }
  // Passes the count actually read, so a zero-filled rest of the buffer is not parsed. The error
  // is 0 because it was tested above.
  return LoadStatReplyBytes(0, contentType, body.data(), done, root);
}

int32_t CurrentReplyRequestId() {
  int32_t id = -1;
  if (kv::kvEventManager* events = kv::kvEventManager::Instance()) {
    if (const kv::kvEventManager::CurrentEvent* current = events->GetCurrentEvent(0)) {
      // Copied by memcpy because the payload is raw bytes with no promised alignment.
      if (current->payload != nullptr && current->size >= 4) std::memcpy(&id, current->payload, 4);
    }
  }
  return id;
}

// Meant for the completion handler itself, since the id comes from the event being dispatched at
// that moment.
std::unique_ptr<kv::kvDMNode> ParseStatReplyOfEvent(kv::kvDMNode*& root) { return ParseStatReply(CurrentReplyRequestId(), root); }

}  // namespace gs::StatData
