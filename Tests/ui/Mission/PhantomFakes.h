#pragma once
// A display back end of the phantom tests' own: footprint and item controllers that keep what they
// are told (transform, colour, transparency, rings), a ground that slopes (height 0.1 x + 0.2 z)
// and a register of the controllers alive, so that a test sees what was given back (by serial
// number: a controller made after another was deleted may take its address). The engine
// clock is driven by the test (a fresh engine timer stepped to the times the test names).
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "dsp/Commands/BaseController.h"
#include "engine/Core/Timer.h"
#include "platform/D3D9/FrameworkTimes.h"
#include "tests/dsp/Commands/NullGraphics.h"
#include "tests/engine/Core/FreshEngineTimer.h"
#include "zorez/Text/kvString.h"

namespace test {

struct LiveControllers {
  std::set<uint64_t> alive;  // the serial numbers of the controllers alive
  uint64_t next = 1;
  uint64_t Add() {
    alive.insert(next);
    return next++;
  }
  void Remove(uint64_t serial) { alive.erase(serial); }
};

class FakeSymbol : public dsp::PhantomController {
 public:
  FakeSymbol(LiveControllers& live, float w, float d) : live(live), serial(live.Add()), width(w), depth(d) {}
  ~FakeSymbol() override { live.Remove(serial); }
  void SetColor(uint32_t c) override { colour = c; }
  void SetTransform(const crvMat34* t) override { transform = *t; }
  const crvMat34* GetTransform() override { return &transform; }
  LiveControllers& live;
  uint64_t serial;
  float width, depth;
  uint32_t colour = 0;
  crvMat34 transform;
};

class FakeItem : public dsp::UnitController {
 public:
  FakeItem(LiveControllers& live, std::string model, int32_t landOrientation, uint32_t marks)
      : live(live), serial(live.Add()), model(std::move(model)), landOrientation(landOrientation), marks(marks) {}
  ~FakeItem() override { live.Remove(serial); }
  void SetTransform(const crvMat34* t) override { transform = *t; }
  const crvMat34* GetTransform() override { return &transform; }
  void SetTransparency(float alpha) override { transparency = alpha; }
  void AddFireRange(float minRange, float maxRange, float sector, uint32_t colour) override {
    rings[colour] = {minRange, maxRange, sector};
  }
  LiveControllers& live;
  uint64_t serial;
  std::string model;
  int32_t landOrientation;
  uint32_t marks;
  crvMat34 transform;
  float transparency = -1.0f;
  std::map<uint32_t, std::tuple<float, float, float>> rings;
};

class FakeGraphics : public NullGraphics {
 public:
  dsp::BaseController* CreateItem(const dsp::ItemCreateInfo* info) override {
    auto* item = new FakeItem(live, kv::kvString(info->m_szModel).ToUtf8(), info->m_nLandOrientation, info->m_nMarkFlags);
    items.push_back(item);
    return item;
  }
  dsp::BaseController* CreateCursorController(int32_t kind, float size, float depth) override {
    if (kind != 2) return nullptr;
    auto* symbol = new FakeSymbol(live, size, depth);
    symbols.push_back(symbol);
    return symbol;
  }
  float GetHeight(float x, float z) override { return 0.1f * x + 0.2f * z; }
  // The serial number of a controller this back end made (0 for another).
  static uint64_t SerialOf(const dsp::BaseController* c) {
    if (const auto* item = dynamic_cast<const FakeItem*>(c)) return item->serial;
    if (const auto* symbol = dynamic_cast<const FakeSymbol*>(c)) return symbol->serial;
    return 0;
  }
  bool Alive(uint64_t serial) const { return live.alive.count(serial) != 0; }

  LiveControllers live;
  std::vector<FakeItem*> items;  // every one made, alive or not
  std::vector<FakeSymbol*> symbols;
};

// The engine's real time, stepped by the test. The timer is left fresh when the clock goes: its
// last frame's step (up to 2 s) would otherwise be the next test's frame time.
class TestClock {
 public:
  TestClock() {
    StartFreshEngineTimer();
    crv::getEngineTimer()->update();
  }
  ~TestClock() { StartFreshEngineTimer(); }
  TestClock(const TestClock&) = delete;
  TestClock& operator=(const TestClock&) = delete;
  void Set(double seconds) {
    platform::SetFrameworkTimes({seconds, seconds, 0.0f});
    crv::getEngineTimer()->update();
  }
  void Advance(double seconds) { Set(m_now += seconds); }

 private:
  double m_now = 0.0;
};

}  // namespace test
