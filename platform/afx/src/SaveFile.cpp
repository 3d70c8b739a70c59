#include "SaveFile.h"

#include <cerrno>
#include <climits>
#include <random>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace afx_detail {
namespace {

std::string parentOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a name leads to through symbolic links; the name itself when it
// is no link (or names nothing yet).
std::string followLinks(std::string path) {
  for (int depth = 0; depth < 40; ++depth) {
    char target[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), target, sizeof target);
    if (n <= 0 || n == static_cast<ssize_t>(sizeof target)) break;
    const std::string to(target, static_cast<std::size_t>(n));
    path = to[0] == '/' ? to : parentOf(path) + "/" + to;
  }
  return path;
}

// ".name.XXXXXX", with as much of the name as the folder's limit leaves
// room for, cut where no UTF-8 character is split.
std::string temporaryName(const std::string& name, long nameMax) {
  static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 random{std::random_device{}()};
  constexpr std::size_t kSuffix = 7;  // ".XXXXXX"
  const std::size_t room = nameMax > static_cast<long>(kSuffix + 1) ? static_cast<std::size_t>(nameMax) - kSuffix - 1 : 0;
  std::size_t keep = std::min(name.size(), room);
  // Back to the start of a character: at most three continuation bytes.
  for (int back = 0; back < 3 && keep > 0 && keep < name.size() &&
                     (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80;
       ++back)
    --keep;
  std::string out = "." + name.substr(0, keep) + ".";
  for (std::size_t i = 1; i < kSuffix; ++i) out += kChars[random() % (sizeof kChars - 1)];
  return out;
}

int closeChecked(int& fd) {
  if (fd < 0) return 0;
  const int rc = ::close(fd);
  fd = -1;
  // The descriptor is gone either way; EINTR means the data went on.
  return rc == 0 || errno == EINTR ? 0 : errno;
}

}  // namespace

SaveFile::~SaveFile() {
  cancel();
  if (m_folder >= 0) ::close(m_folder);
}

int SaveFile::open(const std::string& target) {
  cancel();
  if (m_folder >= 0) ::close(m_folder);
  m_folder = -1;
  m_size = 0;
  const std::string final = followLinks(target);
  m_name = baseOf(final);
  const std::string folder = parentOf(final);
  // Read access lets the folder be synced after the rename; a folder that
  // may be written but not listed still takes the file.
  m_folder = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  m_folderSyncs = m_folder >= 0;
  if (m_folder < 0 && errno == EACCES) m_folder = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (m_folder < 0) return errno;
  const long nameMax = ::fpathconf(m_folder, _PC_NAME_MAX);
  m_nameMax = nameMax > 0 ? nameMax : NAME_MAX;

  struct stat old {};
  bool replaces = ::fstatat(m_folder, m_name.c_str(), &old, 0) == 0;
  if (!replaces && errno != ENOENT) return errno;
  // A new file gets the usual mode (the umask applies); a replacement stays
  // private until it has the old file's owner and mode.
  const mode_t mode = replaces ? 0600 : 0666;
  m_fd = ::openat(m_folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  if (m_fd < 0) {
    // Filesystems without unnamed files: a named one, never over another.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errno;
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
      const std::string temp = temporaryName(m_name, m_nameMax);
      m_fd = ::openat(m_folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
      if (m_fd >= 0) m_temp = temp;
      else if (errno != EEXIST) return errno;
    }
    if (m_fd < 0) return EEXIST;
  }
  if (replaces) {
    struct stat mine {};
    if (::fstat(m_fd, &mine) != 0) return errno;
    // The owner first: changing it clears the set-user and set-group bits
    // that the mode then puts back. A user who may write another user's file
    // but not give a file away saves it as their own, as a replacing save
    // always has; the set-id bits are not carried over to the new owner.
    mode_t keep = old.st_mode & 07777;
    if (mine.st_uid != old.st_uid || mine.st_gid != old.st_gid) {
      if (::fchown(m_fd, old.st_uid, old.st_gid) != 0) {
        if (errno != EPERM) return errno;
        keep &= ~mode_t(S_ISUID | S_ISGID);
      }
    }
    if (::fchmod(m_fd, keep) != 0) return errno;
  }
  return 0;
}

int SaveFile::write(const char* data, std::size_t count) {
  if (m_fd < 0) return EBADF;
  while (count > 0) {
    const ssize_t n = ::write(m_fd, data, count);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    data += n;
    count -= static_cast<std::size_t>(n);
    m_size += static_cast<unsigned long long>(n);
  }
  return 0;
}

int SaveFile::nameIt() {
  if (!m_temp.empty()) return 0;
  const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temp = temporaryName(m_name, m_nameMax);
    int rc = ::linkat(AT_FDCWD, self.c_str(), m_folder, temp.c_str(), AT_SYMLINK_FOLLOW);
    // Without /proc, the descriptor itself (which needs privilege).
    if (rc != 0 && errno == ENOENT && ::access("/proc/self/fd", F_OK) != 0)
      rc = ::linkat(m_fd, "", m_folder, temp.c_str(), AT_EMPTY_PATH);
    if (rc == 0) {
      m_temp = temp;
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

int SaveFile::commit() {
  if (m_fd < 0) return EBADF;
  int error = ::fsync(m_fd) == 0 ? 0 : errno;
  if (!error) error = nameIt();
  if (const int closed = closeChecked(m_fd); !error) error = closed;
  if (!error && ::renameat(m_folder, m_temp.c_str(), m_folder, m_name.c_str()) != 0) error = errno;
  if (error) {
    cancel();
    return error;
  }
  m_temp.clear();
  // The rename is only lasting once the folder is on disk too. Filesystems
  // that cannot sync a folder say EINVAL; there is nothing more to do.
  if (m_folderSyncs && ::fsync(m_folder) != 0 && errno != EINVAL) return errno;
  return 0;
}

void SaveFile::cancel() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  if (!m_temp.empty() && m_folder >= 0) ::unlinkat(m_folder, m_temp.c_str(), 0);
  m_temp.clear();
}

}  // namespace afx_detail
