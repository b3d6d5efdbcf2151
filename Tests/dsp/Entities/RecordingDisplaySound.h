/*
 * Turns the sound calls it receives into lines of text in one vector, so a test can compare what
 * happened and in what order. CreateUnitSource makes a State per id in a map, and each State
 * points back to that same vector, so what is triggered through GetSoundState falls in line with
 * the source calls. DeleteSource drops the State; after that IsSource answers false and
 * GetSoundState null for the id.
 */
#pragma once
// A sound system for the display that notes what the display asks of it, one line a call
// ("source <company> <company name> <sound name>", "place <id> <x>", "work <id> <work>", ...);
// registered under the sound system's name, so the display finds it.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "dsp/Entities/DisplaySound.h"
#include "zorez/Subsystem/Subsystem.h"
#include "zorez/Text/kvString.h"

namespace test {

class RecordingDisplaySound : public kv::SubsystemImpl<RecordingDisplaySound>, public dsp::DisplaySound {
 public:
  static constexpr const char* kTypeName = "SoundSystem";
  struct State : dsp::SoundStateObject {
    std::vector<std::string>* calls = nullptr;
    void Notify() override { calls->push_back("notify " + std::to_string(current)); }
    void TriggerWeapon(int32_t weapon, uint32_t word) override {
      calls->push_back("weapon " + std::to_string(weapon) + " " + std::to_string(word));
    }
    void SetParameter(const char16_t*, float) override {}
  };
  bool IsSoundEnabled() const override { return enabled; }
  int32_t CreateUnitSource(int32_t company, const kv::kvString& companyName, const kv::kvString& soundName) override {
    calls.push_back("source " + std::to_string(company) + " " + companyName.ToNarrow() + " " + soundName.ToNarrow());
    // Ids count up and are not given out again after a delete: the first source is 5, the next 6,
    // so a test can tell a remade source from the old one.
    const int32_t id = next++;
    states[id].calls = &calls;
    return id;
  }
  bool IsSource(int32_t id) const override { return states.count(id) != 0; }
  void DeleteSource(int32_t id) override {
    calls.push_back("delete " + std::to_string(id));
    states.erase(id);
  }
  void PlaceSource(int32_t id, const crvVec3& position, const crvVec3&) override {
    calls.push_back("place " + std::to_string(id) + " " + std::to_string(static_cast<int>(position.x)));
  }
  void PlaySourceWork(int32_t id, const char16_t* work) override {
    calls.push_back("work " + std::to_string(id) + " " + kv::kvString(work).ToNarrow());
  }
  void SetSourceText(int32_t id, const char16_t* name, const kv::kvString& value) override {
    calls.push_back("text " + std::to_string(id) + " " + kv::kvString(name).ToNarrow() + "=" + value.ToNarrow());
  }
  dsp::SoundStateObject* GetSoundState(int32_t id) override {
    // Map entries stay in place as others come and go, so the pointer handed out holds until this
    // id is deleted.
    auto it = states.find(id);
    return it != states.end() ? &it->second : nullptr;
  }
  bool enabled = true;
  int32_t next = 5;
  std::map<int32_t, State> states;
  std::vector<std::string> calls;
};

}  // namespace test
