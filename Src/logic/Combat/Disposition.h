#pragma once
// Unit dispositions: a player's placement of units as one command container for the combat state,
// in a binary archive signed "FW_DSP0006". The interface writes them; a control command carries
// the bytes to every client, whose battle reads and applies them (Combat::ApplyDisposition).
// Rules: any thread; the container belongs to the caller.
#include <string>

#include "logic/Core/CommandContainer.h"
#include "zorez/Stream/kvStream.h"

namespace logic {

class CombatState;

// The signature of disposition archives.
inline constexpr const char* kDispositionSignature = "FW_DSP0006";

// Reads a container from the stream into container (emptied first); false when the archive fails.
bool ReadDisposition(kv::kvStream& stream, cmd::CommandContainer<CombatState>& container);
// Reads a disposition and applies its commands to the state in stored order; false, and nothing
// applied, when the archive fails.
bool ApplyDisposition(kv::kvStream& stream, CombatState& state);
// Writes the container to the stream; false when the archive fails.
bool WriteDisposition(kv::kvStream& stream, cmd::CommandContainer<CombatState>& container);

}  // namespace logic
