#pragma once
// The state dump: the whole combat state a game client writes to a file when its checksum differs
// from the others' (CombatState::WriteToStream), and its readable form. The dump is a binary
// archive without member names; the printer loads it into a fresh combat state and writes that
// again through a TextArchive, which names every member as the classes' serialise functions do,
// so two clients' dumps printed alike compare with `diff`.
// Rules: logic thread or a tool's only thread; the logic's classes must be registered (a program
// of the logic library has them). Pointers of the state to objects outside it (the prototypes)
// are not in a dump and print as null.
#include <memory>
#include <string>

namespace kv {
class Archive;
class kvStream;
}  // namespace kv

namespace logic {

// The archive a state dump is written and read with.
std::unique_ptr<kv::Archive> MakeStateDumpArchive();

// Reads the dump from the stream's current position to its end and puts its readable form in
// text (lines ending in "\n"). False, with a log record of its own (after the archive's, when that
// names the item it refused), and text left as it was, when the bytes are not exactly one state
// dump (damaged, truncated, followed by more bytes). A state that loads reads its targeting table
// from the data tree as a loaded battle does; a tool without game data logs that it is missing.
bool PrintStateDump(kv::kvStream& dump, std::string& text);

}  // namespace logic
