// "COMPRESSEDSTREAM" files: opened for reading as a binary node file or a map is, which checks the
// signature and decodes the whole block.
#include "fuzz/Support/FuzzTarget.h"
#include "zorez/Resource/kvCompressedStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::WriteScratchFile(data, size, ".bin");
  kv::kvCompressedStream stream;
  if (stream.Open(kv::kvString::FromUtf8(path), 0x41)) {
    uint32_t length = 0;
    stream.GetSize(length);
  }
  return 0;
}
