/*
 * Mixes a base colour with timed pulses and sends the result to the lights library. PlayEffect
 * queues pulses or replaces the base colour; Update, which Initialize registers as a frame step,
 * takes the started pulses off the queue, blends them in and puts the unfinished ones back. Both
 * do nothing until Initialize has set m_enabled.
 */
#include "app/Lights/Lightfx.h"

#include <array>

#include "app/Hooks/AppHooks.h"
#include "platform/LightFX/LightFx.h"
#include "zorez/Log/kvLog.h"
#include "app/Main/MainProcess.h"

namespace app {

Lightfx::Lightfx() : Lightfx(platform::OpenLightFx, [] { return GetTimeSeconds(true); }) {}

Lightfx::Lightfx(LibraryOpener opener, WallClock clock) : m_opener(std::move(opener)), m_clock(std::move(clock)) {}

Lightfx::~Lightfx() { Release(); }

bool Lightfx::Initialize() {
  m_enabled = false;
  m_library = m_opener ? m_opener() : nullptr;
  if (!m_library) return true;
  const uint32_t result = m_library->Initialize();
  if (result != platform::LightFxLibrary::kSuccess) {
    if (result == platform::LightFxLibrary::kNoDevices) {
      kv::kvLog::MessageOn(kv::kLogChannelFile, u"There is no AlienFX device available.");
    } else {
      kv::kvLog::MessageOn(kv::kLogChannelFile, u"There was an error initializing the AlienFX device.");
    }
    return true;
  }
  kv::kvLog::MessageOn(kv::kLogChannelFile, u"AlienFX device initialized");
  m_enabled = true;
  m_baseColour = 0x01FF0000;
  if (MainProcess* process = MainProcess::Instance())
    process->GetFrameSteps().Set(FrameSlot::Lights, [this] { Update(); });
  Update();
  return true;
}

bool Lightfx::Shutdown() {
  // The frame step captures this object and uses the library, so it goes before the library does.
  if (MainProcess* process = MainProcess::Instance()) process->GetFrameSteps().Clear(FrameSlot::Lights);
  Release();
  return true;
}

// Clears the flag and the pointer, so the destructor can call it again after Shutdown without a
// second device release.
void Lightfx::Release() {
  if (m_enabled && m_library) m_library->Release();
  m_enabled = false;
  m_library.reset();
}

void Lightfx::AddPulses(uint32_t colour, int count, float step, float end) {
  const float now = m_clock();
  // All pulses of a sequence share one end. Kind 1 queued at 10.0 starts pulses at 10.0, 10.2 and
  // 10.4, all ending at 10.1.
  for (int i = 0; i < count; ++i) m_effects.push({kAllLocations, colour, now + i * step, now + end});
}

void Lightfx::PlayEffect(int32_t kind, uint32_t value) {
  if (!m_enabled) return;
  switch (kind) {
    case 0: AddPulses(0xFF0000FF, 2, 0.4f, 0.2f); break;
    case 1: AddPulses(0xFFFF0000, 3, 0.2f, 0.1f); break;
    case 2: AddPulses(0xFF00FF00, 3, 0.2f, 0.1f); break;
    case 3: AddPulses(0xFFFF0000, 3, 0.2f, 0.15f); break;
    case 4: AddPulses(0xFFFFFFFF, 1, 0.0f, 0.05f); break;
    case 5: m_baseColour = 0xFF000000; break;
    case 6: m_baseColour = 0x01FF0000; break;
    case 7: m_baseColour = value; break;
    default: break;
  }
}

void Lightfx::Update() {
  if (!m_enabled || !m_library) return;
  std::array<uint32_t, kLightCount> colours;
  colours.fill(m_baseColour);
  const float now = m_clock();
  // Unfinished pulses wait here until the loop ends; pushed back at once, the same pulse would
  // return to the top and the loop would not finish.
  std::vector<Effect> running;
  while (!m_effects.empty() && m_effects.top().start < now) {
    const Effect effect = m_effects.top();
    m_effects.pop();
    if (effect.locationMask != 0) {
      // Colours combine by OR, so the order of overlapping pulses does not matter: base 0x01FF0000
      // with 0xFF0000FF gives 0xFFFF00FF.
      for (uint32_t& colour : colours) colour |= effect.colour;
    }
    // A pulse that starts after its sequence's end is shown by this one update only.
    if (effect.end > now) running.push_back(effect);
  }
  for (const Effect& effect : running) m_effects.push(effect);
  m_library->Reset();
  for (int i = 0; i < kLightCount; ++i) m_library->Light(1u << i, colours[i]);
  m_library->Update();
}

}  // namespace app
