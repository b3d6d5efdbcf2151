#include "sound/Sound/SoundSystem.h"

#include <string>
#include <string_view>

#include "app/Main/MainProcess.h"
#include "platform/FMOD/Fmod.h"
#include "platform/FMOD/FmodLayer.h"
#include "zorez/CommandLine/kvCommandLine.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

static_assert(std::string_view(SoundSystem::kTypeName) == app::GuiSoundPlayer::kTypeName,
              "the application finds the sound system under the name of its interface");

bool SoundSystem::Initialize() {
  if (!kv::SubsystemRegistry::Require(this, app::MainProcess::Instance(), "SoundSystem::Initialize",
                                      "app::MainProcess")) {
    return false;
  }
  kv::kvLog::Message(u"%S: no sound projects are loaded; sound stays off", "SoundSystem::Initialize");
  // The sound layer sits below the log: its records (bad sound files, devices that do not open)
  // reach it through this sink.
  platform::fmod::SetLogSink([](std::string_view record) { kv::kvLog::WarningA("%s", std::string(record).c_str()); });
  const kv::kvCommandLine& commandLine = kv::kvCommandLine::Instance();
  if (commandLine.HasOption("soundcapture")) OpenCaptureOutput(commandLine.GetOption("soundcapture").AsString().ToUtf8());
  return true;
}

bool SoundSystem::OpenCaptureOutput(const std::string& file) {
  constexpr const char* kMethod = "SoundSystem::OpenCaptureOutput";
  if (!platform::fmod::SetSoundCapture(file)) {
    kv::kvLog::ErrorA("%s: -soundcapture: the file '%s' is refused", kMethod, file.c_str());
    return false;
  }
  FMOD::System* output = nullptr;
  const FMOD_RESULT created = FMOD::System_Create(&output);
  // The setting is taken by the system at its creation; later systems play as usual.
  platform::fmod::SetSoundCapture("");
  if (created != FMOD_OK) {
    kv::kvLog::ErrorA("%s: -soundcapture: no sound system (%d)", kMethod, static_cast<int>(created));
    return false;
  }
  if (const FMOD_RESULT opened = output->init(32, FMOD_INIT_NORMAL, nullptr); opened != FMOD_OK) {
    kv::kvLog::ErrorA("%s: -soundcapture: the capture output does not open (%d)", kMethod, static_cast<int>(opened));
    output->release();
    return false;
  }
  m_output = output;
  if (app::MainProcess* process = app::MainProcess::Instance()) {
    process->GetFrameSteps().Set(app::FrameSlot::Sound, [this] {
      if (m_output) m_output->update();
    });
  }
  kv::kvLog::Message(u"%S: -soundcapture: the sound mix goes into '%S'", kMethod, file.c_str());
  return true;
}

bool SoundSystem::Shutdown() {
  if (m_output) {
    if (app::MainProcess* process = app::MainProcess::Instance()) process->GetFrameSteps().Clear(app::FrameSlot::Sound);
    // Closing completes the capture file.
    m_output->release();
    m_output = nullptr;
  }
  return true;
}

void SoundSystem::PlayWaveFile(const char16_t* path) {
  if (path == nullptr || path[0] == 0) return;
  (void)platform::fmod::PlayWaveFile(kv::kvString(path).ToNarrow());
}

void SoundSystem::PlayGuiSound(const char16_t*) {
  // Sound stays off until the service runs the event layer.
}
