#pragma once
// DspPhantomUpdater: the display command through which a formation processor lets the display
// glide its phantoms (ui/Mission/Phantom.h) to their new places, fade them out or delete them,
// spread over frames so that the mouse handler only computes targets. The processor builds it from
// its layout and its phantom map and pushes it onto the display command queue under the queue's
// lock; the dispatcher runs it once a frame on the main thread until it is finished.
// Kinds: update (glide; the processor keeps its phantoms), disappear (glide and fade, then delete)
// and remove (delete at the first run). Each new command supersedes the older update commands,
// which finish at their next run, so a processor never deletes a phantom an older update steps.
// The command is not in the command factory and holds no battle state: a saved display state
// leaves it out, and loading never depends on it.
// Ownership: with the disappear and remove kinds the command owns its phantoms and the central
// marker and deletes them when it finishes (or, unfinished, when it is deleted); with the update
// kind it only borrows them.
// Rules: constructed and run on the main thread; intervals are the engine's real time
// (corvidEngGetRealTotalTime).
#include <cstdint>
#include <list>
#include <map>

#include "dsp/Commands/CmdBase.h"

namespace logic {
class Layout;
}

namespace mission {

class CentralMarker;
class Phantom;

class DspPhantomUpdater : public dsp::CmdBase {
 public:
  enum Kind : int32_t { kUpdate = 0, kDisappear = 1, kRemove = 2 };
  static constexpr float kMinimumSpeed = 140.0f;  // world units per second
  static constexpr float kFadeTime = 0.5f;
  static constexpr float kCancelFadeTime = 1.0f;
  static constexpr uint32_t kCancelColour = 0xFFFF0000u;

  // The defaults of a clone: kind update, nothing to step.
  DspPhantomUpdater();
  // Takes the phantoms in the map's (company id) order towards their shapes of the layout, about
  // its reference; with the cancel tint the symbols turn red, the models and rings go, and the fade
  // lasts 1.0 s instead of 0.5 s. Becomes the newest command.
  DspPhantomUpdater(const logic::Layout& layout, const std::map<int32_t, Phantom*>& phantoms, int32_t kind,
                    CentralMarker* marker, bool cancelTint);
  // Deletes the phantoms and the marker it still owns (disappear and remove kinds).
  ~DspPhantomUpdater() override;

  bool Process(dsp::CmdDispatcherBase* dispatcher) override;
  void Interrupt(int32_t /*channel*/) override {}
  dsp::CmdBase* Clone() const override;
  void Serialize(kv::Archive& ar) override { dsp::CmdBase::Serialize(ar); }

  // Whether this is the most recently constructed command.
  bool IsNewest() const { return m_serial == s_newest; }
  int32_t kind() const { return m_kind; }
  float remaining() const { return m_remaining; }
  float elapsed() const { return m_elapsed; }
  const std::list<Phantom*>& phantoms() const { return m_phantoms; }
  CentralMarker* centralMarker() const { return m_marker; }

 private:
  void deleteAll();

  std::list<Phantom*> m_phantoms;
  float m_remaining = kFadeTime;
  float m_elapsed = 0.0f;
  float m_minimumSpeed = kMinimumSpeed;
  int32_t m_kind = kUpdate;
  float m_lastTime = 0.0f;
  CentralMarker* m_marker = nullptr;
  // Which command is the newest: a serial number instead of the command's address, so that a
  // deleted command's address taken again by a later one can never pass for it.
  uint64_t m_serial = 0;
  static uint64_t s_newest;
};

}  // namespace mission
