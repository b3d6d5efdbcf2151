#pragma once
// logic::AIHelper: the computer player's actions of one combatant, the "AI" property of its
// script helper. It never changes the battle itself: what it asks for travels as a control command
// through the game client, so that every client applies it at the same game time. Today it creates
// companies ("do_CreateCompany", "do_CreateCompanyInTransport", "do_CreateCompanyEx"); the group
// actions come with the computer opponent.
// Company tags: every company the helper asks for gets the tag (combatant id << 16) | (m_nTags &
// 0xFFFF), returned to the script at once, before the company exists.
// Rules: logic thread only; owned by the script helper.
#include <cstdint>
#include <memory>

#include "zorez/Text/kvString.h"

namespace kv {
class Archive;
}

namespace logic {

class CompanyPrototype;
class Shape;

// The parameters of "do_CreateCompanyEx", with the defaults a missing Lua key keeps.
struct CreateCompanyParams {
  int32_t id = -1;              // requested company id; -1: the combat state chooses
  kv::kvString prototype;       // company prototype name
  float x = -10000.0f;
  float y = -10000.0f;
  float direct = 0.0f;          // degrees
  bool transport = false;       // arrives loaded into its transports
  kv::kvString shape;           // company layout name; empty: "creation"
};

class AIHelper {
 public:
  explicit AIHelper(int32_t combatantId) : m_combatantId(combatantId) {}

  int32_t GetCombatantId() const { return m_combatantId; }
  // The per-run work the script asks for through PostProcess: updates the group actions.
  void PerRun() { ++m_runs; }
  // The helper's saved part (the "*AI" member of the script helper): "m_nTags".
  void Serialize(kv::Archive& ar);

  // Sends a CreateCompany for the helper's combatant; the tag, or -1 (and nothing sent, no tag
  // used) for an unknown prototype or one without a unit prototype.
  int32_t CreateCompanyEx(const CreateCompanyParams& params);
  // Sends the command with the next tag and returns it. count 0: the shape's unit count;
  // positive: itself; negative: the prototype's units_count. A shape of no units adds flags 2 and 4;
  // else a non-zero count adds flag 1.
  int32_t SendCreateCompany(int32_t requestedId, const CompanyPrototype& prototype, std::unique_ptr<Shape> shape,
                            int32_t count, int32_t extraFlags);

  // Per-run steps made so far (display-only, not saved).
  int32_t GetRunCount() const { return m_runs; }
  int32_t GetTagCount() const { return m_nTags + 1; }

 private:
  int32_t m_combatantId;
  int32_t m_nTags = -1;  // saved: companies asked for, minus one
  int32_t m_runs = 0;
};

}  // namespace logic
