// Writing a file through CFile on real filesystems: a full disk, a full
// inode table, a read-only mount, a killed writer and an owner that cannot
// be kept. The old file stays whole, the failure keeps the system's
// reason, and nothing of the write is left behind.
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>

#include "AfxFile.h"
#include "DocFixture.h"

namespace {

// A tmpfs of its own, mounted for the life of the object (needs root).
class SmallDisk {
 public:
  explicit SmallDisk(const std::string& options) {
    char tmpl[] = "/tmp/qvdisk-XXXXXX";
    if (!::mkdtemp(tmpl)) return;
    m_path = tmpl;
    m_mounted = ::mount("tmpfs", m_path.c_str(), "tmpfs", 0, options.c_str()) == 0;
    if (!m_mounted) m_why = std::strerror(errno);
  }
  ~SmallDisk() {
    if (m_mounted) ::umount2(m_path.c_str(), MNT_DETACH);
    if (!m_path.empty()) ::rmdir(m_path.c_str());
  }
  bool mounted() const { return m_mounted; }
  const std::string& why() const { return m_why; }
  std::string file(const std::string& name) const { return m_path + "/" + name; }
  bool makeReadOnly() const {
    return ::mount(nullptr, m_path.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }
  std::set<std::string> names() const {
    std::set<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(m_path)) out.insert(e.path().filename().string());
    return out;
  }

 private:
  std::string m_path;
  bool m_mounted = false;
  std::string m_why = "no folder for the mount";
};

// Writes files of `chunk` bytes (empty ones when 0) named fill0, fill1...
// until the system refuses one; returns the names made.
std::set<std::string> fillUp(const SmallDisk& disk, std::size_t chunk) {
  std::set<std::string> made;
  const std::string block(chunk ? chunk : 1, 'f');
  for (int i = 0; i < 100000; ++i) {
    const std::string name = "fill" + std::to_string(i);
    const int fd = ::open(disk.file(name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) break;
    made.insert(name);
    const bool full = chunk && ::write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size());
    ::close(fd);
    if (full) break;
  }
  return made;
}

struct Outcome {
  bool thrown = false;
  int cause = CFileException::none;
  LONG osError = 0;
  std::string message;
};

// Replaces `path` with `bytes` through CFile as a document save does.
Outcome save(const std::string& path, const std::string& bytes) {
  Outcome out;
  CFile file;
  CFileException error;
  auto note = [&](const CFileException& e) {
    out.thrown = true;
    out.cause = e.m_cause;
    out.osError = e.m_lOsError;
    CString text;
    e.GetErrorMessage(text);
    out.message = utf8(text);
  };
  if (!file.Open(pathOf(path), CFile::modeCreate | CFile::modeWrite, &error)) {
    note(error);
    return out;
  }
  try {
    for (std::size_t at = 0; at < bytes.size(); at += 4096)
      file.Write(bytes.data() + at, static_cast<UINT>(std::min<std::size_t>(4096, bytes.size() - at)));
    file.Close();
  } catch (CFileException* e) {
    note(*e);
    e->Delete();
    file.Abort();
  }
  return out;
}

// Each filesystem that refuses the write: the old file byte for byte, the
// cause and the error number the system gave, and no file of the write.
TEST(SaveFile, ARefusingFilesystemKeepsTheOldFileAndTheReason) {
  const std::string old(88, 'o');
  const struct {
    const char* what;
    std::string options;
    std::size_t fill;  // fill the disk with files of this size first (0: with empty files, until inodes run out)
    bool fills;
    bool readOnly;
    std::size_t newSize;
    int cause;
    LONG osError;
    const char* reason;  // the message after the name
  } cases[] = {
      {"8 KiB, more than fits", "size=8k", 0, false, false, 64 * 1024, CFileException::diskFull, ENOSPC, nullptr},
      {"12 KiB, more than fits", "size=12k", 0, false, false, 64 * 1024, CFileException::diskFull, ENOSPC, nullptr},
      {"16 KiB, full", "size=16k", 4096, true, false, 100, CFileException::diskFull, ENOSPC, nullptr},
      {"20 KiB, full", "size=20k", 4096, true, false, 1, CFileException::diskFull, ENOSPC, nullptr},
      {"no inode left", "size=1m,nr_inodes=8", 0, true, false, 100, CFileException::diskFull, ENOSPC, nullptr},
      {"read-only mount", "size=64k", 0, false, true, 100, CFileException::accessDenied, EROFS,
       " 파일에 접근할 권한이 없습니다."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SmallDisk disk(c.options);
    if (!disk.mounted()) {
      GTEST_SKIP() << "cannot mount a tmpfs here: " << disk.why();
    }
    const std::string path = disk.file("settings.txt");
    writeBytes(path, old);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    std::set<std::string> before = disk.names();
    if (c.fills) before.merge(fillUp(disk, c.fill));
    if (c.readOnly) {
      ASSERT_TRUE(disk.makeReadOnly());
    }

    const Outcome o = save(path, std::string(c.newSize, 'n'));
    EXPECT_TRUE(o.thrown);
    EXPECT_EQ(o.cause, c.cause);
    EXPECT_EQ(o.osError, c.osError) << std::strerror(static_cast<int>(o.osError));
    EXPECT_EQ(o.message, c.reason ? path + c.reason : "디스크 공간이 모자라 " + path + " 파일을 저장할 수 없습니다.");
    EXPECT_EQ(readBytes(path), old);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(disk.names(), before);
  }
}

// Where the disk has room after all, the same folder takes the new file.
TEST(SaveFile, ANearlyFullDiskTakesWhatFits) {
  SmallDisk disk("size=16k");
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << disk.why();
  const std::string path = disk.file("doc");
  writeBytes(path, std::string(5000, 'o'));  // two pages; two are left
  const Outcome o = save(path, std::string(8000, 'n'));
  EXPECT_FALSE(o.thrown) << o.message;
  EXPECT_EQ(readBytes(path), std::string(8000, 'n'));
  EXPECT_EQ(disk.names(), std::set<std::string>{"doc"});
}

// A writer killed before it finished leaves no file of its own, whatever
// the name.
TEST(SaveFile, AKilledWriterLeavesNothingBehind) {
  ScratchDir dir;
  const std::string names[] = {"plain.txt", "\xc7\xd1\xb1\xdb.txt", std::string(255, 'k')};
  for (const std::string& name : names) {
    SCOPED_TRACE(name.size());
    const std::string path = dir.file(name);
    writeBytes(path, "old");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      CFile file;
      if (!file.Open(pathOf(path), CFile::modeCreate | CFile::modeWrite)) ::_exit(2);
      file.Write("half", 4);
      ::_exit(0);  // no Close, no destructors: as if killed
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.insert(e.path().filename().string());
    EXPECT_EQ(names, std::set<std::string>{name});
    EXPECT_EQ(readBytes(path), "old");
    std::filesystem::remove(path);
  }
}

// A folder one may write to but not list (a drop box) takes new files and
// replacements all the same.
TEST(SaveFile, AFolderThatCannotBeListedStillTakesTheFile) {
  ScratchDir dir;
  const std::string box = dir.file("drop");
  ASSERT_EQ(::mkdir(box.c_str(), 0700), 0);
  ASSERT_EQ(::chmod(box.c_str(), 0333), 0);  // anyone may enter and write, no one list
  Outcome first, second;
  {
    Unprivileged guard(dir);
    first = save(box + "/new", "first");
    second = save(box + "/new", "second");
  }
  ASSERT_EQ(::chmod(box.c_str(), 0700), 0);
  EXPECT_FALSE(first.thrown) << first.message;
  EXPECT_FALSE(second.thrown) << second.message;
  EXPECT_EQ(readBytes(box + "/new"), "second");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(box), {}), 1);
}

// Replacing a file means a new file in its place: one whose owner cannot
// be kept is not taken over by whoever saves it.
TEST(SaveFile, AReplacementKeepsTheOwnerWhereTheSaverMay) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs a file of another user: run as root";
  ScratchDir dir;
  const std::string path = dir.file("theirs.txt");
  writeBytes(path, "root's");
  ASSERT_EQ(::chmod(path.c_str(), 06666), 0);  // anyone may write it, only root owns it
  Outcome o;
  {
    Unprivileged guard(dir);
    o = save(path, "nobody's");
  }
  // A user who cannot give the file back to its owner saves it as theirs,
  // with its mode but not its set-id bits, and leaves nothing else behind.
  EXPECT_FALSE(o.thrown) << o.message;
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_mode & 07777, 0666u);
  EXPECT_EQ(readBytes(path), "nobody's");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

  // Root keeps the owner and the group of anyone's file it saves.
  ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(path.c_str(), 04750), 0);
  o = save(path, "kept");
  EXPECT_FALSE(o.thrown) << o.message;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  EXPECT_EQ(st.st_mode & 07777, 04750u);
  EXPECT_EQ(readBytes(path), "kept");
}

}  // namespace
