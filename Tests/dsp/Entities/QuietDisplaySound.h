#pragma once
// A sound system for the display that is on and has no sources: a base for the tests' recording
// sound systems, which override what they note.
#include <cstdint>

#include "dsp/Entities/DisplaySound.h"

namespace test {

class QuietDisplaySound : public dsp::DisplaySound {
 public:
  bool IsSoundEnabled() const override { return true; }
  int32_t CreateUnitSource(int32_t, const kv::kvString&, const kv::kvString&) override { return -1; }
  bool IsSource(int32_t) const override { return false; }
  void DeleteSource(int32_t) override {}
  void PlaceSource(int32_t, const crvVec3&, const crvVec3&) override {}
  void PlaySourceWork(int32_t, const char16_t*) override {}
  void SetSourceText(int32_t, const char16_t*, const kv::kvString&) override {}
  dsp::SoundStateObject* GetSoundState(int32_t) override { return nullptr; }
};

}  // namespace test
