#pragma once
// logic::AIHelper: the computer player of one combatant, the "AI" property of its script helper.
// Through it a mission script reads the battle, creates companies and whole groups from mission
// data, gives immediate orders and queues actions for groups of companies. It never changes the
// battle itself: every order travels as a control command through the game client (at once, or
// from its group-actions register at the end of the script step), so that every client applies it
// at the same game time. Computer combatants run only on the host's client, so each command
// leaves once and meets its class's sender check there.
// Company tags: every company the helper asks for gets the tag (combatant id << 16) | (m_nTags &
// 0xFFFF) after m_nTags is incremented, returned to the script at once, before the company exists.
// Queries read only the combat state and give the same answer on every client. "Counted"
// companies are those Company::IsOtherCombatants accepts; "enemy" is CombatState::AreEnemies from
// the helper's combatant.
// Script conventions: nothing done is false, -1 or -10000, never a Lua error.
// Rules: logic thread only; owned by the script helper. Sources: AIHelper.cpp (life, saved form,
// creation, queued actions), AIHelper_commands.cpp, AIHelper_queries.cpp.
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "logic/AI/GroupActions.h"
#include "logic/Core/CombatStateAccessor.h"
#include "logic/Core/PointT.h"
#include "logic/Core/Position.h"
#include "zorez/Text/kvString.h"

namespace kv {
class Archive;
}

namespace logic {

class AbsoluteShape;
class AIGroup;
class AttackGroup;
class CombatState;
class CommonAIData;
class Company;
class CompanyPrototype;
class LogicGroup;
class Shape;

namespace cmd::control {
class ControlBase;
}

// The parameters of "do_CreateCompanyEx" (and of the two positional creation functions), with
// the defaults a missing Lua key keeps.
struct AICompanyParams {
  int32_t id = -1;              // requested company id; -1: the combat state chooses
  kv::kvString prototype;       // company prototype name
  float x = -10000.0f;
  float y = -10000.0f;
  float direct = 0.0f;          // degrees
  bool transport = false;       // arrives loaded into its transports
  kv::kvString shape;           // company layout name; empty: "creation"
};

// The parameters of "do_MoveEx", with the defaults a missing Lua key keeps.
struct AIMoveParams {
  float x = -10000.0f;
  float y = -10000.0f;
  float direct = 0.0f;       // degrees
  bool ignore = false;       // disregard enemies on the way
  kv::kvString shape_moving;  // the temporary layout name
  kv::kvString shape_final;   // the layout each company takes
  int32_t path = -1;          // a path of the battle's AI data; -1: go to (x, y)
  float speed = 3.4028235e38f;  // speed limit; the largest float: none
};

class AIHelper : public ConstCombatStateAccessor, public CombatStateAccessor {
 public:
  // The log channels of the helper's messages.
  static constexpr int32_t kLogChannels = 18;
  // What a fire-time query answers when nothing fired, and other "no value" answers.
  static constexpr float kNoValue = -10000.0f;

  // aiData: the battle's shared AI data (zones, paths), not owned; null: no zones and no paths.
  explicit AIHelper(int32_t combatantId, CommonAIData* aiData = nullptr);
  virtual ~AIHelper();
  AIHelper(const AIHelper&) = delete;
  AIHelper& operator=(const AIHelper&) = delete;

  int32_t GetCombatantId() const { return m_nCombatantID; }
  aiaction::GroupActions& GetGroupActions() { return m_GroupsActions; }
  const aiaction::GroupActions& GetGroupActions() const { return m_GroupsActions; }
  // The end of a script step: the register runs its candidates (without a battle or a game client
  // they are dropped unrun).
  void Update();
  // "m_GroupsActions", "m_nTags"; the combatant comes from the constructor.
  virtual void Serialize(kv::Archive& ar);
  int32_t GetTagCount() const { return m_nTags + 1; }

  // Company creation -------------------------------------------------------------------------------
  // Sends a CreateCompany for the helper's combatant; the tag, or -1 (and nothing sent, no tag
  // used) for an unknown prototype, one without a unit prototype, a point off the map or a
  // direction that is no finite number.
  int32_t CreateCompanyEx(const AICompanyParams& params);
  // Sends the command with the next tag and returns it. count 0: the shape's unit count;
  // positive: itself; negative: the prototype's units_count. A shape of no units adds flags 2 and 4;
  // else a non-zero count adds flag 1.
  int32_t SendCreateCompany(int32_t requestedId, const CompanyPrototype& prototype, std::unique_ptr<Shape> shape,
                            int32_t count, int32_t extraFlags);
  // Creates the companies of the scenario's "objects/groups/group[@name='<name>']", in order; their
  // tags. A name the query refuses, or no such group, gives none. An entry with an unknown prototype,
  // or outside a fortification without unit places, is skipped with a message.
  std::vector<int32_t> CreateGroup(const std::string& name);
  // An absolute shape anchored at the first position holding every position in its frame, sized
  // for them with the margin; null for no positions.
  static std::unique_ptr<AbsoluteShape> MakeGroupShape(const std::list<Position>& positions, float margin);

  // Queued actions (run at Update when new for a company); false (nothing queued) for a group
  // without ids, except the two moves, which answer true even then. Directions in degrees.
  // DoMove is DoMoveEx with the other parameters at their defaults.
  bool DoMove(const AIGroup& group, float x, float y, float direct, bool ignoreEnemy);
  bool DoMoveEx(const AIGroup& group, const AIMoveParams& params);
  // Also false for no enemies.
  bool DoAttack(const AttackGroup& group, const std::list<int32_t>& enemies, bool ignoreEnemy, bool leaveFortification);
  bool DoAttackGround(const AttackGroup& group, float x, float y, bool ignoreEnemy);
  bool DoGuardZone(const AIGroup& group, int32_t zone);
  bool DoLoadTransport(const AIGroup& group);
  bool DoUnloadTransport(const AIGroup& group, float x, float y, float direct);
  bool DoUnloadTransportForced(const AIGroup& group);
  bool DoStop(const AIGroup& group);

  // Immediate commands (AIHelper_commands.cpp): each sends one command, or none and false. --------
  bool SuspendCombatant(int32_t combatantId, bool resume);
  bool DestroyGroup(const LogicGroup& group);
  bool RemoveGroup(const LogicGroup& group);
  // Forgets the companies' current actions first, so a later equal request runs again.
  bool ChangeCombatant(const LogicGroup& group, int32_t combatantId);
  bool SetImmortality(const LogicGroup& group, bool on);
  bool ControlGroup(const AIGroup& group, bool on);
  // The two fortification orders, like the queued ones, leave out a person's companies (false
  // when no company is left).
  bool OccupyFortification(const AIGroup& group, int32_t fortificationId, bool flag);
  // One "default" shape per company from its current place, arranged and moved to (x, y).
  bool LeaveFortification(const AIGroup& group, float x, float y);
  // The smallest fastest-state velocity of the group's companies; 0 for none.
  float GetGroupSpeedLimit(const AIGroup& group) const;
  void ArtillerySupport(float x, float y);
  // Seconds become milliseconds, saturated at the int32 range (NaN: 0).
  // seconds: the script's number as it gave it; times 1000 in double precision, then truncated.
  void AirStrike(const std::string& prototype, float x, float y, int32_t planes, int32_t companyId, double seconds);
  void Parashute(const std::string& prototype, float x, float y, float direct, int32_t companyId, double seconds);
  void ModifyPosition(int32_t companyId, float x, float y, float direction);
  void ChangeCPCombatant(int32_t controlPointId, int32_t combatantId);
  void AddUpgrade(int32_t combatantId, const std::string& name);
  void ApplyAllUpgrades();
  void AddModifier(int32_t combatantId, const std::string& name);
  void ApplyModifier(int32_t companyId, const std::string& name, bool apply);

  // Queries (AIHelper_queries.cpp) ------------------------------------------------------------------
  // Over the enemy units: the distance to the nearest, 1e10 for none; its company, -1 for none.
  float GetDistanceToEnemy(float x, float y) const;
  int32_t GetNearestEnemy(float x, float y) const;
  // Sums of company values (Company::GetStrength) of counted companies: not enemy; in the zone,
  // enemy or not; of the group's company list.
  float GetMyValue() const;
  float GetEnemyValueInZone(int32_t zone) const;
  float GetMyValueInZone(int32_t zone) const;
  float GetCompaniesValue(const LogicGroup& group) const;
  // The counted companies, in id order, owned by an enemy of the combatant (enemy) or not, whose
  // centre lies in the zone. The guard-zone action shares it.
  static std::vector<int32_t> CompaniesInZone(const CombatState& battle, const CommonAIData& aiData,
                                              int32_t combatantId, int32_t zone, bool enemy);
  std::vector<int32_t> GetCompaniesInZone(int32_t zone, bool enemy) const;
  bool IsCompany(int32_t id) const;
  bool IsEnemyCompany(int32_t id) const;
  bool IsEnemyCombatant(int32_t combatantId) const;
  bool IsInTransport(int32_t id) const;
  bool IsOutOfTransport(int32_t id) const;
  bool IsInFortification(int32_t id) const;
  // The id names an existing company of the combatant (counted or not).
  bool IsCompanyOf(int32_t id, int32_t combatantId) const;
  // (-10000, -10000) for an unknown company or zone.
  common::PointT<float> GetCompanyCenter(int32_t id) const;
  common::PointT<float> GetZoneCenter(int32_t zone) const;
  // The latest shot of the company's units with their default weapon, in seconds; -10000 for none.
  float GetCompanyLastFireTime(int32_t id) const;
  // "CT_UNKNOWN" and "noname" for an unknown company or combatant.
  kv::kvString GetCompanyType(int32_t id) const;
  kv::kvString GetCompanyName(int32_t id) const;
  kv::kvString GetCombatantRace(int32_t combatantId) const;
  // The company's prototype; the prototype of the empty name for an unknown id.
  const CompanyPrototype* GetCompanyPrototype(int32_t id) const;
  // The first company of the combatant's list with the tag; -1 for none.
  int32_t GetCompanyByTag(int32_t tag) const;
  bool IsTaggedCompany(int32_t tag) const { return GetCompanyByTag(tag) != -1; }
  std::vector<int32_t> GetCombatantCompanies(int32_t combatantId) const;
  // The combatant and every other one it does not count as an enemy, the flagged one left out.
  std::vector<int32_t> GetCombatantTeam(int32_t combatantId) const;
  // Counted companies with a unit in the zone; with a unit within the radius (truncated, as every
  // whole number a script hands over: TruncToInt32) of (x, y).
  std::vector<int32_t> GetZoneCompanies(int32_t zone) const;
  std::vector<int32_t> GetAroundCompanies(float x, float y, float radius) const;
  // The company and every counted company of its owner reachable in steps shorter than the
  // distance (truncated) between centres, in id order; empty for an unknown company.
  std::vector<int32_t> JoinGroup(int32_t companyId, float distance) const;
  int32_t GetNearestFortification(float x, float y) const;
  int32_t GetNearestControlPoint(float x, float y) const;
  int32_t GetControlPointOwner(int32_t controlPointId) const;
  std::vector<int32_t> GetCombatantControlPointIDs(int32_t combatantId) const;
  // The hit points of the map entity with the tag; 0 for none.
  int32_t GetDecorationHP(const kv::kvString& tag) const;

 private:
  // Hands the command to the current game client (dropped without one).
  static void Send(std::unique_ptr<cmd::control::ControlBase> command);
  // Whether a script's point lies on the current battle's map: finite and inside the map's extents
  // widened by the margin the receivers of every player's order allow (ControlSender::kMapMargin,
  // in map units); without a map, within kMaxScriptCoordinate of the origin on both axes. False
  // with an error record naming `call`.
  static bool OnTheMap(float x, float y, const char16_t* call);
  // Whether a script's direction is a finite number (NaN or an infinity would reach every client's
  // units that take it); false with an error record naming `call`.
  static bool FiniteDirection(float direction, const char16_t* call);
  static constexpr float kMaxScriptCoordinate = 65536.0f;
  // Takes over the new action's reference; false (the action deleted) for an empty group.
  bool Queue(const AIGroup& group, aiaction::IAction* action);
  bool IsEnemyOf(int32_t combatantId) const;
  // The companies of the group that a computer may order (GroupActions::RefusePersonsCompanies)
  // in the current battle; none without a battle or a game client.
  std::vector<Company*> OrderableCompanies(const AIGroup& group);

  aiaction::GroupActions m_GroupsActions;  // saved
  int32_t m_nCombatantID;                  // from the constructor
  int32_t m_nTags = -1;                    // saved: companies asked for, minus one
  CommonAIData* m_pCommonAIData;           // the battle's; not owned
};

// The value of the unit prototype of the named company prototype; 0 when there is none.
float GetCompanyValueByName(const kv::kvString& name);

}  // namespace logic
