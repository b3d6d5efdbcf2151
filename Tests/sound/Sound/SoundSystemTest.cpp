// The sound service before it runs the event layer: registered under its interface's name, never
// enabled, and the interface sound hook plays nothing through it.
#include <gtest/gtest.h>

#include "app/Hooks/AppHooks.h"
#include "platform/FMOD/FmodLayer.h"
#include "sound/Sound/SoundSystem.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace {

TEST(SoundSystem, TheServiceIsOffAndTheInterfaceSoundHookPlaysNothingThroughIt) {
  auto* sound = static_cast<SoundSystem*>(kv::SubsystemRegistry::RegisterSubsystem(new SoundSystem()));
  EXPECT_FALSE(sound->IsEnabled());
  EXPECT_EQ(kv::SubsystemRegistry::Find<app::GuiSoundPlayer>(), sound) << "the application finds it";
  AppPlayGuiSound(u"click");
  AppPlayGuiSound(nullptr);
  AppPlayWaveFile(u"data\\GUI\\common\\missing.wav");  // the skin's sound: no output plays it
  EXPECT_FALSE(platform::fmod::WaveFileBusy());
  kv::SubsystemRegistry::ShutdownSubsystem(sound);
  EXPECT_EQ(kv::SubsystemRegistry::Find<app::GuiSoundPlayer>(), nullptr);
}

}  // namespace
