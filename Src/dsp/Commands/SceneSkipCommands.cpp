// The skip commands' runs and saved forms; the work on the scene entity is the dispatcher's.
#include "dsp/Commands/SceneSkipCommands.h"

#include "dsp/Commands/CmdDispatcherBase.h"

namespace dsp::cmd {
namespace {

// Starts as a constant null, so a link set during another file's static initialisation is not
// overwritten later.
SceneSkipLink* g_sceneSkipLink = nullptr;

}  // namespace

// Replaces the earlier link without deleting it, and null clears it. The result is true in every
// case and says nothing about the link.
bool SetSceneSkipLink(SceneSkipLink* link) {
  g_sceneSkipLink = link;
  return true;
}

SceneSkipLink* GetSceneSkipLink() { return g_sceneSkipLink; }

bool MOBSkipMovieBegin::Process(CmdDispatcherBase* dispatcher) {
  return dispatcher == nullptr || dispatcher->Step(*this);
}

void MOBSkipMovieBegin::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  // The second base is archived as its own part, after CmdBase and before the command's fields.
  ar.BaseClass<TimeInterface>(*this);
  ar.Member("m_endFadeInTime", m_endFadeInTime).Member("m_isFirstRunSkip", m_isFirstRunSkip);
}

bool MOBSkipMovieEnd::Process(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }

void MOBSkipMovieEnd::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  ar.BaseClass<TimeInterface>(*this);
}

bool MOBSkipGraphic::Process(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }

void MOBSkipGraphic::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  // Saved without names, so these three are matched by position alone.
  ar.Unnamed(m_bFirstRun).Unnamed(m_bFastForward).Unnamed(m_fEndTime);
}

}  // namespace dsp::cmd
