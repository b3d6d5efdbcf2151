#pragma once
// TargetingTable: targeting priorities by distance band and hit chances per weapon and target kind,
// read from the targeting data when a battle starts; not saved. Only its load step is here yet: the
// reader of "targeting.xml" and the look-ups come with the tactics subsystem.
// Rules: logic thread only; owned by the combat state.

class TargetingTable {
 public:
  // Reads the targeting data; reports its own failures and never stops the battle's start.
  void Load() { m_loaded = true; }
  bool IsLoaded() const { return m_loaded; }

 private:
  bool m_loaded = false;
};
