#pragma once
// The floating-point environment of the calling thread. The battle's thread computes in single
// precision with round-to-nearest on every machine, whatever the thread inherited.
namespace platform {

// Sets round-to-nearest and, where the processor has an x87 unit, its precision to 24 bits.
// Affects the calling thread only.
void SetSinglePrecisionRoundToNearest();

}  // namespace platform
