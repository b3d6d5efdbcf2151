/*
 * Answers questions about files and folders, and changes them, through POSIX calls and
 * std::filesystem, keeping no state between calls. File-system failures come back as false,
 * nullopt or an empty value; the std::filesystem calls that take an error_code do so to avoid
 * exceptions. The existence, size and listing queries follow symbolic links, while the search for
 * a free damaged-copy name looks at the link itself. An answer is a snapshot that another process
 * can outdate at once.
 */
#include "platform/System/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

namespace platform {
namespace fs = std::filesystem;

bool FileExists(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<uint64_t> FileSize(const std::string& path) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<uint64_t>(st.st_size);
}

std::vector<DirectoryEntry> ListDirectory(const std::string& path) {
  std::vector<DirectoryEntry> entries;
  std::error_code ec;
  fs::directory_iterator it(path, ec);
  if (ec) return entries;
  // A step that fails ends the loop, and the entries gathered before it are still returned.
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    DirectoryEntry e;
    e.name = it->path().filename().string();
    struct stat st{};
    // Entries that vanished since the folder was read, and links that lead nowhere, are left out.
    if (::stat(it->path().c_str(), &st) != 0) continue;
    e.isDirectory = S_ISDIR(st.st_mode);
    e.size = e.isDirectory ? 0 : static_cast<uint64_t>(st.st_size);
    e.modifiedUnixTime = static_cast<int64_t>(st.st_mtime);
    entries.push_back(std::move(e));
  }
  std::sort(entries.begin(), entries.end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
  return entries;
}

bool CreateDirectories(const std::string& path) {
  std::error_code ec;
  // The error code is ignored on purpose of the check below: an existing folder counts as success,
  // a regular file of that name does not.
  fs::create_directories(path, ec);
  return DirectoryExists(path);
}

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool RenameFile(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

std::string DamagedCopyName(const std::string& file) {
  for (int32_t n = 1; n <= kMaxDamagedCopies; ++n) {
    std::string name = file + ".damaged";
    if (n > 1) name += "." + std::to_string(n);
    struct stat st{};
    // Anything under the name counts (a file, a folder, a dangling link): rename would replace it.
    if (::lstat(name.c_str(), &st) != 0) return name;
  }
  return {};
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return data;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, uint32_t mode) {
  std::random_device rd;
  // The temporary name sits beside the target because rename cannot cross file systems. The random
  // suffix, 0 to 16777215, makes it unlikely that two writers share one.
  const std::string temp = path + ".tmp" + std::to_string(rd() & 0xFFFFFF);
  // The new file gets `mode` less the umask; the permissions of the file it replaces are not
  // carried over.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) return false;
  size_t done = 0;
  bool ok = true;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  // The bytes must reach the disk before the rename, or a crash could leave the final name on
  // incomplete contents.
  if (ok && ::fsync(fd) != 0) ok = false;
  // The close runs after a failed write as well, to release the descriptor, and its own result
  // counts because some file systems report write errors only here.
  if (::close(fd) != 0) ok = false;
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

std::string ExecutablePath() {
  std::error_code ec;
  // Linux keeps this link to the running program's file, so the result does not depend on the
  // current folder or on how the program was started.
  auto p = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : p.string();
}

std::string ExecutableDirectory() {
  return fs::path(ExecutablePath()).parent_path().string();
}

// Only the last extension is dropped: "tool.v2.bin" gives "tool.v2".
std::string ExecutableBaseName() { return fs::path(ExecutablePath()).stem().string(); }

std::string CurrentDirectory() {
  std::error_code ec;
  auto p = fs::current_path(ec);
  return ec ? std::string() : p.string();
}

bool SetCurrentDirectory(const std::string& path) { return ::chdir(path.c_str()) == 0; }

bool IsDirectoryWritable(const std::string& path) { return ::access(path.c_str(), W_OK) == 0; }

std::string JoinPath(std::string_view a, std::string_view b) {
  if (a.empty()) return std::string(b);
  if (b.empty()) return std::string(a);
  std::string out(a);
  if (out.back() != '/') out.push_back('/');
  // Leading slashes of b are dropped, so "/data" and "//x" give "/data/x"; an absolute b lands
  // below a instead of replacing it. When a is empty, b came back unchanged above, slashes
  // included.
  size_t skip = 0;
  while (skip < b.size() && b[skip] == '/') ++skip;
  out.append(b.substr(skip));
  return out;
}

// Reads errno as it stands, so call it straight after the failure, before another call can change
// it.
std::string LastErrorText() { return std::strerror(errno); }

}  // namespace platform
