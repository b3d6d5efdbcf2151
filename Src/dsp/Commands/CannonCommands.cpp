/*
 * Derives the gunners' model path and group key from a gun's model path and unit class, and gives
 * the gun commands their runs and saved forms. Each Process here passes the command to the
 * dispatcher's Step and returns its answer; with a null dispatcher it returns true, so the command
 * counts as finished. Each Serialize archives its base part first.
 */
#include "dsp/Commands/CannonCommands.h"

#include "dsp/Commands/CmdDispatcherBase.h"
#include "zorez/Archive/Archive.h"

namespace dsp::cmd {

std::u16string GetGunnerModelPath(const std::u16string& modelPath) {
  const size_t slash = modelPath.find_last_of(u"\\/");
  if (slash == std::u16string::npos) return modelPath;
  constexpr size_t kCutFromEnd = 14;
  constexpr size_t kCutLength = 4;
  constexpr size_t kKeptTail = 10;
  const size_t start = slash + 1;
  // The cuts must fall inside the file name.
  if (modelPath.size() - start < kCutFromEnd) return {};
  std::u16string path = modelPath;
  path.erase(path.size() - kCutFromEnd, kCutLength);
  // The erase leaves 10 of the 14 counted characters, so name is what stood before the cut. A file
  // name of exactly 14, such as fullentity.lua, passes the check with an empty name and gives
  // _gunner/_gunnerentity.lua.
  const std::u16string name = path.substr(start, path.size() - kKeptTail - start);
  path.insert(start + name.size(), u"_gunner/" + name + u"_gunner");
  return path;
}

int32_t GetGunnerGroupKey(uint32_t unitClass) {
  // 0x0100 gives 4; 0x0300 and 0x1100 (bit 12 set) give 40.
  return (unitClass & 0xF00u) == 0x100u && (unitClass & 0x1000u) == 0 ? 4 : 40;
}

bool CreateCannon::Process(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }
void CreateCannon::Serialize(kv::Archive& ar) { ar.BaseClass<Create>(*this); }

void MoveCannon::Serialize(kv::Archive& ar) { ar.BaseClass<MoveBase>(*this); }

bool FireCannon::Process(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }
void FireCannon::Serialize(kv::Archive& ar) { ar.BaseClass<FireBase>(*this); }

bool IdleCannon::Process(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }
void IdleCannon::Serialize(kv::Archive& ar) {
  ar.BaseClass<IdleBase>(*this);
  ar.Member("m_fTimeToStart", m_fTimeToStart).Member("m_Phase", m_Phase);
}

bool ChangeStateCannon::Process(CmdDispatcherBase* dispatcher) {
  return dispatcher == nullptr || dispatcher->Step(*this);
}
void ChangeStateCannon::Serialize(kv::Archive& ar) { ar.BaseClass<ChangeStateBase>(*this); }

bool ChangeStateAntiaircraft::Process(CmdDispatcherBase* dispatcher) {
  return dispatcher == nullptr || dispatcher->Step(*this);
}
// Nests the base part one level deeper than ChangeStateCannon does.
void ChangeStateAntiaircraft::Serialize(kv::Archive& ar) { ar.BaseClass<ChangeStateCannon>(*this); }

bool DestroyCannon::Process(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }
void DestroyCannon::Serialize(kv::Archive& ar) { ar.BaseClass<DestroyByDamage>(*this); }

}  // namespace dsp::cmd
