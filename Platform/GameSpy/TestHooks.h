#pragma once
// Hooks for tests of the network kit: a fault model on the kit's own frames and injected socket
// failures. Programs never call them.
// Rules: process-wide; set them while no socket thinks on another thread.
#include <cstdint>

#include "platform/GameSpy/GameSpy.h"
#include "platform/GameSpy/LanQuery.h"

namespace platform::gamespy {

// Each frame a kit socket sends from now on is dropped, sent twice, or held back and sent after
// the socket's next frame (or at the end of its Think), with these chances in percent drawn from
// a generator started from `seed`. Raw datagrams are never touched. All zero ends the faults.
struct DatagramFaults {
  int32_t dropPercent = 0;
  int32_t duplicatePercent = 0;
  int32_t reorderPercent = 0;
  uint64_t seed = 1;
};
void SetDatagramFaults(const DatagramFaults& faults);

// The socket's next read fails with this error number (as if the system had answered it).
void FailNextReceive(KitSocket* socket, int errorNumber);

// The reporter's add-error callback gets this error and message at its next QrThink, once.
void InjectQrAddError(QueryReporter* reporter, int32_t error, const char* message);

}  // namespace platform::gamespy
