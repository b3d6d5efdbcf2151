// The fades' steps on the movie screen and the saved forms of the fade and post-processing
// commands; the screen hider and the engine's post-processing are the dispatcher's
// (dsp::CmdDispatcherBase::Step).
#include "dsp/Commands/FadeCommands.h"

#include "app/Process/MovieScreen.h"
#include "dsp/Commands/CmdDispatcherBase.h"

namespace dsp::cmd {
namespace {

// Opaque black at that alpha.
uint32_t Black(uint32_t alpha) { return alpha << 24; }

// A share of 0..1 as an alpha of 0..255, truncated.
uint32_t Alpha(float share) { return static_cast<uint32_t>(share * 255.0f); }

}  // namespace

void FadeCmdBase::Serialize(kv::Archive& ar) {
  ar.BaseClass<MOBCmdBase>(*this);
  ar.Member("m_fadeTime", m_fadeTime).Member("m_creationTime", m_creationTime);
}

bool FadeCmdBase::Progress(float& share) {
  const float now = GetTime();
  app::MovieScreen* screen = app::MovieScreen::Current();
  if (m_creationTime < 0.0f) {
    m_creationTime = now;
    if (screen == nullptr) return false;
    screen->ShowFadePanel();
  }
  if (screen == nullptr) return false;
  // A fade of no time (or a negative one) is over in its first step, without dividing by it.
  share = m_fadeTime > 0.0f ? (now - m_creationTime) / m_fadeTime : 2.0f;
  return true;
}

bool FadeInCmdBasic::Execute(CmdDispatcherBase*) {
  float share = 0.0f;
  if (!Progress(share)) return true;
  const bool done = share > 1.0f;
  app::MovieScreen::Current()->SetFadeColour(Black(done ? 255u : Alpha(share)));
  return done;
}

bool FadeOutCmdBasic::Execute(CmdDispatcherBase*) {
  float share = 0.0f;
  if (!Progress(share)) return true;
  app::MovieScreen* screen = app::MovieScreen::Current();
  const float left = 1.0f - share;
  if (left > 0.0f) {
    screen->SetFadeColour(Black(Alpha(left)));
    return false;
  }
  screen->HideFadePanel();
  screen->SetFadeColour(Black(0u));
  return true;
}

bool FadeInCmdScript::Execute(CmdDispatcherBase* dispatcher) {
  if (dispatcher != nullptr && dispatcher->IsSceneSkipped()) return true;
  return FadeInCmdBasic::Execute(dispatcher);
}

void FadeInCmdScript::Serialize(kv::Archive& ar) { ar.BaseClass<FadeInCmdBasic>(*this); }

bool FadeOutCmdScript::Execute(CmdDispatcherBase* dispatcher) {
  if (dispatcher != nullptr && dispatcher->IsSceneSkipped()) return true;
  return FadeOutCmdBasic::Execute(dispatcher);
}

void FadeOutCmdScript::Serialize(kv::Archive& ar) { ar.BaseClass<FadeOutCmdBasic>(*this); }

bool ScreenFade::Process(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }

void ScreenFade::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  ar.Member("time", time);
}

bool PostProcess::Execute(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }

void PostProcess::Serialize(kv::Archive& ar) {
  ar.BaseClass<MOBCmdBase>(*this);
  ar.Member("isOn", isOn).Member("shaderName", shaderName);
}

}  // namespace dsp::cmd
