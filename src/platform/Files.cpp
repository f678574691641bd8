/*
 * Reads, replaces, appends and renames files through POSIX calls so that a crash or a full disk
 * does not leave half-written data behind. Writers go through WriteAll and SyncFd, and replacing
 * or renaming also syncs the folder, since a name is stored there and not in the file. Failures
 * come back as a false or empty result, with a message built from errno by SetError. Temporary
 * names tie AtomicWriteFile to RemoveLeftoverTempFiles, which parses them to tell whose they are.
 */
#include "platform/Files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace burrow::platform {
namespace fs = std::filesystem;

namespace {

void SetError(std::string* error, std::string_view what, const fs::path& path, int err) {
  if (!error) return;
  *error = std::string(what) + " '" + path.string() + "': " + std::strerror(err);
}

// Closes on scope exit; Close() reports the result for writers that must know.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  // Gives the descriptor up whatever close returned, so the destructor does not close a number
  // that may by then belong to another file.
  int Close() {
    int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_ = -1;
};

// write may take only part of the data, so the rest is offered again: if 4 of 10 bytes go through,
// 6 are left for the next turn. An interrupting signal only repeats the call.
bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t written = ::write(fd, data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// Returns 0 or the errno value itself, so callers need not read errno after later calls may have
// changed it.
int SyncFd(int fd) {
  while (::fsync(fd) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

// A bare file name has no parent part and an empty path cannot be opened, so the current folder
// stands in.
fs::path FolderOf(const fs::path& path) {
  fs::path folder = path.parent_path();
  return folder.empty() ? fs::path(".") : folder;
}

// Some file systems cannot sync a folder; that is not a failure of ours.
int SyncFolder(const fs::path& folder) {
  FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.Valid()) return errno;
  int err = SyncFd(dir.Get());
  return (err == EINVAL || err == ENOTSUP) ? 0 : err;
}

constexpr std::string_view kTempMarker = ".tmp-";

// For save.json this gives ".save.json.tmp-". RemoveLeftoverTempFiles parses what follows it, so
// the name format must change in both places together.
std::string TempPrefix(const fs::path& path) { return "." + path.filename().string() + std::string(kTempMarker); }

}  // namespace

bool AtomicWriteFile(const fs::path& path, std::string_view contents, std::string* error) {
  static std::atomic<unsigned> counter{0};
  const fs::path folder = FolderOf(path);
  fs::path temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    // The pid keeps processes apart and the counter keeps calls within one process apart. O_EXCL
    // refuses a name already taken, and only that case tries the next number. Staying in the
    // target's folder keeps the later rename within one file system.
    temp = folder / (TempPrefix(path) + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    SetError(error, "Cannot create a temporary file for", path, errno);
    return false;
  }
  FileDescriptor file(fd);
  // Takes the error as a value, because closing and unlinking may overwrite errno before the
  // message is built.
  auto fail = [&](std::string_view what, int err) {
    if (file.Valid()) file.Close();
    ::unlink(temp.c_str());
    SetError(error, what, path, err);
    return false;
  };
  if (!WriteAll(file.Get(), contents)) return fail("Cannot write", errno);
  if (int err = SyncFd(file.Get())) return fail("Cannot sync", err);
  // close can report a write error that came late, so it is checked before the rename puts the
  // file in place.
  if (file.Close() != 0) return fail("Cannot write", errno);
  if (::rename(temp.c_str(), path.c_str()) != 0) return fail("Cannot replace", errno);
  // The new contents are in place; without the folder sync the rename itself might not survive a power cut.
  if (int err = SyncFolder(folder)) {
    SetError(error, "Cannot sync the folder of", path, err);
    return false;
  }
  return true;
}

std::optional<std::string> ReadFile(const fs::path& path, std::string* error, size_t maxBytes) {
  // Not blocking: opening a FIFO for reading would otherwise wait for a writer that never comes.
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!file.Valid()) {
    SetError(error, "Cannot open", path, errno);
    return std::nullopt;
  }
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0) {
    SetError(error, "Cannot inspect", path, errno);
    return std::nullopt;
  }
  if (!S_ISREG(info.st_mode)) {
    const char* kind = S_ISDIR(info.st_mode) ? "a folder" : S_ISFIFO(info.st_mode) ? "a FIFO" : "a device or socket";
    if (error) *error = "Cannot read '" + path.string() + "': it is " + kind + ", not a file";
    return std::nullopt;
  }
  auto tooLarge = [&]() -> std::optional<std::string> {
    if (error)
      *error = "Cannot read '" + path.string() + "': it holds more than the " + std::to_string(maxBytes) +
               " bytes such a file may hold";
    return std::nullopt;
  };
  // Refuses by the reported size before anything is read; a file of exactly maxBytes passes.
  if (static_cast<uintmax_t>(info.st_size) > maxBytes) return tooLarge();
  std::string contents;
  contents.reserve(static_cast<size_t>(info.st_size));  // one block at the file's size, unless it grows
  char buffer[16384];
  for (;;) {
    if (contents.size() > maxBytes) return tooLarge();  // it grew while being read
    ssize_t got = ::read(file.Get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      SetError(error, "Cannot read", path, errno);
      return std::nullopt;
    }
    if (got == 0) break;
    contents.append(buffer, static_cast<size_t>(got));
  }
  return contents;
}

bool EnsureDirectory(const fs::path& path, std::string* error) {
  std::error_code ec;
  fs::create_directories(path, ec);
  // Judged by the outcome, so a folder that already existed counts as success. ENOTDIR stands in
  // when creation reported no error and yet no folder is there.
  if (fs::is_directory(path)) return true;
  SetError(error, "Cannot create the folder", path, ec ? ec.value() : ENOTDIR);
  return false;
}

namespace {

// Where the file's last whole line ends: the size up to and with its last '\n' (0 for none), or -1 on a read error.
off_t EndOfLastWholeLine(int fd, off_t size) {
  // Walks back from the end in blocks of up to 4096 bytes, so a long file is not read whole. For
  // "ab\ncd" (size 5) the newline at index 2 gives 3, and cutting there leaves "ab\n".
  char buffer[4096];
  for (off_t end = size; end > 0;) {
    const off_t start = end > static_cast<off_t>(sizeof buffer) ? end - static_cast<off_t>(sizeof buffer) : 0;
    const auto length = static_cast<size_t>(end - start);
    if (::pread(fd, buffer, length, start) != static_cast<ssize_t>(length)) return -1;
    for (size_t i = length; i > 0; --i)
      if (buffer[i - 1] == '\n') return start + static_cast<off_t>(i);
    end = start;
  }
  return 0;
}

}  // namespace

bool EnsureWritableDirectory(const fs::path& path, std::string* error) {
  if (!EnsureDirectory(path, error)) return false;
  // Creating a name in a folder takes search permission (X_OK) as well as write permission.
  if (::access(path.c_str(), W_OK | X_OK) == 0) return true;
  SetError(error, "Cannot write in the folder", path, errno);
  return false;
}

bool AppendLinesToFile(const fs::path& path, std::string_view lines, std::string* error, size_t* tornBytes) {
  if (tornBytes) *tornBytes = 0;
  FileDescriptor file(::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666));
  if (!file.Valid()) {
    SetError(error, "Cannot open", path, errno);
    return false;
  }
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0) {
    SetError(error, "Cannot inspect", path, errno);
    return false;
  }
  off_t size = info.st_size;
  if (size > 0) {
    char last = '\n';
    if (::pread(file.Get(), &last, 1, size - 1) != 1) {
      SetError(error, "Cannot read", path, errno);
      return false;
    }
    if (last != '\n') {
      // Half a line cannot be read back; what follows it must not be glued on.
      const off_t whole = EndOfLastWholeLine(file.Get(), size);
      if (whole < 0 || ::ftruncate(file.Get(), whole) != 0) {
        SetError(error, "Cannot cut the torn last line of", path, errno);
        return false;
      }
      if (tornBytes) *tornBytes = static_cast<size_t>(size - whole);
      size = whole;
    }
  }
  // `size` no longer counts a torn tail cut above, so taking a failed write back does not bring
  // that tail back as zero bytes.
  auto takeBack = [&](std::string_view what, int err) {
    // Leaves the file as it was, so a retry does not add the same lines twice or after half of them.
    (void)!::ftruncate(file.Get(), size);
    SetError(error, what, path, err);
    return false;
  };
  if (!WriteAll(file.Get(), lines)) return takeBack("Cannot write", errno);
  if (int err = SyncFd(file.Get())) return takeBack("Cannot sync", err);
  if (file.Close() != 0) {
    SetError(error, "Cannot write", path, errno);
    return false;
  }
  return true;
}

bool RenameNoReplace(const fs::path& from, const fs::path& to, std::string* error) {
  // The kernel checks and renames in one step, so no other process can put a file at `to` in
  // between. EINVAL and ENOSYS lead to the link fallback; other errors, EEXIST among them, are
  // final.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
    if (errno != EINVAL && errno != ENOSYS) {
      SetError(error, "Cannot move '" + from.string() + "' to", to, errno);
      return false;
    }
    // File system without no-replace renames: a hard link fails on an existing name just the same.
    if (::link(from.c_str(), to.c_str()) != 0 || ::unlink(from.c_str()) != 0) {
      SetError(error, "Cannot move '" + from.string() + "' to", to, errno);
      return false;
    }
  }
  if (int err = SyncFolder(FolderOf(to))) {
    SetError(error, "Cannot sync the folder of", to, err);
    return false;
  }
  return true;
}

void RemoveLeftoverTempFiles(const fs::path& path) {
  const std::string prefix = TempPrefix(path);
  std::error_code ec;
  for (fs::directory_iterator it(FolderOf(path), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    // Name: prefix, writer pid, '-', counter.
    const std::string rest = name.substr(prefix.size());
    const size_t dash = rest.find('-');
    if (dash == std::string::npos || dash == 0) continue;
    long pid = std::strtol(rest.substr(0, dash).c_str(), nullptr, 10);
    if (pid <= 0) continue;
    // Signal 0 only asks whether the process exists. ESRCH alone proves it gone, while EPERM means
    // it runs under another user. This process's own pid is skipped because another thread may be
    // writing right now.
    if (pid != ::getpid() && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
      std::error_code removeError;
      fs::remove(it->path(), removeError);
    }
  }
}

}  // namespace burrow::platform
