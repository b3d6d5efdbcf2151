/*
 * Draws numbers by advancing a generator and then reading its current value. The draw methods are
 * written once in the base class and reach the generator through the virtual Advance, so with the
 * base's own empty Advance they keep returning the same value.
 */
#include "app/Random/Random.h"

#include "platform/System/MachineInfo.h"

namespace app {

namespace {
// The two generators the factory can create; anything else loads as app::Random.
const bool g_randomRegistered = kv::PatternFactory<Random>::getInstance().Register<Random>("Random");
const bool g_congruentRegistered =
    kv::PatternFactory<Random>::getInstance().Register<RandomCongruent>("RandomCongruent");

uint32_t TimeStampLow() { return static_cast<uint32_t>(platform::ReadTimeStampCounter()); }
}  // namespace

void Random::Serialize(kv::Archive& ar) { ar.Member("_rand", m_rand); }

uint32_t Random::NextUInt() {
  Advance();
  const uint32_t hi = m_rand;
  Advance();
  const uint32_t lo = m_rand;
  return (hi << 16) | lo;
}

uint8_t Random::NextByte() {
  Advance();
  return static_cast<uint8_t>(m_rand & 0xFF);
}

bool Random::NextBool() {
  Advance();
  return (m_rand & 1) != 0;
}

double Random::NextUnit() { return static_cast<double>(NextUInt()) * (1.0 / 4294967296.0); }

int32_t Random::Next(int32_t n) {
  // Drawn before n is tested, so the sequence moves on by two steps even when n is below 1.
  const uint32_t u = NextUInt();
  if (n < 1) return n;
  return static_cast<int32_t>(u % static_cast<uint32_t>(n));
}

int32_t Random::NextInRange(int32_t a, int32_t b) {
  const uint32_t u = NextUInt();
  // The subtraction is done in 64 bits so that it cannot overflow. b itself is excluded: a = 5, b
  // = 8 and a draw of 10 give 5 + 10 % 3 = 6.
  const int64_t span = static_cast<int64_t>(b) - a;
  if (span <= 0) return b;
  return static_cast<int32_t>(a + static_cast<int64_t>(u % static_cast<uint32_t>(span)));
}

void RandomCongruent::Advance() {
  const uint32_t x = m_rand, q = m_r2, r = m_r3;
  // The mask keeps the shift count below 32. With q = 0, r = 1, x = 0, as Seed(0) sets them, the
  // result is (1 >> 1) ^ 2016 = 2016.
  const uint32_t next = ((q + r) >> ((x + r) & 15)) ^ ((2002u * q + 2012u * x + 2005u * r + 11u) & 0xFFFFu);
  m_r1 = q;
  m_r2 = r;
  m_r3 = x;
  m_rand = next;
}

void RandomCongruent::Seed(uint32_t seed) {
  m_r2 = seed >> 16;
  m_r3 = (~seed) & 1u;
  m_rand = seed & 0xFFFFu;
  // This step overwrites m_r1 with m_r2, so the resulting state depends on the seed alone, not on
  // earlier draws.
  Advance();
}

void RandomCongruent::Randomize() { Seed(TimeStampLow()); }

void RandomCongruent::Serialize(kv::Archive& ar) {
  ar.BaseClass<Random>(*this).Member("_r1", m_r1).Member("_r2", m_r2).Member("_r3", m_r3);
}

}  // namespace app
