#pragma once
// Between battles and around saved games the game mode resets and archives the rule data that
// outlives a battle: the prototypes derived from data prototypes and the modifier registry.
// The prototype store keeps no derived prototypes yet and modifiers are not yet read from the
// data, so the resets change nothing and the archive forms store nothing; saved games change
// format when they do.
// Rules: logic thread, or the thread of a save or load while the logic thread waits.
namespace kv {
class Archive;
}

namespace logic {

// Removes from the prototype store every prototype whose name differs from the one it was made from.
void RemoveDerivedPrototypes();
// Meant to delete every registered modifier and register anew those of
// "/root/preferences/modifiers"; until modifier kinds are read from there it leaves the registry.
void ResetModifierRegistry();
// Archives every registered modifier (nothing yet).
void SerializeModifierRegistry(kv::Archive& ar);
// Archives the prototype store (nothing yet).
void SerializePrototypeStore(kv::Archive& ar);

}  // namespace logic
