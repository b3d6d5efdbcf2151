// Saves and loads a graph of small objects (owned through a factory, each with a string and a
// cross pointer to another object) through SimpleArchive and BinaryArchive into memory streams,
// and compares each pass with a plain memory copy of the same number of bytes and with a
// hand-written peer: a binary writer that numbers pointers through an std::unordered_map and a
// reader that creates the objects and patches forward pointers from a fixup list. Each pass runs
// three times, the kinds interleaved, and the medians of the processor times are printed.
//
//   bin/archive_bench [objects] [kind]   (kind: only the archive kinds whose name holds this text;
//                                         the peer always runs, as the ratios' base)
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "benchmarks/Support/RatioReport.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

constexpr int kRounds = 3;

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

size_t TargetOf(size_t i, size_t n) { return (i * 7919 + 13) % n; }

void Build(World& w, size_t n) {
  w.units.resize(n);
  for (size_t i = 0; i < n; ++i) {
    w.units[i] = std::make_unique<Unit>();
    w.units[i]->id = static_cast<int32_t>(i);
    w.units[i]->health = static_cast<float>(i % 100) * 0.5f;
    w.units[i]->name = "unit_" + std::to_string(i);
  }
  for (size_t i = 0; i < n; ++i) w.units[i]->target = w.units[TargetOf(i, n)].get();
}

bool Loaded(const World& loaded, size_t n) {
  return loaded.units.size() == n && loaded.units[5]->target == loaded.units[TargetOf(5, n)].get() &&
         loaded.units[n - 1]->name == "unit_" + std::to_string(n - 1);
}

// ----- the hand-written peer ------------------------------------------------------------------

// Writes the graph as raw little-endian values: the unit count, then per unit its id, health,
// name (length and bytes) and the id of its target (0 for none). Ids number the objects in the
// order they are first met, through a hash map from address to id.
void PeerSave(const World& world, std::vector<uint8_t>& out) {
  out.clear();
  std::unordered_map<const void*, int32_t> ids;
  ids.reserve(world.units.size());
  auto idOf = [&](const void* p) {
    const auto [it, added] = ids.try_emplace(p, static_cast<int32_t>(ids.size() + 1));
    return it->second;
  };
  auto put = [&](const void* data, size_t n) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + n);
  };
  const uint32_t count = static_cast<uint32_t>(world.units.size());
  put(&count, 4);
  for (const auto& unit : world.units) {
    const int32_t self = idOf(unit.get());
    put(&self, 4);
    put(&unit->id, 4);
    put(&unit->health, 4);
    const uint32_t length = static_cast<uint32_t>(unit->name.size());
    put(&length, 4);
    put(unit->name.data(), length);
    const int32_t target = unit->target ? idOf(unit->target) : 0;
    put(&target, 4);
  }
}

// The peer reader's tables. They live from one load to the next, as the archives keep the
// memory of their id tables between passes: otherwise only the peer would pay for fresh pages
// (page faults, zeroing) in every timed load, and the ratio would measure the memory system.
struct PeerTables {
  struct Fixup {
    Unit** location;
    int32_t id;
  };
  std::vector<Unit*> byId;
  std::vector<Fixup> fixups;
};

// Reads what PeerSave wrote: creates each unit, records it under its id, and sets each target
// at once when known or else through the fixup list at the end.
bool PeerLoad(const std::vector<uint8_t>& in, World& world, PeerTables& tables) {
  size_t at = 0;
  auto get = [&](void* data, size_t n) {
    if (at + n > in.size()) return false;
    std::memcpy(data, in.data() + at, n);
    at += n;
    return true;
  };
  uint32_t count = 0;
  if (!get(&count, 4)) return false;
  world.units.clear();
  world.units.resize(count);
  std::vector<Unit*>& byId = tables.byId;
  std::vector<PeerTables::Fixup>& fixups = tables.fixups;
  byId.assign(1, nullptr);
  fixups.clear();
  for (uint32_t i = 0; i < count; ++i) {
    auto unit = std::make_unique<Unit>();
    int32_t self = 0;
    uint32_t length = 0;
    if (!get(&self, 4) || !get(&unit->id, 4) || !get(&unit->health, 4) || !get(&length, 4) || at + length > in.size())
      return false;
    unit->name.assign(reinterpret_cast<const char*>(in.data() + at), length);
    at += length;
    int32_t target = 0;
    if (!get(&target, 4)) return false;
    if (self <= 0) return false;
    if (static_cast<size_t>(self) >= byId.size()) byId.resize(static_cast<size_t>(self) + 1, nullptr);
    byId[static_cast<size_t>(self)] = unit.get();
    if (target > 0 && static_cast<size_t>(target) < byId.size() && byId[static_cast<size_t>(target)] != nullptr)
      unit->target = byId[static_cast<size_t>(target)];
    else if (target > 0)
      fixups.push_back({&unit->target, target});
    world.units[i] = std::move(unit);
  }
  for (const PeerTables::Fixup& f : fixups)
    *f.location = static_cast<size_t>(f.id) < byId.size() ? byId[static_cast<size_t>(f.id)] : nullptr;
  return true;
}

// ----- timing -----------------------------------------------------------------------------------

// Processor time of the process, in seconds: on a machine shared with other work the wall clock
// also counts the time the benchmark waits for a processor.
double Now() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

double Seconds(double from) { return Now() - from; }

double CopySeconds(size_t n) {
  std::vector<uint8_t> from(n, 0x5A), to(n);
  const double t = Now();
  std::memcpy(to.data(), from.data(), n);
  const double s = Seconds(t);
  if (to[n / 2] != 0x5A) std::abort();
  return s;
}

struct Kind {
  const char* name;
  std::function<double(World&, size_t&)> save;  // seconds; bytes written
  std::function<double(World&)> load;           // seconds
  std::vector<double> saves, loads, copies;
  size_t bytes = 0;
};

Kind ArchiveKind(const char* name, kv::Archive& ar, const World& world, size_t n) {
  auto stream = std::make_shared<kv::kvMemStream>();
  Kind k{name, {}, {}, {}, {}, {}, 0};
  k.save = [&ar, &world, stream](World&, size_t& bytes) {
    stream->Seek(0, kv::kvSeekBegin);
    const double t = Now();
    if (!kv::SaveRoot(ar, *stream, const_cast<World&>(world))) std::abort();
    const double s = Seconds(t);
    uint32_t size = 0;
    stream->GetSize(size);
    bytes = size;
    return s;
  };
  k.load = [&ar, stream, n](World& loaded) {
    stream->Seek(0, kv::kvSeekBegin);
    const double t = Now();
    if (!kv::LoadRoot(ar, *stream, loaded)) std::abort();
    const double s = Seconds(t);
    if (!Loaded(loaded, n)) std::abort();
    return s;
  };
  return k;
}

}  // namespace

int main(int argc, char** argv) {
  const size_t n = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1000000;
  if (n == 0 || !g_unit) return 1;
  World world;
  Build(world, n);
  std::printf("%zu objects, each with an int, a float, a string and a cross pointer; median of %d rounds\n", n, kRounds);

  ArchiveHolder simple, saved, named;
  std::vector<uint8_t> peerBytes;
  PeerTables peerTables;
  std::vector<Kind> kinds;
  kinds.push_back(Kind{"hand-written peer",
                       [&](World&, size_t& bytes) {
                         const double t = Now();
                         PeerSave(world, peerBytes);
                         const double s = Seconds(t);
                         bytes = peerBytes.size();
                         return s;
                       },
                       [&](World& loaded) {
                         const double t = Now();
                         if (!PeerLoad(peerBytes, loaded, peerTables)) std::abort();
                         const double s = Seconds(t);
                         if (!Loaded(loaded, n)) std::abort();
                         return s;
                       },
                       {}, {}, {}, 0});
  kinds.push_back(ArchiveKind("SimpleArchive", *simple.CreateSimple(), world, n));
  kinds.push_back(ArchiveKind("BinaryArchive (saved game)", *saved.CreateBinarySigned("BENCH", 0, false), world, n));
  kinds.push_back(ArchiveKind("BinaryArchive (named)", *named.CreateBinary(), world, n));
  if (argc > 2) {
    const std::string only = argv[2];
    kinds.erase(std::remove_if(kinds.begin() + 1, kinds.end(),
                               [&](const Kind& k) { return std::string(k.name).find(only) == std::string::npos; }),
                kinds.end());
  }

  for (int round = 0; round < kRounds; ++round) {
    for (Kind& k : kinds) {
      World scratch;
      k.saves.push_back(k.save(scratch, k.bytes));
      k.copies.push_back(CopySeconds(k.bytes));
      World loaded;
      k.loads.push_back(k.load(loaded));
    }
  }

  const double peerSave = bench::Median(kinds[0].saves);
  const double peerLoad = bench::Median(kinds[0].loads);
  std::printf("%-28s %9s %9s %9s %10s %8s %10s %8s\n", "", "MB", "save ms", "load ms", "save/copy", "/peer",
              "load/copy", "/peer");
  for (Kind& k : kinds) {
    const double save = bench::Median(k.saves);
    const double load = bench::Median(k.loads);
    const double copy = bench::Median(k.copies);
    std::printf("%-28s %9.1f %9.1f %9.1f %9.1fx %7.2fx %9.1fx %7.2fx\n", k.name, k.bytes / 1e6, save * 1e3, load * 1e3,
                save / copy, save / peerSave, load / copy, load / peerLoad);
  }
  return 0;
}
