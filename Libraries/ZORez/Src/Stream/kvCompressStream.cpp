/*
 * Deflates what is written to the inner stream and inflates what is read from it, with separate
 * zlib states and buffers for the two directions. Each successful Write flushes its compressed
 * bytes to the inner stream, but the end marker and checksum are added only by the destructor, so
 * the inner stream must outlive this object. Read and ReachedIntactEnd share the input buffer and
 * its marks; the latter discards any data still unread, so it belongs after the last Read.
 */
#include "zorez/Stream/kvCompressStream.h"

#include <zlib.h>

#include <cstring>

#include "zorez/Settings/kvEnvironmentVariables.h"

namespace kv {

namespace {
constexpr uint32_t kPiece = 16384;
}  // namespace

struct kvCompressStream::State {
  kvStream* inner = nullptr;
  uint8_t out[kPiece];
  z_stream deflater{};
  bool deflaterReady = false;
  uint32_t pending = 0;
  // Compressed bytes the inner stream took in full; non-zero also tells the destructor that there
  // is a stream to finish.
  uint32_t written = 0;
  uint8_t in[kPiece];
  z_stream inflater{};
  bool inflaterReady = false;
  // The bytes of `in` from consumed up to filled are compressed input not yet inflated; equal
  // marks mean a refill is due.
  uint32_t filled = 0;
  uint32_t consumed = 0;
  bool ended = false;  // inflate met the end marker, checksum checked

  bool WriteInner(const uint8_t* data, uint32_t n) {
    if (n == 0) return true;
    uint32_t done = 0;
    if (inner == nullptr || !inner->Write(data, n, &done) || done != n) return false;
    written += n;
    return true;
  }
};

int32_t kvCompressStream::DefaultLevel() {
  const int32_t level = kvEnvironmentVariables::getInstance()->GetInt(u"zip_compression_level", 1);
  // A setting outside zlib's 0 to 9 falls back to 1, so 12 gives 1.
  return level >= 0 && level <= 9 ? level : 1;
}

kvCompressStream::kvCompressStream(kvStream* inner) : m_state(std::make_unique<State>()) {
  State& s = *m_state;
  s.inner = inner;
  s.deflaterReady = deflateInit(&s.deflater, DefaultLevel()) == Z_OK;
  s.inflaterReady = inflateInit(&s.inflater) == Z_OK;
}

kvCompressStream::~kvCompressStream() {
  State& s = *m_state;
  if (s.deflaterReady) {
    // A stream used only for reading leaves its inner stream untouched: no end marker, no flush.
    if (s.written != 0) {
      // Finish the compressed data: everything deflate still holds plus the stream end.
      s.deflater.next_in = nullptr;
      s.deflater.avail_in = 0;
      for (;;) {
        s.deflater.next_out = s.out;
        s.deflater.avail_out = kPiece;
        const int r = deflate(&s.deflater, Z_FINISH);
        // Z_OK here means the output buffer filled before the end, so the loop goes round with an
        // empty one until Z_STREAM_END.
        if (r != Z_OK && r != Z_STREAM_END && r != Z_BUF_ERROR) break;
        if (!s.WriteInner(s.out, kPiece - s.deflater.avail_out)) break;
        if (r == Z_STREAM_END) break;
      }
      if (s.inner) s.inner->Flush();
    }
    deflateEnd(&s.deflater);
  }
  if (s.inflaterReady) inflateEnd(&s.inflater);
}

uint32_t kvCompressStream::CompressedSize() const { return m_state->written; }

bool kvCompressStream::Write(const void* buffer, uint32_t count, uint32_t* done) {
  State& s = *m_state;
  if (done) *done = 0;
  if (!s.deflaterReady || s.inner == nullptr) return false;
  if (s.pending == kPiece) {
    if (!s.WriteInner(s.out, s.pending)) return false;
    s.pending = 0;
  }
  s.deflater.next_in = const_cast<Bytef*>(static_cast<const Bytef*>(buffer));
  s.deflater.avail_in = count;
  // Continue while input is left or deflate filled the whole output (more is waiting).
  for (;;) {
    s.deflater.next_out = s.out + s.pending;
    s.deflater.avail_out = kPiece - s.pending;
    // The sync flush brings out all input so far on a byte boundary, so a reader can decode this
    // write before the stream is finished.
    const int r = deflate(&s.deflater, Z_SYNC_FLUSH);
    if (r != Z_OK && r != Z_BUF_ERROR) return false;
    const uint32_t produced = kPiece - s.pending - s.deflater.avail_out;
    const bool outputFull = s.deflater.avail_out == 0;
    if (!s.WriteInner(s.out, s.pending + produced)) return false;
    s.pending = 0;
    // A completely filled buffer may mean deflate holds more, so 16384 bytes produced cause
    // another round even with no input left, while 100 end the loop.
    if (s.deflater.avail_in == 0 && !outputFull) break;
    if (r == Z_BUF_ERROR && produced == 0) return false;  // no progress possible
  }
  if (done) *done = count;
  return true;
}

bool kvCompressStream::Read(void* buffer, uint32_t count, uint32_t* done) {
  State& s = *m_state;
  if (done) *done = 0;
  if (!s.inflaterReady) return false;
  s.inflater.next_out = static_cast<Bytef*>(buffer);
  s.inflater.avail_out = count;
  while (s.inflater.avail_out > 0) {
    // Refill only when the earlier input is used up; what one Read leaves over serves the next.
    if (s.consumed == s.filled) {
      s.filled = s.consumed = 0;
      uint32_t got = 0;
      if (s.inner == nullptr || !s.inner->Read(s.in, kPiece, &got) || got == 0) break;
      s.filled = got;
    }
    s.inflater.next_in = s.in + s.consumed;
    s.inflater.avail_in = s.filled - s.consumed;
    const int r = inflate(&s.inflater, Z_SYNC_FLUSH);
    // Inflate can stop on full output with input left: of 16384 bytes filled, 6000 remaining put
    // consumed at 10384.
    s.consumed = s.filled - s.inflater.avail_in;
    if (r == Z_STREAM_END) {
      s.ended = true;
      break;
    }
    if (r != Z_OK) {
      if (done) *done = count - s.inflater.avail_out;
      return false;
    }
  }
  const uint32_t produced = count - s.inflater.avail_out;
  if (done) *done = produced;
  // Coming up short is a failure, yet the bytes are delivered: asking for 100 with 60 left gives
  // false and done 60.
  return produced == count;
}

bool kvCompressStream::ReachedIntactEnd() {
  State& s = *m_state;
  if (!s.inflaterReady) return false;
  uint8_t scratch[4096];
  // A Read that got exactly what it asked for can stop before inflate meets the end marker, so the
  // rest is inflated here into scratch. Once the end was met, the answer needs no more input.
  while (!s.ended) {
    if (s.consumed == s.filled) {
      s.filled = s.consumed = 0;
      uint32_t got = 0;
      // The data ended before zlib's end marker and checksum: cut off.
      if (s.inner == nullptr || !s.inner->Read(s.in, kPiece, &got) || got == 0) return false;
      s.filled = got;
    }
    s.inflater.next_in = s.in + s.consumed;
    s.inflater.avail_in = s.filled - s.consumed;
    s.inflater.next_out = scratch;
    s.inflater.avail_out = sizeof(scratch);
    const int r = inflate(&s.inflater, Z_SYNC_FLUSH);
    s.consumed = s.filled - s.inflater.avail_in;
    if (r == Z_STREAM_END) s.ended = true;  // zlib has checked the stream's checksum
    else if (r != Z_OK) return false;
  }
  return true;
}

}  // namespace kv
