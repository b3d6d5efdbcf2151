// Saves and loads a graph of small objects (owned through a factory, each with a string and a
// cross pointer to another object) through SimpleArchive and BinaryArchive into memory streams,
// and compares each pass with a plain memory copy of the same number of bytes and with a
// hand-written peer: a binary writer that numbers pointers through an std::unordered_map and a
// reader that creates the objects and patches forward pointers from a fixup list.
//
// Every measurement runs in a child process forked from the one state the graph was built in, so
// that no kind's figures depend on which kinds ran before it (the heap the earlier passes left, the
// memory they warmed): the child saves and loads once unmeasured (its stream and tables warm, as a
// program's are from one save to the next), then times a save, a memory copy of as many bytes
// and a load, with the processor time and, where the processor's counters are available, the
// instructions of each pass. Three rounds, each over the kinds in another order; the medians are
// printed.
//
//   bin/archive_bench [objects] [kind]   (kind: only the archive kinds whose name holds this text;
//                                         the peer always runs, as the ratios' base)
//   bin/archive_bench [objects] <kind> --pass save|load
//       one unmeasured save and load and then the pass alone, of the first kind
//       whose name holds <kind> ("peer" for the hand-written peer), inside the function TimedPass:
//       scripts/count_instructions.sh --archive counts it under callgrind.
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "benchmarks/Support/ChildProcess.h"
#include "benchmarks/Support/InstructionCounter.h"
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

// What one pass cost: processor seconds and instructions (0 when not counted).
struct Cost {
  double seconds = 0.0;
  double instructions = 0.0;
};

// Runs the pass, measured; the one function a count under callgrind collects in (--toggle-collect).
[[gnu::noinline]] Cost TimedPass(const std::function<void()>& pass, const bench::InstructionCounter& counter) {
  const uint64_t i0 = counter.read();
  const double t = Now();
  pass();
  const double s = Now() - t;
  return {s, static_cast<double>(counter.read() - i0)};
}

double CopySeconds(size_t n) {
  std::vector<uint8_t> from(n, 0x5A), to(n);
  const double t = Now();
  std::memcpy(to.data(), from.data(), n);
  const double s = Now() - t;
  if (to[n / 2] != 0x5A) std::abort();
  return s;
}

struct Kind {
  const char* name;
  std::function<void(size_t& bytes)> save;  // bytes written
  std::function<void(World&)> load;
  std::vector<double> saves, loads, copies, saveInstructions, loadInstructions;
  size_t bytes = 0;
};

Kind ArchiveKind(const char* name, kv::Archive& ar, const World& world, size_t n) {
  auto stream = std::make_shared<kv::kvMemStream>();
  Kind k{name, {}, {}, {}, {}, {}, {}, {}, 0};
  k.save = [&ar, &world, stream](size_t& bytes) {
    stream->Seek(0, kv::kvSeekBegin);
    if (!kv::SaveRoot(ar, *stream, const_cast<World&>(world))) std::abort();
    uint32_t size = 0;
    stream->GetSize(size);
    bytes = size;
  };
  k.load = [&ar, stream, n](World& loaded) {
    stream->Seek(0, kv::kvSeekBegin);
    if (!kv::LoadRoot(ar, *stream, loaded)) std::abort();
    if (!Loaded(loaded, n)) std::abort();
  };
  return k;
}

// What a child reports of one kind's measured round.
struct Measured {
  Cost save, load;
  double copy = 0.0;
  uint64_t bytes = 0;
};

// The child's work: a warm-up save and load, then the measured save, copy and load.
Measured MeasureKind(Kind& k, const bench::InstructionCounter& counter) {
  Measured m;
  size_t bytes = 0;
  {
    World warm;
    k.save(bytes);
    k.load(warm);
  }
  m.save = TimedPass([&] { k.save(bytes); }, counter);
  m.bytes = bytes;
  m.copy = CopySeconds(bytes);
  World loaded;
  m.load = TimedPass([&] { k.load(loaded); }, counter);
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string pass;
  for (size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] != "--pass") continue;
    pass = args[i + 1];
    args.erase(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
    break;
  }
  if (!pass.empty() && (pass != "save" && pass != "load")) {
    std::fprintf(stderr, "usage: %s [objects] [kind] [--pass save|load]\n", argv[0]);
    return 2;
  }
  const size_t n = !args.empty() ? std::strtoul(args[0].c_str(), nullptr, 10) : 1000000;
  if (n == 0 || !g_unit) return 1;
  // The measured passes reuse the pages the warm-up touched, whichever kind runs.
  bench::KeepFreedMemory();
  World world;
  Build(world, n);

  ArchiveHolder simple, saved, named;
  std::vector<uint8_t> peerBytes;
  PeerTables peerTables;
  std::vector<Kind> kinds;
  kinds.push_back(Kind{"hand-written peer",
                       [&](size_t& bytes) {
                         PeerSave(world, peerBytes);
                         bytes = peerBytes.size();
                       },
                       [&](World& loaded) {
                         if (!PeerLoad(peerBytes, loaded, peerTables)) std::abort();
                         if (!Loaded(loaded, n)) std::abort();
                       },
                       {}, {}, {}, {}, {}, 0});
  kinds.push_back(ArchiveKind("SimpleArchive", *simple.CreateSimple(), world, n));
  kinds.push_back(ArchiveKind("BinaryArchive (saved game)", *saved.CreateBinarySigned("BENCH", 0, false), world, n));
  kinds.push_back(ArchiveKind("BinaryArchive (named)", *named.CreateBinary(), world, n));

  if (!pass.empty()) {
    // One pass of one kind, for a count under callgrind.
    if (args.size() < 2) {
      std::fprintf(stderr, "--pass needs a kind\n");
      return 2;
    }
    auto k = std::find_if(kinds.begin(), kinds.end(),
                          [&](const Kind& kind) { return std::string(kind.name).find(args[1]) != std::string::npos; });
    if (k == kinds.end()) {
      std::fprintf(stderr, "no kind named like '%s'\n", args[1].c_str());
      return 2;
    }
    const bench::InstructionCounter counter;
    size_t bytes = 0;
    {
      World warm;  // warm as the measured rounds are
      k->save(bytes);
      k->load(warm);
    }
    World loaded;
    const Cost cost = pass == "save" ? TimedPass([&] { k->save(bytes); }, counter)
                                     : TimedPass([&] { k->load(loaded); }, counter);
    std::printf("%s %s: %.1f ms, %zu bytes\n", k->name, pass.c_str(), cost.seconds * 1e3, bytes);
    return 0;
  }
  if (args.size() > 1) {
    const std::string only = args[1];
    kinds.erase(std::remove_if(kinds.begin() + 1, kinds.end(),
                               [&](const Kind& k) { return std::string(k.name).find(only) == std::string::npos; }),
                kinds.end());
  }
  std::printf("%zu objects, each with an int, a float, a string and a cross pointer; each kind measured in a process "
              "of its own forked from the same state, median of %d rounds\n",
              n, kRounds);

  const bench::InstructionCounter counter;  // whether the children can count
  for (int round = 0; round < kRounds; ++round) {
    // Each round in another order: nothing may depend on it, and a changing load spreads evenly.
    for (size_t j = 0; j < kinds.size(); ++j) {
      Kind& k = kinds[(j + static_cast<size_t>(round)) % kinds.size()];
      Measured m;
      const std::function<Measured()> measure = [&k] {
        const bench::InstructionCounter childCounter;
        return MeasureKind(k, childCounter);
      };
      if (!bench::RunInChild(measure, m)) {
        std::fprintf(stderr, "the measuring process of %s failed\n", k.name);
        return 1;
      }
      k.saves.push_back(m.save.seconds);
      k.loads.push_back(m.load.seconds);
      k.copies.push_back(m.copy);
      k.saveInstructions.push_back(m.save.instructions);
      k.loadInstructions.push_back(m.load.instructions);
      k.bytes = m.bytes;
    }
  }

  const double peerSave = bench::Median(kinds[0].saves);
  const double peerLoad = bench::Median(kinds[0].loads);
  const double peerSaveI = bench::Median(kinds[0].saveInstructions);
  const double peerLoadI = bench::Median(kinds[0].loadInstructions);
  std::printf("%-28s %7s %8s %8s %9s %7s %9s %7s %9s %7s %9s %7s\n", "", "MB", "save ms", "load ms", "save/copy",
              "/peer", "load/copy", "/peer", "save i/o", "/peer", "load i/o", "/peer");
  for (Kind& k : kinds) {
    const double save = bench::Median(k.saves);
    const double load = bench::Median(k.loads);
    const double copy = bench::Median(k.copies);
    std::printf("%-28s %7.1f %8.1f %8.1f %8.1fx %6.2fx %8.1fx %6.2fx", k.name, k.bytes / 1e6, save * 1e3, load * 1e3,
                save / copy, save / peerSave, load / copy, load / peerLoad);
    if (counter.available()) {
      const double saveI = bench::Median(k.saveInstructions), loadI = bench::Median(k.loadInstructions);
      std::printf(" %9.0f %6.2fx %9.0f %6.2fx", saveI / n, saveI / peerSaveI, loadI / n, loadI / peerLoadI);
    }
    std::printf("\n");
  }
  std::printf("goal: each load within 1.5 of the peer's\n");
  if (!counter.available())
    std::printf("instructions per object (i/o) not counted: %s; scripts/count_instructions.sh --archive counts them "
                "under callgrind\n",
                counter.why().c_str());
  return 0;
}
