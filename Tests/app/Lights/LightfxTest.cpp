// The device lights against a fake lights library and a driven clock.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/LightFX/LightFx.h"
#include "app/Lights/Lightfx.h"
#include "tests/Support/LogCapture.h"

namespace {

// What the library was told: the colours of the last update, per light.
struct DeviceState {
  uint32_t initializeResult = platform::LightFxLibrary::kSuccess;
  // Empty until the first Update, in which case Shown returns 0.
  std::vector<uint32_t> shown;
  int updates = 0;
  bool released = false;
};

// Colours given to Light wait in m_pending and reach the shown list only on Update. The state is
// held by reference and belongs to the fixture, so a test can still read it after the service has
// let go of the library.
class FakeLibrary : public platform::LightFxLibrary {
 public:
  explicit FakeLibrary(DeviceState& state) : m_state(state) {}
  uint32_t Initialize() override { return m_state.initializeResult; }
  uint32_t Release() override {
    m_state.released = true;
    return 0;
  }
  uint32_t Reset() override {
    // Light writes into this vector by index, so a Reset has to come first to give it its size.
    m_pending.assign(app::Lightfx::kLightCount, 0);
    return 0;
  }
  uint32_t Light(uint32_t mask, uint32_t colour) override {
    for (int i = 0; i < app::Lightfx::kLightCount; ++i) {
      // Bit i selects light i: mask 0x5 colours lights 0 and 2 and leaves the others as they were.
      if (mask & (1u << i)) m_pending[i] = colour;
    }
    return 0;
  }
  uint32_t Update() override {
    m_state.shown = m_pending;
    ++m_state.updates;
    return 0;
  }

 private:
  DeviceState& m_state;
  std::vector<uint32_t> m_pending;
};

class LightfxTest : public testing::Test {
 protected:
  // The clock lambda reads now at every call, so a test moves time by changing that member. Both
  // lambdas capture the fixture, which therefore has to outlive the service.
  std::unique_ptr<app::Lightfx> Make(bool withLibrary = true) {
    auto opener = [this, withLibrary]() -> std::unique_ptr<platform::LightFxLibrary> {
      if (!withLibrary) return nullptr;
      return std::make_unique<FakeLibrary>(device);
    };
    return std::make_unique<app::Lightfx>(opener, [this] { return now; });
  }
  // The colour every light shows (they always agree: effects cover all locations).
  uint32_t Shown() const {
    // A disagreement is a non-fatal failure: the first light's colour is still returned and the
    // test goes on.
    for (uint32_t colour : device.shown) EXPECT_EQ(colour, device.shown.front());
    return device.shown.empty() ? 0 : device.shown.front();
  }

  DeviceState device;
  float now = 10.0f;
};

TEST_F(LightfxTest, WithoutTheLibraryTheServiceStartsLogsNothingAndPlaysNothing) {
  test::LogCapture log;
  auto lights = Make(false);
  // A missing library does not fail the start: Initialize still returns true, and IsEnabled is
  // what reports the absence.
  EXPECT_TRUE(lights->Initialize());
  EXPECT_FALSE(lights->IsEnabled());
  lights->PlayEffect(7, 0x01000000);
  lights->Update();
  EXPECT_EQ(lights->GetBaseColour(), 0u);
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_TRUE(lights->Shutdown());
}

TEST_F(LightfxTest, ADeviceThatIsMissingOrFailsIsLoggedAndLeftOff) {
  struct Case {
    uint32_t result;
    const char16_t* line;
  } cases[] = {{3, u"There is no AlienFX device available."},
               {7, u"There was an error initializing the AlienFX device."}};
  for (const Case& c : cases) {
    // Has to be set before Initialize, which gets it through the fake; both cases share the
    // fixture's one DeviceState.
    device.initializeResult = c.result;
    test::LogCapture log;
    auto lights = Make();
    EXPECT_TRUE(lights->Initialize());
    EXPECT_FALSE(lights->IsEnabled());
    EXPECT_EQ(log.Lines(), std::vector<std::u16string>{c.line});
    lights->Shutdown();
    EXPECT_FALSE(device.released) << "a device never initialised is not released";
  }
}

TEST_F(LightfxTest, AStartedDeviceShowsTheBaseColourAndAnExplosionFlashesBriefly) {
  test::LogCapture log;
  auto lights = Make();
  ASSERT_TRUE(lights->Initialize());
  EXPECT_EQ(log.Lines(), std::vector<std::u16string>{u"AlienFX device initialized"});
  // Shown compares only the lights it finds, so their number is checked first.
  ASSERT_EQ(device.shown.size(), 27u);
  EXPECT_EQ(Shown(), 0x01FF0000u);

  lights->PlayEffect(4, 0);
  now += 0.01f;
  lights->Update();
  EXPECT_EQ(Shown(), 0xFFFFFFFFu);
  // The flash is still running at +0.01 and is over at +0.11.
  now += 0.1f;
  lights->Update();  // an ended effect is shown by the update that finds it ended, then dropped
  EXPECT_EQ(Shown(), 0xFFFFFFFFu);
  lights->Update();
  EXPECT_EQ(Shown(), 0x01FF0000u);

  lights->PlayEffect(7, 0x01000000);
  lights->Update();
  EXPECT_EQ(Shown(), 0x01000000u);
  lights->Shutdown();
  EXPECT_TRUE(device.released);
}

TEST_F(LightfxTest, LaterPulsesOfASequenceShowForOneUpdateEach) {
  auto lights = Make();
  ASSERT_TRUE(lights->Initialize());
  lights->PlayEffect(5, 0);  // black base
  lights->PlayEffect(2, 0);  // green pulses at +0, +0.2, +0.4, all ending at +0.1
  // Later times are set from this fixed start, not added up, so they compare directly with the
  // pulse offsets.
  const float start = now;
  now = start + 0.05f;
  lights->Update();
  EXPECT_EQ(Shown(), 0xFF00FF00u);
  now = start + 0.15f;
  lights->Update();  // the first pulse has ended: shown this once more, then dropped
  EXPECT_EQ(Shown(), 0xFF00FF00u);
  lights->Update();
  EXPECT_EQ(Shown(), 0xFF000000u);
  // The second pulse begins at +0.2, but its end at +0.1 has already passed, so one update both
  // shows and drops it and the next is back to the black base.
  now = start + 0.25f;
  lights->Update();
  EXPECT_EQ(Shown(), 0xFF00FF00u) << "the second pulse, once";
  lights->Update();
  EXPECT_EQ(Shown(), 0xFF000000u);
  now = start + 0.45f;
  lights->Update();
  EXPECT_EQ(Shown(), 0xFF00FF00u) << "the third pulse, once";
  lights->Update();
  EXPECT_EQ(Shown(), 0xFF000000u);
  // An unknown effect number changes nothing: the black base stays.
  lights->PlayEffect(99, 0);
  lights->Update();
  EXPECT_EQ(Shown(), 0xFF000000u);
}

}  // namespace
