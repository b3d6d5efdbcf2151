// The scene flow commands' runs and saved forms; the work on the scene entity is the dispatcher's
// (dsp::CmdDispatcherBase::Step).
#include "dsp/Commands/CameraCommands.h"
#include "dsp/Commands/CmdDispatcherBase.h"
#include "dsp/Commands/SceneCommands.h"
#include "dsp/Commands/StopMOBCmd.h"

namespace dsp::cmd {
namespace {

DelayedClientCommandArchiver g_delayedClientCommandArchiver = nullptr;

// The twelve floats of a camera, rotation rows first, without field names.
void CameraUnnamed(kv::Archive& ar, crvMat34& camera) {
  for (crvVec3* row : {&camera.x, &camera.y, &camera.z, &camera.translation}) {
    ar.Unnamed(row->x).Unnamed(row->y).Unnamed(row->z);
  }
}

}  // namespace

bool MOBBegin::Process(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }

void MOBBegin::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  ar.Member("m_isPause", m_isPause);
}

bool MOBEnd::Process(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }

void MOBEnd::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  CameraUnnamed(ar, m_endCamera);
}

bool MOBSaveStartCamera::Process(CmdDispatcherBase* dispatcher) {
  return dispatcher == nullptr || dispatcher->Step(*this);
}

void MOBSaveStartCamera::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  ar.Unnamed(m_save);
}

void MOBGamePause::Serialize(kv::Archive& ar) {
  ar.BaseClass<MOBCmdBase>(*this);
  ar.Member("m_isPause", m_isPause).Member("m_isFirst", m_isFirst);
}

bool SetDelayedClientCommandArchiver(DelayedClientCommandArchiver archiver) {
  g_delayedClientCommandArchiver = archiver;
  return true;
}

void MOBDspClientCmdWrapper::Serialize(kv::Archive& ar) {
  ar.BaseClass<MOBCmdBase>(*this);
  if (g_delayedClientCommandArchiver == nullptr) {
    ar.MarkFailed("dsp::cmd::MOBDspClientCmdWrapper::Serialize", "no archiver for its control command is installed");
    return;
  }
  g_delayedClientCommandArchiver(ar, "m_cmd", m_cmd);
}

bool MOBDspClientCmdWrapper::Execute(CmdDispatcherBase*) {
  // A wrapper closed while it waited (its scene stopped) never sends, even when its delay runs
  // out in the Process that ends it.
  if (m_cmd != nullptr && !m_isClose) {
    m_cmd->Send();
    m_cmd.reset();
  }
  return true;
}

bool StopMOBCmd::Process(CmdDispatcherBase* dispatcher) {
  if (m_notApplied) {
    m_notApplied = false;
    if (dispatcher != nullptr) dispatcher->SetSceneStopTime(m_stopTime);
  }
  return MOBCmdBase::Process(dispatcher);
}

bool StopMOBCmd::Execute(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }

void StopMOBCmd::Serialize(kv::Archive& ar) { ar.BaseClass<MOBCmdBase>(*this); }

}  // namespace dsp::cmd

bool MOBFinalize::Process(dsp::CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }

void MOBFinalize::Serialize(kv::Archive& ar) { ar.BaseClass<dsp::CmdBase>(*this); }
