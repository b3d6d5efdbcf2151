/*
 * Runs the part of an archive pass that does not depend on the byte format: its scope, its failure
 * state and the memory of pointer conversions. BeginScope makes the global node current before the
 * format handles its header, and EndScope lets the format finish while that node still stands. The
 * first failure's reason goes to the thread's innermost capture, or to the log when there is none.
 * The object id functions here refuse, so a format with ids has to override them.
 */
#include "zorez/Archive/Archive.h"

#include <atomic>
#include <map>
#include <string>
#include <typeindex>

#include "zorez/Archive/ArchiveFailureCapture.h"
#include "zorez/Log/kvLog.h"

namespace kv {

namespace Detail {
std::atomic<uint32_t> g_archiveMaxElements{ArchiveLimits{}.maxElements};
std::atomic<uint32_t> g_archiveMaxBytes{ArchiveLimits{}.maxBytes};
}  // namespace Detail

void SetArchiveLimits(const ArchiveLimits& limits) {
  Detail::g_archiveMaxElements.store(limits.maxElements, std::memory_order_relaxed);
  Detail::g_archiveMaxBytes.store(limits.maxBytes, std::memory_order_relaxed);
}

struct Archive::CastCache {
  // (from, to) -> offset, or no entry offset when the conversion does not exist.
  std::map<std::pair<std::type_index, std::type_index>, std::pair<bool, ptrdiff_t>> casts;
};

Archive::~Archive() { delete m_casts; }

namespace {
thread_local ArchiveFailureCapture* t_failureCapture = nullptr;
}  // namespace

// Captures form a stack per thread through m_outer, so they must be destroyed in reverse order of
// creation.
ArchiveFailureCapture::ArchiveFailureCapture() : m_outer(t_failureCapture) { t_failureCapture = this; }
ArchiveFailureCapture::~ArchiveFailureCapture() { t_failureCapture = m_outer; }
ArchiveFailureCapture* ArchiveFailureCapture::Current() { return t_failureCapture; }
void ArchiveFailureCapture::Keep(const char* where, const char* what) {
  if (m_reason.empty()) m_reason = std::string(where) + ": " + what;
}

void Archive::MarkFailed(const char* where, const char* what) {
  // Tested before SetFailed below raises the flag, so one pass reports one reason.
  if (m_failed == 0) {
    if (ArchiveFailureCapture* capture = ArchiveFailureCapture::Current()) capture->Keep(where, what);
    else kvLog::ErrorA("%s: %s", where, what);
  }
  SetFailed();
}

void Archive::BeginScope(ArchiveNode& global) {
  global.archive = this;
  global.parent = nullptr;
  global.kind = 0;
  global.ordinal = 0;
  global.version = 0;
  global.nextOrdinal = 0;
  m_current = &global;
  ProcessHeader();
}

void Archive::EndScope() {
  Finish();
  m_inPlace = kInPlaceNone;  // no current node from here on
  m_current = nullptr;
}

void Archive::LoadCrossId(int32_t, const CrossWaiter&) {
  MarkFailed("Archive::LoadCrossId", "this archive keeps no object ids");
}

bool Archive::RegisterCreated(int32_t, const ObjectRef&, LoadedId&) {
  MarkFailed("Archive::RegisterCreated", "this archive keeps no object ids");
  return false;
}

void Archive::FillWaiting(LoadedId&, const ObjectRef&) {}

bool Archive::CheckCount(uint64_t count, uint32_t, const char* what) {
  // The limit itself passes: at the default of 16777216, a count of 16777217 fails.
  if (count > GetArchiveLimits().maxElements) {
    MarkFailed("Archive::CheckCount", what);
    return false;
  }
  return true;
}

// Returns whether the pair was tried before; known tells whether the conversion exists. A
// remembered refusal returns true with known false, which spares CastOther another throw.
bool Archive::CachedCast(const std::type_info& from, const std::type_info& to, ptrdiff_t& offset,
                         bool& known) const {
  if (m_casts == nullptr) return false;
  auto it = m_casts->casts.find({std::type_index(from), std::type_index(to)});
  if (it == m_casts->casts.end()) return false;
  known = it->second.first;
  offset = it->second.second;
  return true;
}

void Archive::StoreCast(const std::type_info& from, const std::type_info& to, bool ok, ptrdiff_t offset) {
  if (m_casts == nullptr) m_casts = new CastCache();
  // The offset measured on one object serves every later object of the same pair.
  m_casts->casts[{std::type_index(from), std::type_index(to)}] = {ok, offset};
}

}  // namespace kv
