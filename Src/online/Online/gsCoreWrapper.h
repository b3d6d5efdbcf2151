#pragma once
// gs::CoreWrapper: keeps the online kit's shared core running for as many users as need it.
// States: 0 idle, 1 core initialised, 2 in use. The last Release shuts the core down and waits
// (ticking it, 100 ms apart) until the kit says the shutdown is done.
// Rules: every operation under the wrapper's lock; Think on the transport thread in the engine's
// tick. No eventer.
#include <cstdint>

#include "app/Process/gsLocable.h"
#include "online/Online/gsBaseService.h"

namespace gs {

class CoreWrapper : public BaseService, public Locable {
 public:
  CoreWrapper() = default;
  ~CoreWrapper() override;

  // One tick of the core with no time budget, while in use.
  void Think() override;
  void Acquire();
  void Release();
  void Shutdown();
  int32_t GetState();
  int32_t GetUsers();

 private:
  int32_t m_state = 0;
  int32_t m_users = 0;
};

}  // namespace gs
