#pragma once
// gs::BaseService: the base of every online service the online engine holds: the per-tick work
// that the engine's tick runs on the transport thread, one error text that the interface shows,
// and the event sender (the virtual kv::kvEventer) under the service's name, registered by the
// concrete service (kvEventer::SetName); its events are named "<service name>.<event>"
// (kvEventer::RegisterEvent).
// - The error is one text, replaced and never appended (the engine's own error report collects
//   the lines). A text beginning with "$" is a localisation key, localised when it is read.
// - A concrete service also derives from gs::Locable and takes that lock in its operations.
// Rules: Think on the transport thread under the engine's lock; the error operations under the
// service's lock (the concrete service's Locable), from any thread.
#include "zorez/Events/kvEventer.h"
#include "zorez/Text/kvString.h"

namespace gs {

class BaseService : public virtual kv::kvEventer {
 public:
  BaseService() = default;
  ~BaseService() override = default;

  // The service's per-tick work.
  virtual void Think() = 0;
  // True while the service holds an error text.
  virtual bool HasError() const { return !m_error.empty(); }
  // The error as shown: the localised text of the key after a leading "$", else the text as
  // stored; empty without an error. Valid until the error changes.
  virtual const char16_t* GetErrorText() const;
  // Replaces the error; a null or empty text clears it.
  virtual void SetError(const char16_t* text);
  virtual void ClearError() { m_error.clear(); }

 private:
  kv::kvString m_error;
};

}  // namespace gs
