// The interface sound over the sound core's projects: which prototype plays, in which order its
// entries reach the event processor, and every case in which nothing plays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Hooks/AppHooks.h"
#include "sound/Sound/SoundProjects.h"
#include "sound/Sound/SoundSystem.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace {

using snd_evt::_snd_event_entry;
using snd_evt::_snd_project;
using snd_evt::_snd_projects;
using snd_evt::_snd_prototype;

// Records the entries it is handed and refuses the one named "refused".
struct Processor : snd_evt::_snd_event_processor {
  // The entry is recorded before it is judged, so a refused one still shows in `played` as the
  // last one tried.
  bool play(const _snd_event_entry& entry) override {
    played.push_back(entry.event);
    return entry.event != u"refused";
  }
  std::vector<std::u16string> played;
};

// Keeps the order of the names, which is the order in which the entries have to be played.
_snd_prototype Prototype(std::initializer_list<const char16_t*> events) {
  _snd_prototype prototype;
  for (const char16_t* event : events) prototype.entries.push_back(_snd_event_entry{event});
  return prototype;
}

// Two prototypes in "gui" and one in "battle"; indexing by name creates the project on first use.
// The entry "never" stands after the refused one, so it must not turn up in any result.
_snd_projects GuiProject() {
  _snd_projects projects;
  projects[u"gui"].add_prototype(u"click", Prototype({u"click_a", u"click_b"}));
  projects[u"gui"].add_prototype(u"broken", Prototype({u"first", u"refused", u"never"}));
  projects[u"battle"].add_prototype(u"shot", Prototype({u"shot_a"}));
  return projects;
}

TEST(SoundProjects, APrototypePlaysItsEntriesInOrderAndStopsAtTheFirstRefusal) {
  Processor processor;
  EXPECT_TRUE(snd_evt::PlaySoundEvent(processor, Prototype({u"a", u"b"})));
  EXPECT_FALSE(snd_evt::PlaySoundEvent(processor, Prototype({u"c", u"refused", u"d"})));
  // One processor serves both calls, so its list runs on. "d" is missing because the refusal ended
  // the second prototype.
  EXPECT_EQ(processor.played, (std::vector<std::u16string>{u"a", u"b", u"c", u"refused"}));
}

TEST(SoundProjects, TheInterfaceSoundPlaysOnlyAPrototypeOfTheGuiProjectWhileSoundIsOn) {
  const _snd_projects projects = GuiProject();
  // `played` is what must reach the processor; an empty list means that nothing may play.
  struct Case {
    const char* what;
    bool enabled;
    bool withProcessor;
    const char16_t* name;
    std::vector<std::u16string> played;
  };
  const Case cases[] = {
      {"a gui prototype", true, true, u"click", {u"click_a", u"click_b"}},
      {"a refused entry ends the list", true, true, u"broken", {u"first", u"refused"}},
      {"a null name", true, true, nullptr, {}},
      {"sound disabled", false, true, u"click", {}},
      {"no event processor", true, false, u"click", {}},
      {"a prototype of another project", true, true, u"shot", {}},
      {"an unknown prototype", true, true, u"nothing", {}},
  };
  for (const Case& c : cases) {
    // A new processor for each row, so no row sees the entries of another. Where the row passes
    // null instead, the list simply stays empty.
    Processor processor;
    snd_evt::PlayGuiSound(c.enabled, c.withProcessor ? &processor : nullptr, projects, c.name);
    EXPECT_EQ(processor.played, c.played) << c.what;
  }
  Processor processor;
  // With no projects at all, the missing "gui" is an ordinary false.
  EXPECT_FALSE(snd_evt::PlayGuiSound(true, &processor, _snd_projects(), u"click")) << "no gui project";
}

TEST(SoundProjects, TheSoundSystemWithoutProjectsIsOffAndTheHookPlaysNothingThroughIt) {
  // The system is handed to the registry and taken down through it below; the test does not delete
  // it.
  auto* sound = static_cast<SoundSystem*>(kv::SubsystemRegistry::RegisterSubsystem(new SoundSystem()));
  EXPECT_FALSE(sound->IsEnabled());
  EXPECT_EQ(sound->GetEventProcessor(), nullptr);
  EXPECT_TRUE(sound->GetProjects().empty());
  EXPECT_EQ(sound->find_prototype(u"gui", u"click"), nullptr);
  // The lookup goes by the player interface and not by the SoundSystem class, and must give the
  // same object.
  EXPECT_EQ(kv::SubsystemRegistry::Find<app::GuiSoundPlayer>(), sound) << "the application finds it";
  // There is no processor to record anything, so these two calls show that the hook returns
  // normally for a known kind of name and for null.
  AppPlayGuiSound(u"click");
  AppPlayGuiSound(nullptr);
  kv::SubsystemRegistry::ShutdownSubsystem(sound);
  // After shutdown the registry must no longer hand out the old pointer.
  EXPECT_EQ(kv::SubsystemRegistry::Find<app::GuiSoundPlayer>(), nullptr);
}

}  // namespace
