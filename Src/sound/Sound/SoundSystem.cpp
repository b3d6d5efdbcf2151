#include "sound/Sound/SoundSystem.h"

#include <string_view>

#include "zorez/Log/kvLog.h"
#include "app/Main/MainProcess.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

static_assert(std::string_view(SoundSystem::kTypeName) == app::GuiSoundPlayer::kTypeName,
              "the application finds the sound system under the name of its interface");

bool SoundSystem::Initialize() {
  if (!kv::SubsystemRegistry::Require(this, app::MainProcess::Instance(), "SoundSystem::Initialize",
                                      "app::MainProcess")) {
    return false;
  }
  if (m_projects.empty()) {
    kv::kvLog::Message(u"%S: no sound projects are loaded; sound stays off", "SoundSystem::Initialize");
  }
  return true;
}

const snd_evt::_snd_prototype* SoundSystem::find_prototype(const kv::kvString& project,
                                                           const kv::kvString& name) const {
  const auto found = m_projects.find(project);
  return found == m_projects.end() ? nullptr : found->second.find_prototype(name);
}

void SoundSystem::PlayGuiSound(const char16_t* name) {
  snd_evt::PlayGuiSound(m_enabled, m_eventProcessor, m_projects, name);
}
