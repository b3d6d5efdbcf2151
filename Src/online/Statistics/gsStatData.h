#pragma once
// The statistics client's records: the types read out of a statistics reply, the three cached
// containers (armies and ranks, one player's profile, one player's awards and killed/lost counts)
// with their validity rule, the readers that fill the containers from a reply tree, and the
// reading of a reply itself.
// - Replies come from outside: a reply is read only when the HTTP request ended without error,
//   its Content-Type is "text/xml" exactly and at least 7 bytes arrived; the body was bounded by
//   the HTTP client's cap and is copied by its received size only.
// - Node collections stop at 2048 nodes; keys taken from element names are read as decimal
//   numbers; a rank or award index outside the list is ignored, so nothing is written outside it.
// Rules: the readers and accessors run under the lock of the container's holder (the statistics
// service's, or the leaderboard's).
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeCollection.h"
#include "zorez/Text/kvString.h"

namespace gs::StatData {

// Room of every node collection the readers search into.
inline constexpr uint32_t kMaxFoundNodes = 2048;

// The number after the first `skip` characters of a node's name; false when the name is not
// longer than that.
bool KeyOfName(const kv::kvDMNode& node, size_t skip, int32_t& key);

// Visits the first node of the collection and its following siblings.
template <class Visit>
void VisitFound(const kv::kvDMNodeCollection* nodes, Visit visit) {
  if (nodes == nullptr || nodes->Count() == 0) return;
  for (kv::kvDMNode* node = nodes->getItem(0); node != nullptr; node = node->GetNextSibling()) visit(*node);
}

// A calendar date: year, month (1-12), day of the week (0 Sunday), day, hour, minute, second,
// milliseconds. All zeros: no date.
struct CalendarDate {
  uint16_t year = 0;
  uint16_t month = 0;
  uint16_t dayOfWeek = 0;
  uint16_t day = 0;
  uint16_t hour = 0;
  uint16_t minute = 0;
  uint16_t second = 0;
  uint16_t milliseconds = 0;
  bool operator==(const CalendarDate&) const = default;
};

// Only a text of exactly 10 characters ("yyyy-mm-dd") is read, into year, month and day; the
// other fields are untouched.
void ParseDateText(const kv::kvString& text, CalendarDate& date);
// Seconds since 1970-01-01 00:00:00 UTC as a UTC date, all eight fields (milliseconds 0), in
// 64-bit arithmetic.
void UnixTimeToCalendar(int32_t seconds, CalendarDate& date);

// The army codes: index 0 "usa", 1 "ger", 2 "rus"; "unknown" for any other index.
kv::kvString GetArmyName(int32_t index);
// The index of a code, compared without case; 3 for any other name (no army).
int32_t GetArmyIndex(const kv::kvString& name);
inline constexpr int32_t kNoArmy = 3;

struct ArmyRankData {
  int32_t RankExp = 0;
  kv::kvString RankName;
  kv::kvString SmallImage;
  kv::kvString LargeImage;
};

struct ArmyData {
  kv::kvString ArmyName;
  int32_t FirstGeneralRank = 0;
  std::vector<ArmyRankData> Ranks;  // not registered: LoadRanks fills it

  // Sizes the list to the collection and fills each rank element from the element of its index.
  void LoadRanks(const kv::kvDMNodeCollection* nodes);
  // The rank of an index, or null outside the list.
  const ArmyRankData* GetRank(int32_t index) const;
};

struct ProfileArmyData {
  int32_t Experience = 0;
  int32_t RankPos = 0;
  CalendarDate RankDate;  // not registered
  int32_t Win = 0;
  int32_t Loss = 0;
};

struct Award {
  CalendarDate Awarded;  // not registered
  kv::kvString ImageID;
  kv::kvString Name;
  kv::kvString Description;
};

struct UnitKilledLost {
  uint32_t Killed = 0;
  uint32_t Lost = 0;
};

struct LeaderboardResponseData {
  int32_t LastPage = 0;
  int32_t PlayerFound = 0;
  uint32_t PlayerPage = 0;
  uint32_t PlayerPos = 0;
  uint32_t LastPos = 0;
};

struct LeaderboardRecord {
  uint32_t ProfileID = 0;
  kv::kvString Nick;
  float Skill = 0.0f;
  int32_t ArmyValues[3] = {0, 0, 0};  // not registered: the leaderboard sets them
};

struct LoginResponse {
  kv::kvString Session;
  kv::kvString Response;
  kv::kvString Nick;
  uint32_t ProfileID = 0;
};

struct CommonCombatResponse {
  int32_t Status = 0;
};

struct CreateCombatResponse {
  kv::kvString CombatID;
};

struct CheckCombatResponse {
  int32_t CombatState = 4;
  int32_t Status = 0;
};

// The base of the cached containers: request state (0 empty, 1 pending, 2 failed, 3 ready), the
// clock reading of the last fill (-1: none, or a refresh forced) and the lifetime of a fill.
class StatBaseData {
 public:
  explicit StatBaseData(float lifetime) : m_fLifetime(lifetime) {}
  virtual ~StatBaseData() = default;
  StatBaseData(const StatBaseData&) = default;
  StatBaseData& operator=(const StatBaseData&) = default;

  // Pending, or ready and filled less than the lifetime before `now`.
  bool IsValid(double now) const;

  int32_t m_nStatus = 0;
  float m_fUpdateTime = -1.0f;
  float m_fLifetime = 0.0f;
};

class ArmiesScopeData : public StatBaseData {
 public:
  explicit ArmiesScopeData(float lifetime) : StatBaseData(lifetime) {}
  // Reads the army elements (the children of the reply root) with their ranks.
  void LoadArmies(const kv::kvDMNodeCollection* nodes);
  const ArmyData* GetArmy(int32_t index) const;

  std::map<int32_t, ArmyData> Armies;
};

class ProfileData : public StatBaseData {
 public:
  explicit ProfileData(float lifetime = 600.0f) : StatBaseData(lifetime) {}
  // Reads the army elements below "armies" of a profile reply.
  void LoadArmies(const kv::kvDMNodeCollection* nodes);
  const ProfileArmyData* GetArmy(int32_t index) const;

  uint32_t ProfileID = 0;
  kv::kvString Nick;
  float Skill = 0.0f;
  std::map<int32_t, ProfileArmyData> Armies;
};

class ProfileExtraData : public StatBaseData {
 public:
  explicit ProfileExtraData(float lifetime = 600.0f) : StatBaseData(lifetime) {}
  void LoadAwards(const kv::kvDMNodeCollection* nodes);
  void LoadKilledLost(const kv::kvDMNodeCollection* nodes);
  // A copy of the counts of a unit class; zero counts when it is absent.
  UnitKilledLost GetKilledLost(int32_t unitClassId) const;
  // The award of an index below the number of awards (callers compare first).
  const Award& GetAward(int32_t index) const { return Awards[static_cast<size_t>(index)]; }

  std::map<int32_t, UnitKilledLost> KilledLost;
  std::vector<Award> Awards;
};

// Registers the twelve record types with the data manager, in their fixed order; answers whether
// every one registered (the same answer on every call).
bool RegisterStatRecordTypes();

// Reads the reply of an HTTP request: the loaded tree (the caller's) with `root` at its "/root"
// node, or null with `root` null when the reply is not accepted or does not load.
std::unique_ptr<kv::kvDMNode> ParseStatReply(int32_t requestId, kv::kvDMNode*& root);
// The request id of the HTTP completion event being dispatched on queue 0 (its 4-byte payload);
// -1 when there is none or the payload is shorter.
int32_t CurrentReplyRequestId();
// The same for the request whose completion event is being dispatched (its id is the event's
// 4-byte payload; -1 when the payload is shorter).
std::unique_ptr<kv::kvDMNode> ParseStatReplyOfEvent(kv::kvDMNode*& root);
// The acceptance and loading of a reply's bytes, given its error, content type and body (the
// part after the HTTP client; the fuzz target drives it).
std::unique_ptr<kv::kvDMNode> LoadStatReplyBytes(int32_t error, const kv::kvString& contentType,
                                                 const uint8_t* body, size_t size, kv::kvDMNode*& root);

}  // namespace gs::StatData
