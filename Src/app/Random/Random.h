#pragma once
// Random generators of the system. A battle that every client simulates from the same seed draws
// the same numbers everywhere, and a saved game or replay continues the same sequence, because
// the generator's whole state (four 32-bit words) is saved with the battle.
// - app::Random: the interface and factory base; its own value never changes.
// - app::RandomCongruent: the one real generator.
// - app::SingletonRandom (Random/SingletonRandom.h): the process-wide generator for everything
//   that needs no reproducible sequence (interface, camera, start parameters); never the battle's.
// Generators are created by class name ("Random", "RandomCongruent") through
// kv::PatternFactory<app::Random>; an unknown class id loads as app::Random.
// Rules: no locks; a generator is used by one thread (the battle's belongs to the logic thread).
// Every draw first advances and then reads the current value; two draws combine as
// (first << 16) | second in 32-bit arithmetic.
#include <cstdint>

#include "zorez/Archive/Archive.h"
#include "zorez/Factory/PatternFactory.h"

namespace app {

class Random : public kv::UsingClassFactory<Random> {
 public:
  static constexpr const char* kTypeName = "class app::Random";

  Random() = default;
  virtual void Advance() {}
  virtual ~Random() = default;
  // The current value as "_rand".
  virtual void Serialize(kv::Archive& ar);
  // Seeds from the processor's time-stamp counter.
  virtual void Randomize() {}
  virtual void Seed(uint32_t) {}

  // The current value (x).
  uint32_t Value() const { return m_rand; }

  // Two draws combined.
  uint32_t NextUInt();
  // One draw: its low 8 bits.
  uint8_t NextByte();
  // One draw: its bit 0.
  bool NextBool();
  // Two draws as a number in [0, 1).
  double NextUnit();
  // Two draws; n < 1 returns n, otherwise the combined draw modulo n.
  int32_t Next(int32_t n);
  // Two draws; b - a <= 0 returns b, otherwise a + the combined draw modulo (b - a).
  int32_t NextInRange(int32_t a, int32_t b);

 protected:
  uint32_t m_rand = 0;  // saved
};

class RandomCongruent : public Random {
 public:
  static constexpr const char* kTypeName = "class app::RandomCongruent";

  // Seeded with 0.
  RandomCongruent() { Seed(0); }
  explicit RandomCongruent(uint32_t seed) { Seed(seed); }

  void Advance() override;
  void Serialize(kv::Archive& ar) override;
  void Randomize() override;
  // q = seed >> 16, r = (NOT seed) AND 1, x = seed AND 0xFFFF (p keeps its value), then one Advance.
  void Seed(uint32_t seed) override;

  uint32_t P() const { return m_r1; }
  uint32_t Q() const { return m_r2; }
  uint32_t R() const { return m_r3; }

 protected:
  // History words p, q, r (saved).
  uint32_t m_r1 = 0;
  uint32_t m_r2 = 0;
  uint32_t m_r3 = 0;
};

}  // namespace app
