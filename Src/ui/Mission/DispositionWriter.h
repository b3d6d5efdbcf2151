#pragma once
// Unit disposition files ("FW_DSP0006", extension "dsf", in the folder the resource mount
// "replay" serves): the HUD's "btnSaveDisposition" asks for a name and posts an
// InterprocessCmd_SaveDisposition to the logic process, whose thread owns the battle; the command
// writes one container of CreateCompany commands that recreate the battle's companies where they
// stand. Loading is the HUD's: the file's bytes travel in one GameControlCmd_LoadDisposition.
// What is kept out: companies of a combatant with state bit 0 (the scenario's own side), companies
// with state bit 0x4, and companies whose prototype's "reinf_type" is 5 (technical).
// Flags of the written commands: 0x1 for a company riding in its transport (the transport's shape),
// 0x6 for one inside a fortification (state bits 0x10000 and 0x1).
// The file is written whole through a temporary name and renamed into place; a failure writes
// nothing and logs one record naming the class and the method.
// Rules: BuildDisposition and the command's Run on the logic thread only.
#include <cstdint>

#include "app/Process/hrxInterprocessCmd.h"
#include "logic/Core/CommandContainer.h"
#include "zorez/Text/kvString.h"

namespace logic {
class CombatState;
}

namespace mission {

// Company state bits the writer reads.
inline constexpr uint32_t kDispositionOmitted = 0x4;
inline constexpr uint32_t kDispositionPlaced = 0x10000;
inline constexpr uint32_t kDispositionInFortification = 0x1;
inline constexpr uint32_t kDispositionInTransport = 0x2;

// Appends one CreateCompany per company the file keeps, in the company table's order.
void BuildDisposition(logic::CombatState& state, logic::cmd::CommandContainer<logic::CombatState>& out);

// The disposition file's bytes for the battle (null: an empty container).
std::vector<uint8_t> DispositionBytes(logic::CombatState* state);

}  // namespace mission

class InterprocessCmd_SaveDisposition : public hrxInterprocessCmd {
 public:
  // The path "Replay/<name>": the mount's folder name and the file's name with its extension.
  explicit InterprocessCmd_SaveDisposition(kv::kvString path) : m_path(std::move(path)) {}
  // Writes the current game client's battle (an empty container without one).
  void Run(hrxProcess& target) override;
  // The writer itself, for a given battle (null: none); false, logged, when no file was written.
  bool Execute(logic::CombatState* state) const;

  const kv::kvString& GetPath() const { return m_path; }

 private:
  kv::kvString m_path;
};
