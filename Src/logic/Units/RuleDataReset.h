#pragma once
// Between battles and around saved games the game mode resets and archives the modifier
// registry, which outlives a battle (the prototype store has its own reset and archive form).
// Modifiers are not yet read from the data, so the reset changes nothing and the archive form
// stores nothing; saved games change format when they do.
// Rules: logic thread, or the thread of a save or load while the logic thread waits.
namespace kv {
class Archive;
}

namespace logic {

// Meant to delete every registered modifier and register anew those of
// "/root/preferences/modifiers"; until modifier kinds are read from there it leaves the registry.
void ResetModifierRegistry();
// Archives every registered modifier (nothing yet).
void SerializeModifierRegistry(kv::Archive& ar);

}  // namespace logic
