// Opening and reading many small files through the resource manager, from a package, from a
// scrambled package and from a mounted folder, against reading the same files straight from the
// file system. The four ways run interleaved (15 repetitions of at least 0.1 s each, in random
// order, unless the options say otherwise), all reading into the same buffer; after the runs it
// prints each way's median time per pass and its ratio to the direct reads.
//
//   bin/resource_bench [google benchmark options]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "benchmarks/Support/RatioReport.h"
#include "zorez/Resource/kvPkgFile.h"
#include "zorez/Resource/kvResourceManager.h"
#include "platform/System/FileHandle.h"
#include "platform/System/Files.h"

namespace {

constexpr int kFolders = 40;
constexpr int kFilesPerFolder = 75;  // 3000 files
constexpr uint32_t kMaxFileSize = 64 * 1024;

struct Corpus {
  std::string root;                      // temporary folder
  std::vector<std::string> diskPaths;    // full paths of the files
  std::vector<kv::kvString> folderPaths; // "folder/dNN/fNNNN.bin"
  std::vector<kv::kvString> packagePaths;
  std::vector<kv::kvString> scrambledPaths;
  kv::kvResourceManager manager;           // folder and plain package
  kv::kvResourceManager scrambledManager;  // scrambled package
  uint64_t bytes = 0;
  // The one buffer every way reads into, so that where it lies in memory favours none of them.
  std::vector<char> buffer = std::vector<char>(kMaxFileSize);
};

Corpus* g_corpus = nullptr;

bool BuildCorpus(Corpus& corpus) {
  std::string pattern = (std::filesystem::temp_directory_path() / "fieldrun-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return false;
  corpus.root = pattern;
  const std::string files = corpus.root + "/files";
  uint32_t seed = 12345;
  std::string content;
  for (int d = 0; d < kFolders; ++d) {
    char folder[16];
    std::snprintf(folder, sizeof folder, "d%02d", d);
    if (!platform::CreateDirectories(files + "/" + folder)) return false;
    for (int f = 0; f < kFilesPerFolder; ++f) {
      seed = seed * 1103515245u + 12345u;
      const uint32_t size = 1024 + (seed >> 8) % (kMaxFileSize - 1024 + 1);
      content.assign(size, static_cast<char>('a' + f % 26));
      char name[32];
      std::snprintf(name, sizeof name, "%s/f%04d.bin", folder, d * kFilesPerFolder + f);
      const std::string disk = files + "/" + name;
      if (!platform::WriteFileAtomically(disk, content)) return false;
      corpus.diskPaths.push_back(disk);
      corpus.folderPaths.push_back(kv::kvString::FromUtf8(std::string("folder/") + name));
      corpus.packagePaths.push_back(kv::kvString::FromUtf8(std::string("pkg/") + name));
      corpus.scrambledPaths.push_back(kv::kvString::FromUtf8(std::string("scrambled/") + name));
      corpus.bytes += size;
    }
  }
  for (const auto& [name, flags] : {std::pair{"/bench.pkg", 0x13u}, std::pair{"/scrambled.pkg", 0x13u | kv::kvPkgFile::kScrambledFlag}}) {
    kv::kvPkgFile package;
    package.SetSourceRoot(kv::kvString::FromUtf8(files));
    if (!package.Open(kv::kvString::FromUtf8(corpus.root + name), flags) || !package.AddFolder(u"*", u"")) {
      return false;
    }
  }
  // Package mounts share one folder tree in which the later package wins, so each package gets a
  // manager of its own.
  return corpus.manager.CreateProviders() &&
         corpus.manager.AddMount(u"folder", u"file", kv::kvString::FromUtf8(files)) &&
         corpus.manager.AddMount(u"pkg", u"pkg", kv::kvString::FromUtf8(corpus.root + "/bench.pkg")) &&
         corpus.scrambledManager.CreateProviders() &&
         corpus.scrambledManager.AddMount(u"scrambled", u"pkg", kv::kvString::FromUtf8(corpus.root + "/scrambled.pkg"));
}

void ReadThroughManager(benchmark::State& state, kv::kvResourceManager& rm, const std::vector<kv::kvString>& paths) {
  std::vector<char>& buffer = g_corpus->buffer;
  for (auto _ : state) {
    uint64_t total = 0;
    for (const kv::kvString& path : paths) {
      const int32_t handle = rm.Open(path, 0x41);
      uint32_t size = 0;
      uint32_t done = 0;
      if (handle < 0 || !rm.GetSize(handle, &size) || !rm.Read(handle, buffer.data(), size, &done)) {
        state.SkipWithError("a resource did not read");
        return;
      }
      rm.Close(handle);
      total += done;
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_corpus->bytes));
}

void BM_Direct(benchmark::State& state) {
  std::vector<char>& buffer = g_corpus->buffer;
  for (auto _ : state) {
    uint64_t total = 0;
    for (const std::string& path : g_corpus->diskPaths) {
      platform::FileHandle file;
      uint64_t size = 0;
      uint32_t done = 0;
      if (!file.Open(path, 0x1) || !file.Size(&size) ||
          !file.Read(buffer.data(), static_cast<uint32_t>(size), &done)) {
        state.SkipWithError("a file did not read");
        return;
      }
      total += done;
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_corpus->bytes));
}

void BM_FolderMount(benchmark::State& state) { ReadThroughManager(state, g_corpus->manager, g_corpus->folderPaths); }
void BM_PackageMount(benchmark::State& state) { ReadThroughManager(state, g_corpus->manager, g_corpus->packagePaths); }
void BM_ScrambledPackageMount(benchmark::State& state) {
  ReadThroughManager(state, g_corpus->scrambledManager, g_corpus->scrambledPaths);
}

BENCHMARK(BM_Direct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FolderMount)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackageMount)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrambledPackageMount)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  bench::InitializeWithRepetitions(argc, argv, 15, true, 0.1);
  Corpus corpus;
  g_corpus = &corpus;
  if (!BuildCorpus(corpus)) {
    std::fprintf(stderr, "resource_bench: could not build the files in %s\n", corpus.root.c_str());
    return 1;
  }
  std::printf("%zu files, %.1f MiB\n", corpus.diskPaths.size(), corpus.bytes / 1048576.0);
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double direct = reporter.Median("BM_Direct");
  std::printf("\nmedian of the repetitions; ratio to the direct reads of the same files\n");
  for (const char* name : {"BM_FolderMount", "BM_PackageMount", "BM_ScrambledPackageMount"}) {
    const double pass = reporter.Median(name);
    if (direct > 0 && pass > 0) {
      std::printf("%-26s %8.2f ms per pass, %5.2f x direct reads\n", name, pass * 1e3, pass / direct);
    }
  }
  corpus.manager.Shutdown();
  corpus.scrambledManager.Shutdown();
  std::error_code ec;
  std::filesystem::remove_all(corpus.root, ec);
  benchmark::Shutdown();
  return 0;
}
