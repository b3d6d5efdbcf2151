#pragma once
// Per-user folders after the XDG base directory rules. Each function returns a path without a
// trailing slash; it does not create the folder.
#include <string>

namespace platform {

// The user's documents: $XDG_DOCUMENTS_DIR, else ~/Documents.
std::string DocumentsFolder();
// Application data and settings: $XDG_CONFIG_HOME, else ~/.config.
std::string ConfigFolder();
// State such as logs that do not fit beside the executable: $XDG_STATE_HOME, else ~/.local/state.
std::string StateFolder();
// Per-user runtime files such as lock files: $XDG_RUNTIME_DIR, else /tmp/fieldrun-<uid>.
std::string RuntimeFolder();
// The home folder: $HOME, else the password database's entry.
std::string HomeFolder();

}  // namespace platform
