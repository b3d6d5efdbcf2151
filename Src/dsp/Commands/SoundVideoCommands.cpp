// The scene sound and video commands: their saved forms, and their steps handed to the
// dispatcher, which reaches the sound system and the scene entity.
#include "dsp/Commands/SoundVideoCommands.h"

#include "dsp/Commands/CmdDispatcherBase.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace dsp::cmd {

GUI_PlaySound::~GUI_PlaySound() {
  if (m_pDispatcher != nullptr) m_pDispatcher->ReleaseSceneSound(*this);
}

bool GUI_PlaySound::Execute(CmdDispatcherBase* dispatcher) {
  if (dispatcher == nullptr) return true;
  m_pDispatcher = dispatcher;
  return dispatcher->Step(*this);
}

void GUI_PlaySound::Serialize(kv::Archive& ar) {
  ar.BaseClass<MOBCmdBase>(*this);
  ar.Member("m_work", m_work).Member("m_volume", m_volume).Member("m_isFirst", m_isFirst);
}

bool GUI_Play3DSound::Execute(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }

void GUI_Play3DSound::Serialize(kv::Archive& ar) {
  ar.BaseClass<MOBCmdBase>(*this);
  ar.Unnamed(m_name).Unnamed(m_x).Unnamed(m_y);
}

bool GUI_LoadMOBSoundProject::Execute(CmdDispatcherBase* dispatcher) {
  return dispatcher == nullptr || dispatcher->Step(*this);
}

void GUI_LoadMOBSoundProject::Serialize(kv::Archive& ar) {
  ar.BaseClass<MOBCmdBase>(*this);
  ar.Member("m_sProjectName", m_sProjectName);
}

bool GUI_EnableAmbient::Execute(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }

void GUI_EnableAmbient::Serialize(kv::Archive& ar) {
  ar.BaseClass<MOBCmdBase>(*this);
  ar.Member("m_bEnabledTerrain", m_bEnabledTerrain).Member("m_bEnabledCannonade", m_bEnabledCannonade);
}

GUI_MuteSound::~GUI_MuteSound() {
  CmdDispatcherBase* dispatcher =
      m_pDispatcher != nullptr ? m_pDispatcher : kv::SubsystemRegistry::Find<CmdDispatcherBase>();
  Close(dispatcher);
}

bool GUI_MuteSound::Process(CmdDispatcherBase* dispatcher) {
  if (dispatcher != nullptr) m_pDispatcher = dispatcher;
  return MOBCmdBase::Process(dispatcher);
}

bool GUI_MuteSound::Execute(CmdDispatcherBase* dispatcher) {
  Close(dispatcher);
  return true;
}

void GUI_MuteSound::Close(CmdDispatcherBase* dispatcher) {
  // The mark stays clear: a closed mute still acts when it is due.
  if (dispatcher != nullptr) dispatcher->Step(*this);
}

void GUI_MuteSound::Serialize(kv::Archive& ar) {
  ar.BaseClass<MOBCmdBase>(*this);
  ar.Unnamed(m_mute);
}

bool GUI_PlayVideo::Execute(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }

void GUI_PlayVideo::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  ar.Member("filePath", filePath);
}

}  // namespace dsp::cmd
