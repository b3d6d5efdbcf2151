// Saves and loads a graph of small objects (owned through a factory, each with a string and a
// cross pointer to another object) through SimpleArchive and BinaryArchive into memory streams,
// and compares each pass with a plain memory copy of the same number of bytes.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

struct Unit : kv::UsingClassFactory<Unit> {
  static constexpr const char* kTypeName = "class bench::Unit";
  virtual ~Unit() = default;
  int32_t id = 0;
  float health = 0;
  std::string name;
  Unit* target = nullptr;  // not owned
  virtual void Serialize(kv::Archive& ar) {
    ar.Member("m_id", id).Member("m_health", health).Member("m_name", name).Member("Cross(m_target)", kv::Cross(target));
  }
};
const bool g_unit = kv::PatternFactory<Unit>::getInstance().Register<Unit>("Unit");

struct World {
  std::vector<kv::OwnerPtr<Unit>> units;
  void Serialize(kv::Archive& ar) { ar.Member("ContainerMethod(m_units, SmartMethod())", units); }
};

void Build(World& w, size_t n) {
  w.units.resize(n);
  for (size_t i = 0; i < n; ++i) {
    w.units[i] = std::make_unique<Unit>();
    w.units[i]->id = static_cast<int32_t>(i);
    w.units[i]->health = static_cast<float>(i % 100) * 0.5f;
    w.units[i]->name = "unit_" + std::to_string(i);
  }
  for (size_t i = 0; i < n; ++i) w.units[i]->target = w.units[(i * 7919 + 13) % n].get();
}

double Seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// Best of three memory copies of n bytes.
double CopySeconds(size_t n) {
  std::vector<uint8_t> from(n, 0x5A), to(n);
  double best = 1e9;
  for (int i = 0; i < 3; ++i) {
    const auto t = std::chrono::steady_clock::now();
    std::memcpy(to.data(), from.data(), n);
    best = std::min(best, Seconds(t));
    if (to[n / 2] != 0x5A) std::abort();
  }
  return best;
}

void Report(const char* what, size_t bytes, double seconds, double copy) {
  std::printf("%-30s %10.1f MB  %8.1f ms  %8.1f MB/s  %8.1fx memcpy\n", what, bytes / 1e6, seconds * 1e3,
              bytes / 1e6 / seconds, seconds / copy);
}

void Run(const char* name, kv::Archive& ar, World& world, size_t n) {
  kv::kvMemStream stream;
  auto t = std::chrono::steady_clock::now();
  if (!kv::SaveRoot(ar, stream, world)) std::abort();
  const double save = Seconds(t);
  uint32_t size = 0;
  stream.GetSize(size);
  const double copy = CopySeconds(size);

  World loaded;
  stream.Seek(0, kv::kvSeekBegin);
  t = std::chrono::steady_clock::now();
  if (!kv::LoadRoot(ar, stream, loaded)) std::abort();
  const double load = Seconds(t);
  if (loaded.units.size() != n || loaded.units[5]->target != loaded.units[(5 * 7919 + 13) % n].get()) std::abort();

  std::string label = std::string(name) + " save";
  Report(label.c_str(), size, save, copy);
  label = std::string(name) + " load";
  Report(label.c_str(), size, load, copy);
}

}  // namespace

int main(int argc, char** argv) {
  const size_t n = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1000000;
  if (n == 0 || !g_unit) return 1;
  World world;
  Build(world, n);
  std::printf("%zu objects, each with an int, a float, a string and a cross pointer\n", n);
  ArchiveHolder holder;
  Run("SimpleArchive", *holder.CreateSimple(), world, n);
  Run("BinaryArchive (saved game)", *holder.CreateBinarySigned("BENCH", 0, false), world, n);
  Run("BinaryArchive (named)", *holder.CreateBinary(), world, n);
  return 0;
}
