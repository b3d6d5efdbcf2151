#include "tests/Support/SpecialFiles.h"

#include <sys/stat.h>

namespace test {

bool MakeFifo(const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; }

}  // namespace test
