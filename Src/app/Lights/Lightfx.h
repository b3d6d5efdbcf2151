#pragma once
// app::Lightfx: the coloured lights of the machine ("app::Lightfx"). It keeps a base colour for all
// lights and a queue of timed colour effects that game events add; once per frame it computes the
// colour of every light and sends it to the lights library. Without the library or a device it
// does nothing, and that is no error.
// Rules: main thread only (activation, the frame and the interface's calls).
#include <cstdint>
#include <functional>
#include <memory>
#include <queue>
#include <vector>

#include "zorez/Subsystem/Subsystem.h"

namespace platform {
class LightFxLibrary;
}

namespace app {

class Lightfx : public kv::SubsystemImpl<Lightfx> {
 public:
  static constexpr const char* kTypeName = "app::Lightfx";
  // Light locations: bit i of a location mask is location i.
  static constexpr int kLightCount = 27;
  static constexpr uint32_t kAllLocations = 0x07FFFFFF;

  using LibraryOpener = std::function<std::unique_ptr<platform::LightFxLibrary>()>;
  using WallClock = std::function<float()>;

  // The system's library and the wall clock of the application hooks.
  Lightfx();
  // A given library opener and clock (tests).
  Lightfx(LibraryOpener opener, WallClock clock);
  ~Lightfx() override;

  // Opens the library and the device; on success the base colour becomes 0x01FF0000 and the
  // lights are updated. Always true.
  bool Initialize() override;
  // Releases the device and the library. True.
  bool Shutdown() override;

  // Kinds 0-4 queue pulses of a colour, 5-7 set the base colour (7: to `value`); other kinds and a
  // disabled service do nothing.
  void PlayEffect(int32_t kind, uint32_t value);
  // Computes the colours of this moment and sends them (nothing while disabled).
  void Update();

  bool IsEnabled() const { return m_enabled; }
  uint32_t GetBaseColour() const { return m_baseColour; }
  // Pulses queued and not yet over (tests count the effects asked for).
  size_t GetQueuedPulseCount() const { return m_effects.size(); }

 private:
  struct Effect {
    uint32_t locationMask;
    uint32_t colour;
    float start;
    float end;
  };
  struct LaterStart {
    bool operator()(const Effect& a, const Effect& b) const { return a.start > b.start; }
  };

  void AddPulses(uint32_t colour, int count, float step, float end);
  void Release();

  LibraryOpener m_opener;
  WallClock m_clock;
  std::unique_ptr<platform::LightFxLibrary> m_library;
  std::priority_queue<Effect, std::vector<Effect>, LaterStart> m_effects;
  bool m_enabled = false;
  uint32_t m_baseColour = 0;
};

}  // namespace app
