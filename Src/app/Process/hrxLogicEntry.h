#pragma once
// The logic entry tree: the logic thread's work is a tree of hrxLogicEntry objects under the root
// hrxLogicEntryMain. Each entry is an eventer registered under its dotted path in the tree; events
// sent to it are delivered on the logic thread's queue. Ticking an entry ticks its children in
// order, starting late any child added since; destroying an entry destroys its subtree.
// Rules: built, ticked and destroyed on the logic thread only, without a lock. Entries live on the
// heap and end through Destroy (a plain delete detaches and destroys the subtree as well).
#include <cstdint>
#include <vector>

#include "zorez/Events/kvEventer.h"
#include "zorez/Text/kvString.h"

class hrxLogicEntry : public virtual kv::kvEventer {
 public:
  // Set while a child has been removed during the current pass over the children.
  static constexpr uint32_t kChildRemoved = 0x10000000;

  // Appends the new entry to parent's children when parent is not null. An empty name becomes
  // "hrxLogicEntry" and the three-digit (or longer) entry id. The entry is not yet registered.
  hrxLogicEntry(hrxLogicEntry* parent, const kv::kvString& name);

  // The entry class's name ("hrxLogicEntry"; derived classes give their own).
  virtual kv::kvString GetClassName() const { return u"hrxLogicEntry"; }
  // Detaches the entry from its parent, destroys its children last first (each subtree depth
  // first) and deletes the entry.
  virtual void Destroy();
  // Called once when the entry is started. The base returns true.
  virtual bool onInitInstance() { return true; }
  // One logic turn: the base ticks the children (see Tick in the .cpp for the pass rules).
  virtual void Tick();
  // The logic thread's queue: that of the root entry of this tree.
  int32_t GetEventQueue() const override;

  // Registers the entry with the event manager under its full name and runs onInitInstance.
  // False when registration fails (onInitInstance is not called then) or onInitInstance fails.
  bool Start();
  // The dotted path: the root's name, then each entry's name below it, joined by ".".
  kv::kvString GetFullName() const;

  int32_t GetEntryId() const { return m_entryId; }
  const kv::kvString& GetName() const { return m_name; }
  uint32_t GetFlags() const { return m_flags; }
  hrxLogicEntry* GetParent() const { return m_parent; }
  const std::vector<hrxLogicEntry*>& GetChildren() const { return m_children; }

 protected:
  // Detaches from the parent and destroys the children that are left.
  ~hrxLogicEntry() override;

 private:
  // Removes the entry from its parent's children and marks the parent's pass.
  void DetachFromParent();
  // Registers under the full name; true when an eventer id was given.
  bool Register();

  int32_t m_entryId;
  kv::kvString m_name;
  uint32_t m_flags = 0;
  hrxLogicEntry* m_parent = nullptr;
  std::vector<hrxLogicEntry*> m_children;  // in order; ownership is through Destroy
};

// The root of the logic tree, created by the logic process when its thread starts.
class hrxLogicEntryMain : public hrxLogicEntry {
 public:
  // queueId: the logic process's event queue, where every entry's events are delivered.
  explicit hrxLogicEntryMain(int32_t queueId);

  int32_t GetEventQueue() const override { return m_queueId; }

  // The root, null before the logic thread has created it and after it was destroyed.
  static hrxLogicEntryMain* GetInstance();

 protected:
  ~hrxLogicEntryMain() override;

 private:
  int32_t m_queueId;
};
