#pragma once
// app::Profile: the user's settings (graphics, sound, keys, campaign progress, application data)
// and the service ("app::Profile") that loads the game's main data file.
//
// Three trees of data nodes of the same shape, each a node "settings" holding one child
// "settings" and below it the groups: the defaults ("/root/default_settings" of "game/main.xml",
// not owned), the stored tree (read from the user's settings file "%USERDATA%/settings", a binary
// node file) and the working tree (the defaults with the stored values laid over them: the live
// settings). Paths are relative to the root, so they begin with "settings/"; a path beginning
// with "$CURRENT_CAMPAIGN" stands for "settings/campaigns/<current campaign>".
//
// Rules:
// - The main thread loads and rebuilds the trees; the main and logic threads read and write
//   values: every operation on the working tree holds the profile's lock.
// - Nothing is saved implicitly: the owners of a change call SaveCurrentProfile.
// - Failures return false (or the caller's default) and log one record.
#include <memory>
#include <mutex>
#include <string>

#include "zorez/Console/kvConsole.h"
#include "zorez/Data/Variant.h"
#include "zorez/Subsystem/Subsystem.h"
#include "zorez/Text/kvString.h"

namespace kv {
class kvDMNode;
}

namespace app {

class Profile : public kv::kvConsoleCommandProvider, public kv::SubsystemImpl<Profile> {
 public:
  static constexpr const char* kTypeName = "app::Profile";

  Profile();
  ~Profile() override;

  // Prerequisites: the resource manager and the data manager. Loads "game/main.xml", finds the
  // defaults and the settings file, reads the stored tree, builds the working tree, runs the
  // start-up scripts, records the additional content's ids in "settings/application/content_id"
  // and makes that setting the version text's content-id source. False when any of these fails.
  bool Initialize() override;
  // Removes the content-id source, forgets the defaults and deletes both trees, without saving.
  bool Shutdown() override;

  // The console command "profile" (only with the switch "cheats" 1): clear, save, reset, reload,
  // "show <default|user|current> <path>", "set <path> <value>". Output on the console channel.
  bool Execute(const kv::kvConsoleArgs& arguments) override;
  // The start-up console scripts: "game/system.cfg" (resources), "<exe folder>/autoexec.cfg" and
  // the file of the switch "cfg" (file system; a relative path from the folder the program was
  // started in; a file that cannot be read is an error record).
  static void RunStartupScripts();

  // The value at the (expanded) path of the working tree, or `defaultValue`.
  Variant GetValue(const kv::kvString& path, const Variant& defaultValue) const;
  // Replaces the value of the existing node at the path; false (nothing created) when missing.
  bool SetValue(const kv::kvString& path, const Variant& value);
  // Writes the working tree to the settings file with the "BIN" loader; once written, the stored
  // tree is a copy of it (what the file now holds).
  bool SaveCurrentProfile();
  // Under the profile's lock, the working tree's node at the (expanded) path gets the defaults'
  // node again: its children, value and attributes. False, nothing changed, when either tree has
  // no node there. Nothing is saved.
  bool ResetBranch(const kv::kvString& path);
  // Under the profile's lock, a deep copy of the children of the node at the (expanded) path of
  // the stored tree (`stored`) or the working tree appended to `out`; false (nothing copied) when
  // the tree or the node is missing.
  bool CopyBranch(bool stored, const kv::kvString& path, kv::kvDMNode& out) const;
  // Under the profile's lock, the working tree's node at the (expanded) path loses its children
  // and gets a deep copy of `source`'s; false (nothing changed) when the node is missing. Nothing
  // is saved.
  bool ReplaceBranch(const kv::kvString& path, const kv::kvDMNode& source);
  // Whether the working tree has a node at the (expanded) path.
  bool HasNode(const kv::kvString& path) const;
  // Clears the working tree, copies the defaults and lays the stored tree over them.
  bool Reload();
  // Clears the working tree and copies the defaults only.
  bool ResetToDefault();
  // Lays the stored tree over the working tree; on failure falls back to the defaults (false).
  bool ApplyStored();
  // Copies the defaults into the working tree without clearing it; on failure clears it.
  bool CopyDefaults();
  // Deletes every child of the working tree's root.
  void Clear();
  // Lays `source`'s children over `target`'s: a child with an "id" attribute matches the
  // target's child of the same name and id, any other the first child of its name; missing
  // children are created; attributes and values of the source win. False for a null node.
  static bool Merge(kv::kvDMNode* target, const kv::kvDMNode* source);
  // Deep copy of `source`'s children appended to `target`. False for a null node.
  static bool CopyChildren(kv::kvDMNode* target, const kv::kvDMNode* source);

  // "$CURRENT_CAMPAIGN/rest" -> "settings/campaigns/<current>/rest"; any other path unchanged.
  kv::kvString ExpandPath(const kv::kvString& path) const;
  // The user's settings file (a file-system path), known after Initialize.
  const kv::kvString& GetSettingsFile() const { return m_settingsFile; }
  // The trees (tests and the options pages); null before Initialize and after Shutdown.
  kv::kvDMNode* GetDefaults() const { return m_defaults; }
  kv::kvDMNode* GetStoredTree() const { return m_stored.get(); }
  kv::kvDMNode* GetWorkingTree() const { return m_working.get(); }

  // Builds the trees from a given defaults node and settings file (Initialize's steps 3 to 6).
  bool BuildTrees(kv::kvDMNode* defaults, const kv::kvString& settingsFile);
  // Reads the additional content files ("*.dlc" in "Data" then "Game") into the content id text;
  // false for a file whose name holds fewer than two digits.
  bool ReadContentIds(kv::kvString& contentIds) const;

 private:
  std::unique_ptr<kv::kvDMNode> NewTree() const;
  void RegisterCommand();
  bool ReloadLocked();
  bool ResetToDefaultLocked();

  kv::kvDMNode* m_defaults = nullptr;
  std::unique_ptr<kv::kvDMNode> m_stored;
  std::unique_ptr<kv::kvDMNode> m_working;
  kv::kvString m_settingsFile;
  // Guards the working tree and the stored tree against the main and logic threads at once.
  mutable std::recursive_mutex m_lock;
};

}  // namespace app
