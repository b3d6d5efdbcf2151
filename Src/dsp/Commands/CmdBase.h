#pragma once
// dsp::CmdBase: the base of every display command. Producers (mostly the logic thread) create and
// fill a command and append it to the one queue (dsp/Commands/CmdQueue.h); from then on the main
// thread owns it: the dispatcher calls Process once per frame until it reports itself finished and
// then deletes it.
// Commands are created by class name through kv::PatternFactory<dsp::CmdBase> when a saved queue
// is loaded; the logic's class table registers them (this class as "CmdBase").
// Rules: a command is in at most one list at a time; its links belong to that list's owner.
#include <cstdint>

#include "zorez/Archive/Archive.h"
#include "zorez/Factory/PatternFactory.h"

namespace dsp {

class CmdDispatcherBase;

class CmdBase : public kv::UsingClassFactory<CmdBase> {
 public:
  static constexpr const char* kTypeName = "class dsp::CmdBase";

  CmdBase() = default;
  CmdBase(const CmdBase&) = delete;
  CmdBase& operator=(const CmdBase&) = delete;
  virtual ~CmdBase() = default;

  // One step of the command on the main thread; true when it is finished (the dispatcher then
  // deletes it). The base is finished at once.
  virtual bool Process(CmdDispatcherBase* dispatcher);
  // The command lost a command channel of a display entity; it must not delete itself. The base
  // does nothing.
  virtual void Interrupt(int32_t channel);
  // A new command of this class made from a pattern. The base makes a plain command with this
  // command's bucket; links and call count are zero.
  virtual CmdBase* Clone() const;
  // The saved part of the command: "m_pvt_CallCount". Derived commands archive this part first,
  // as "BaseClass<CmdBase>(*this)".
  virtual void Serialize(kv::Archive& ar);

  // The list that holds the command: previous and next command (null at either end).
  CmdBase* m_pPrev = nullptr;
  CmdBase* m_pNext = nullptr;
  // Saved with the command; nothing of the core changes it.
  int32_t m_pvt_CallCount = 0;
  // Execution bucket, 0 or 1: bucket-0 commands run before bucket-1 commands in each pass.
  int32_t m_Bucket = 0;
  // The battle's game time in ms when the command was queued (the queue stamps it; -1 when no
  // battle ran). Not saved: only the display's reports read it.
  int32_t m_queuedAtBattleTime = -1;
};

}  // namespace dsp
