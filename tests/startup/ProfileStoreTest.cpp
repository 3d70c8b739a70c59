// The per-user settings file: values survive from one run to the next; no
// file the program finds there (damaged, a folder, huge, a fifo,
// unreadable), no lock that is not one and no folder it cannot write stops
// it or floods stderr; a full disk never empties it, another copy holding
// the lock never costs a change, and the files of a killed copy go while
// the user's own stay.
#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QSettings>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <pwd.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

#include "ProcessUntil.h"
#include "ProfileLock.h"
#include "ProfileSaveFile.h"
#include "ProfileStore.h"
#include "TempHome.h"
#include "afxwin.h"

namespace {

// Standard error captured into a file of the temporary folder ($TMPDIR):
// GoogleTest's own capture always writes under /tmp, which the unprivileged
// runs below may not be allowed to write.
int g_savedStderr = -1;
std::string g_capturePath;
void captureStderr() {
  std::fflush(stderr);
  g_capturePath = QFile::encodeName(QDir::tempPath()).toStdString() + "/stderr-XXXXXX";
  const int fd = ::mkstemp(g_capturePath.data());
  ASSERT_GE(fd, 0) << "cannot capture standard error in " << g_capturePath;
  g_savedStderr = ::dup(2);
  ::dup2(fd, 2);
  ::close(fd);
}
std::string capturedStderr() {
  std::fflush(stderr);
  ::dup2(g_savedStderr, 2);
  ::close(g_savedStderr);
  g_savedStderr = -1;
  QFile f(QFile::decodeName(QByteArray::fromStdString(g_capturePath)));
  const std::string text = f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
  ::unlink(g_capturePath.c_str());
  return text;
}

const TCHAR* const kKey = u"로컬 응용 프로그램 마법사에서 생성된 응용 프로그램";

// One run of the program: an application object with the settings key.
class ProfileApp : public CWinApp {
 public:
  ProfileApp() : CWinApp(u"Quorvane") { SetRegistryKey(kKey); }
};

QString settingsFile(const TempHome& home) {
  return home.config() + QStringLiteral("/") + QString::fromUtf16(kKey) + QStringLiteral("/Quorvane.ini");
}

// Ends the test binary when a case blocks (a file read that never ends),
// so that the hang shows as a failure at once instead of a stuck run; the
// time it allows is scaled like every other deadline.
class Watchdog {
 public:
  explicit Watchdog(int seconds) : m_thread([this, seconds] {
    std::unique_lock lock(m_mutex);
    if (!m_cv.wait_for(lock, std::chrono::milliseconds(scaledMs(seconds * 1000)), [this] { return m_done; })) {
      // stdout: the test may be capturing stderr.
      std::fprintf(stdout, "FAILED: %s still running after %.1f s\n",
                   testing::UnitTest::GetInstance()->current_test_info()->name(), scaledMs(seconds * 1000) / 1000.0);
      std::fflush(stdout);
      std::_Exit(1);
    }
  }) {}
  ~Watchdog() {
    {
      std::lock_guard lock(m_mutex);
      m_done = true;
    }
    m_cv.notify_all();
    m_thread.join();
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_cv;
  bool m_done = false;
  std::thread m_thread;
};

std::string utf8(const CString& s) { return s.ToUtf8(); }

int lineCount(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

TEST(ProfileStore, ValuesSurviveFromOneRunToTheNext) {
  TempHome home;
  struct Case {
    const TCHAR* section;
    const TCHAR* entry;
    const TCHAR* value;
  } cases[] = {
      {u"Recent File List", u"File1", u"/home/user/그림/장면.qv"},
      {u"Recent File List", u"File2", u"/tmp/a=b;c, d #e"},
      {u"Recent File List", u"File3", u"  leading and trailing spaces  "},
      {u"Settings", u"Quoted", u"\"quoted\" \\ back\\slash @at"},
      {u"Settings", u"Lines", u"one\ntwo"},
      {u"설정", u"항목", u"값"},
      // A file name with bytes that are not UTF-8, as the class library
      // holds it: lone surrogates U+DC80..U+DCFF, one per byte.
      {u"Recent File List", u"File4", u"/tmp/\xDCC7\x0471\xDCDB-\xDCFF.txt"},
  };
  {
    ProfileApp run1;
    for (const Case& c : cases) ASSERT_TRUE(run1.WriteProfileString(c.section, c.entry, c.value)) << CString(c.entry).ToUtf8();
  }
  ProfileApp run2;
  for (const Case& c : cases)
    EXPECT_TRUE(run2.GetProfileString(c.section, c.entry) == CString(c.value))
        << CString(c.entry).ToUtf8() << ": " << run2.GetProfileString(c.section, c.entry).ToUtf8();
  EXPECT_EQ(run2.GetProfileString(u"Recent File List", u"File5", u"none").ToUtf8(), "none");
  // This process's QSettings keeps what it wrote; a copy of the file is read
  // as another process would read it.
  const QString copy = home.path() + QStringLiteral("/copy.ini");
  ASSERT_TRUE(QFile::copy(settingsFile(home), copy));
  const afx_detail::ProfileStore fresh(copy);
  for (const Case& c : cases)
    EXPECT_EQ(fresh.value(QString::fromUtf16(c.section), QString::fromUtf16(c.entry)), QString::fromUtf16(c.value))
        << CString(c.entry).ToUtf8();

  // The file is where the desktop's conventions put it, one INI group per section.
  ASSERT_TRUE(QFile::exists(settingsFile(home)));
  QSettings file(settingsFile(home), QSettings::IniFormat);
  EXPECT_EQ(file.value(QStringLiteral("Recent File List/File1")).toString(), QStringLiteral("/home/user/그림/장면.qv"));
  EXPECT_EQ(QString::fromUtf16(run2.m_pszProfileName), settingsFile(home));
}

TEST(ProfileStore, NumbersRemovalsAndDefaults) {
  TempHome home;
  {
    ProfileApp run1;
    ASSERT_TRUE(run1.WriteProfileInt(u"S", u"Count", -42));
    ASSERT_TRUE(run1.WriteProfileString(u"S", u"Text", u"12abc"));
    ASSERT_TRUE(run1.WriteProfileString(u"S", u"Gone", u"x"));
    ASSERT_TRUE(run1.WriteProfileString(u"S", u"Gone", nullptr));
    ASSERT_TRUE(run1.WriteProfileString(u"Other", u"A", u"1"));
    ASSERT_TRUE(run1.WriteProfileString(u"Other", nullptr, nullptr));
  }
  ProfileApp run2;
  EXPECT_EQ(static_cast<int>(run2.GetProfileInt(u"S", u"Count", 7)), -42);
  EXPECT_EQ(static_cast<int>(run2.GetProfileInt(u"S", u"Text", 7)), 7) << "not a number: the default";
  EXPECT_EQ(static_cast<int>(run2.GetProfileInt(u"S", u"Missing", 7)), 7);
  EXPECT_EQ(run2.GetProfileString(u"S", u"Gone", u"-").ToUtf8(), "-");
  EXPECT_EQ(run2.GetProfileString(u"Other", u"A", u"-").ToUtf8(), "-");
}

// What may lie where the settings file should be, and cannot be read as
// ours: it is left exactly as it is, and the run keeps its settings in memory.
struct BadFile {
  const char* name;
  std::function<void(const QString& path)> make;
};

void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

QByteArray readBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What a file is, as far as a write over it would change it.
std::string identity(const QString& path) {
  struct stat st {};
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return "missing";
  std::string id = std::to_string(st.st_ino) + " " + std::to_string(st.st_mode) + " " + std::to_string(st.st_size) +
                   " " + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
  if (S_ISREG(st.st_mode) && st.st_size < (1 << 20)) id += " " + readBytes(path).toHex().toStdString();
  return id;
}

// The names in a folder, sorted, one space between.
std::string listing(const QString& folder) {
  QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  names.sort();
  return names.join(QLatin1Char(' ')).toStdString();
}

QString lockOf(const QString& settings) { return settings + QStringLiteral(".write-lock"); }

// Where the tests run as root, whom no file mode keeps out: the current
// test runs again as the unprivileged user nobody, and its result is this
// test's. The caller returns at once.
void runAsAnUnprivilegedUser() {
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
  // The inner run makes its scratch folders in a folder of its own: the
  // system's temporary folder need not be writable by that user.
  QTemporaryDir scratch;
  ASSERT_TRUE(scratch.isValid());
  ASSERT_EQ(::chown(QFile::encodeName(scratch.path()).constData(), 65534, 65534), 0);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("TMPDIR"), scratch.path());
  env.insert(QStringLiteral("TEST_TMPDIR"), scratch.path());  // GoogleTest's captured streams
  QProcess inner;
  inner.setProcessEnvironment(env);
  inner.setProcessChannelMode(QProcess::MergedChannels);
  inner.start(QStringLiteral("setpriv"),
              {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
               QStringLiteral("--"), self,
               QStringLiteral("--gtest_filter=%1.%2").arg(QString::fromUtf8(info->test_suite_name()),
                                                          QString::fromUtf8(info->name()))});
  if (!inner.waitForStarted()) GTEST_SKIP() << "setpriv cannot run here: " << inner.errorString().toStdString();
  ASSERT_TRUE(inner.waitForFinished(120000));
  const std::string out = QString::fromUtf8(inner.readAll()).toStdString();
  if (out.find("setpriv: failed to execute") != std::string::npos)
    GTEST_SKIP() << "nobody cannot run the test program here: " << out;
  EXPECT_EQ(inner.exitStatus(), QProcess::NormalExit) << out;
  EXPECT_EQ(inner.exitCode(), 0) << out;
  // It ran, as that user, and passed.
  EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
  EXPECT_EQ(out.find("SKIPPED"), std::string::npos) << out;
}

// Another copy of the program in the middle of a write: a process that
// holds the settings lock until release(), then lets go of it as a copy
// does when done.
class OtherCopyHoldingTheLock {
 public:
  explicit OtherCopyHoldingTheLock(const QString& settings) {
    const QByteArray lock = QFile::encodeName(lockOf(settings));
    int ready[2], go[2];
    EXPECT_EQ(pipe2(ready, O_CLOEXEC), 0);
    EXPECT_EQ(pipe2(go, O_CLOEXEC), 0);
    m_pid = fork();
    if (m_pid == 0) {
      const int fd = ::open(lock.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
      char c = 'x';
      if (fd < 0 || flock(fd, LOCK_EX) != 0 || ::write(ready[1], &c, 1) != 1) std::_Exit(1);
      ::close(go[1]);
      while (::read(go[0], &c, 1) < 0 && errno == EINTR) {
      }
      ::unlink(lock.constData());
      std::_Exit(0);
    }
    ::close(ready[1]);
    ::close(go[0]);
    m_go = go[1];
    char c = 0;
    EXPECT_EQ(::read(ready[0], &c, 1), 1) << "the other copy never took the lock";
    ::close(ready[0]);
  }
  ~OtherCopyHoldingTheLock() { release(); }
  void release() {
    if (m_go < 0) return;
    ::close(m_go);
    m_go = -1;
    int status = 0;
    EXPECT_EQ(waitpid(m_pid, &status, 0), m_pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

 private:
  pid_t m_pid = -1;
  int m_go = -1;
};

// A small file system of its own (tmpfs) on a folder, for a full disk, a
// full inode table or a read-only mount; unmounted at the end.
class SmallFileSystem {
 public:
  SmallFileSystem(const QString& folder, const char* options) : m_folder(QFile::encodeName(folder)), m_options(options) {
    if (::mount("tmpfs", m_folder.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options) != 0)
      m_why = std::string("mounting a tmpfs needs root where mounts are allowed: ") + std::strerror(errno);
  }
  ~SmallFileSystem() {
    if (m_why.empty()) ::umount2(m_folder.constData(), MNT_DETACH);
  }
  const std::string& why() const { return m_why; }
  bool remount(bool readOnly) {
    return ::mount(nullptr, m_folder.constData(), nullptr, MS_REMOUNT | MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0),
                   m_options) == 0;
  }
  // Blocks and inodes still free.
  std::pair<long, long> room() const {
    struct statvfs st {};
    if (::statvfs(m_folder.constData(), &st) != 0) return {-1, -1};
    return {static_cast<long>(st.f_bavail), static_cast<long>(st.f_favail)};
  }

 private:
  QByteArray m_folder;
  const char* m_options;
  std::string m_why;
};

void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }

class ProfileStoreBadFile : public testing::TestWithParam<BadFile> {};

TEST_P(ProfileStoreBadFile, IsNeverWrittenOverAndTheRunKeepsItsValues) {
  TempHome home;
  const QString path = settingsFile(home);
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
  GetParam().make(path);
  const std::string before = identity(path);

  Watchdog watchdog(20);
  captureStderr();
  {
    ProfileApp run1;
    EXPECT_EQ(run1.GetProfileString(u"Recent File List", u"File1", u"default").ToUtf8(), "default");
    EXPECT_FALSE(run1.WriteProfileString(u"Recent File List", u"File1", u"/new"));
    run1.WriteProfileString(u"Recent File List", u"File2", u"/new2");
    run1.WriteProfileString(u"Other", nullptr, nullptr);
    // Kept for this run, though the file does not take it.
    EXPECT_EQ(run1.GetProfileString(u"Recent File List", u"File2").ToUtf8(), "/new2");
  }
  const std::string err = capturedStderr();
  EXPECT_EQ(lineCount(err), 1) << "said once:\n" << err;
  EXPECT_NE(err.find("leaves the file as it is"), std::string::npos) << err;
  EXPECT_EQ(identity(path), before) << "the file was changed";
  const QStringList left = QDir(QFileInfo(path).absolutePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  EXPECT_EQ(left.join(QLatin1Char(' ')).toStdString(), "Quorvane.ini");
}

INSTANTIATE_TEST_SUITE_P(
    Files, ProfileStoreBadFile,
    testing::Values(
        BadFile{"Damaged",
                [](const QString& p) {
                  static const char kDamage[] = "[Other]\nkept=1\n[Recent File List\nFile1=/old\n=\x01[[]]\n";
                  writeBytes(p, QByteArray(kDamage, sizeof kDamage - 1));
                }},
        BadFile{"NotUtf8",
                [](const QString& p) { writeBytes(p, "[Other]\nkept=1\nname=caf\xe9\n[Recent%20File%20List]\nFile1=/old\n"); }},
        BadFile{"Utf16",
                [](const QString& p) {
                  const QString text = QStringLiteral("[Other]\nkept=1\n[Recent%20File%20List]\nFile1=/old\n");
                  writeBytes(p, QByteArray("\xff\xfe", 2) +
                                    QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2));
                }},
        BadFile{"Folder", [](const QString& p) { ASSERT_TRUE(QDir().mkpath(p)); }},
        BadFile{"Huge",
                [](const QString& p) {
                  // Sparse: costs no disk, but reading it would take minutes.
                  QFile f(p);
                  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                  f.write("[Other]\nkept=1\n");
                  ASSERT_TRUE(f.resize(qint64(4) << 30));
                }},
        BadFile{"Fifo",
                [](const QString& p) { ASSERT_EQ(mkfifo(QFile::encodeName(p).constData(), 0600), 0); }}),
    [](const testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

TEST(ProfileStore, AnUnreadableFileIsLeftAsItIs) {
  if (geteuid() == 0) return runAsAnUnprivilegedUser();
  TempHome home;
  const QString path = settingsFile(home);
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
  writeBytes(path, "[Recent%20File%20List]\nFile1=/secret\n");
  ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0), 0);
  const std::string before = identity(path);
  captureStderr();
  {
    ProfileApp run;
    EXPECT_EQ(run.GetProfileString(u"Recent File List", u"File1", u"-").ToUtf8(), "-");
    EXPECT_FALSE(run.WriteProfileString(u"Recent File List", u"File1", u"/new"));
  }
  const std::string err = capturedStderr();
  EXPECT_EQ(lineCount(err), 1) << err;
  EXPECT_NE(err.find("Permission denied"), std::string::npos) << err;
  EXPECT_EQ(identity(path), before);
}

// A file another program or an older version wrote: every group and key
// this program does not change stays as it was, whatever this run and
// another copy running beside it write.
TEST(ProfileStore, OtherGroupsAndKeysSurviveEveryWrite) {
  TempHome home;
  const QString path = settingsFile(home);
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
  {
    QSettings seed(path, QSettings::IniFormat);
    seed.setValue(QStringLiteral("top"), 1);
    seed.setValue(QStringLiteral("Window/geometry"), QByteArray("\x01\x02\xff", 3));
    seed.setValue(QStringLiteral("Window/docks"), QStringList{QStringLiteral("a"), QStringLiteral("b")});
    seed.setValue(QStringLiteral("Window/Nested/deep"), QStringLiteral("x"));
    seed.setValue(QStringLiteral("Recent File List/Pinned"), QStringLiteral("/pinned"));
    seed.setValue(QStringLiteral("Recent File List/File1"), QStringLiteral("/old"));
    seed.setValue(QStringLiteral("Gone/a"), QStringLiteral("1"));
  }
  {
    ProfileApp run;
    EXPECT_EQ(run.GetProfileString(u"Recent File List", u"File1").ToUtf8(), "/old");
    // Another copy, started at the same time, writes after this one read.
    afx_detail::ProfileStore other(path);
    ASSERT_TRUE(other.setValue(QStringLiteral("Other Copy"), QStringLiteral("k"), QStringLiteral("v")));
    ASSERT_TRUE(run.WriteProfileString(u"Recent File List", u"File1", u"/new"));
    ASSERT_TRUE(run.WriteProfileString(u"Gone", nullptr, nullptr));
    ASSERT_TRUE(run.WriteProfileString(u"Mine", u"x", u"y"));
    ASSERT_TRUE(other.removeValue(QStringLiteral("Mine"), QStringLiteral("nothing here")));
  }
  QSettings after(path, QSettings::IniFormat);
  EXPECT_EQ(after.value(QStringLiteral("top")).toInt(), 1);
  EXPECT_EQ(after.value(QStringLiteral("Window/geometry")).toByteArray(), QByteArray("\x01\x02\xff", 3));
  EXPECT_EQ(after.value(QStringLiteral("Window/docks")).toStringList().join(QLatin1Char('|')), QStringLiteral("a|b"));
  EXPECT_EQ(after.value(QStringLiteral("Window/Nested/deep")).toString(), QStringLiteral("x"));
  EXPECT_EQ(after.value(QStringLiteral("Recent File List/Pinned")).toString(), QStringLiteral("/pinned"));
  EXPECT_EQ(after.value(QStringLiteral("Recent File List/File1")).toString(), QStringLiteral("/new"));
  EXPECT_EQ(after.value(QStringLiteral("Other Copy/k")).toString(), QStringLiteral("v"));
  EXPECT_EQ(after.value(QStringLiteral("Mine/x")).toString(), QStringLiteral("y"));
  EXPECT_FALSE(after.contains(QStringLiteral("Gone/a")));
}

TEST(ProfileStore, WritesGoThroughALinkAndKeepTheMode) {
  TempHome home;
  const QString path = settingsFile(home);
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
  ASSERT_TRUE(QDir().mkpath(home.path() + QStringLiteral("/dotfiles")));
  const QString target = home.path() + QStringLiteral("/dotfiles/quorvane.ini");
  writeBytes(target, "[Other]\nkept=1\n");
  ASSERT_EQ(chmod(QFile::encodeName(target).constData(), 0600), 0);
  ASSERT_TRUE(QFile::link(target, path));
  {
    ProfileApp run;
    ASSERT_TRUE(run.WriteProfileString(u"Recent File List", u"File1", u"/new"));
  }
  EXPECT_EQ(QFileInfo(path).symLinkTarget(), target);
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  QSettings after(target, QSettings::IniFormat);
  EXPECT_EQ(after.value(QStringLiteral("Recent File List/File1")).toString(), QStringLiteral("/new"));
  EXPECT_EQ(after.value(QStringLiteral("Other/kept")).toInt(), 1);
}

// Counts the times a file is put in place in a folder: created, or renamed
// over (as an atomic write replaces it).
class ReplacementCounter {
 public:
  ReplacementCounter(const QString& folder, std::string name)
      : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), m_name(std::move(name)) {
    EXPECT_GE(inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_CREATE | IN_MOVED_TO), 0);
  }
  ~ReplacementCounter() { ::close(m_fd); }
  // Replacements since the last call.
  int take() {
    int count = 0;
    alignas(inotify_event) char buffer[8192];
    for (ssize_t n; (n = ::read(m_fd, buffer, sizeof buffer)) > 0;)
      for (char* p = buffer; p < buffer + n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(p);
        if (e->len && m_name == e->name) ++count;
        p += sizeof(inotify_event) + e->len;
      }
    return count;
  }

 private:
  int m_fd;
  std::string m_name;
};

// The recent-file list of one copy, while another copy changes it too:
// each change is applied to the list as stored then, written once, and a
// change that changes nothing writes nothing.
TEST(ProfileStore, RecentFilesKeepAnotherCopysEntriesAndWriteOncePerChange) {
  TempHome home;
  const QString path = settingsFile(home);
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
  writeBytes(path, "[Recent%20File%20List]\nFile1=/old1\nFile2=/old2\n");
  ProfileApp run;
  run.LoadStdProfileSettings(4);
  ASSERT_EQ(run.m_pRecentFileList->GetCount(), 2);
  ReplacementCounter writes(QFileInfo(path).absolutePath(), "Quorvane.ini");
  {
    // The other copy opened /b and found /old2 gone.
    afx_detail::ProfileStore other(path);
    other.setValue(QStringLiteral("Recent File List"), QStringLiteral("File1"), QStringLiteral("/b"));
    other.setValue(QStringLiteral("Recent File List"), QStringLiteral("File2"), QStringLiteral("/old1"));
  }
  writes.take();

  auto stored = [&] {
    QSettings file(path, QSettings::IniFormat);
    file.beginGroup(QStringLiteral("Recent File List"));
    QStringList list;
    for (const QString& key : file.childKeys()) list << key + QLatin1Char('=') + file.value(key).toString();
    return list.join(QLatin1Char(' ')).toStdString();
  };
  run.AddToRecentFileList(u"/a");
  EXPECT_EQ(writes.take(), 1);
  EXPECT_EQ(stored(), "File1=/a File2=/b File3=/old1");
  EXPECT_EQ(utf8((*run.m_pRecentFileList)[1]), "/b") << "the menu shows the other copy's file too";

  run.SaveStdProfileSettings();  // as at exit, with nothing new
  run.WriteProfileString(u"Recent File List", u"File1", u"/a");
  EXPECT_EQ(writes.take(), 0);

  run.m_pRecentFileList->Remove(1);  // /b, which no longer opens
  run.m_pRecentFileList->WriteList();
  EXPECT_EQ(writes.take(), 1);
  EXPECT_EQ(stored(), "File1=/a File2=/old1");
}

// A copy killed while it saved: its save file was made, whole, and not yet
// renamed over the settings file. Done by the store's own save, in a
// process that ends where the rename would come.
void dieWhileSaving(const QString& settings, const QByteArray& contents) {
  const QByteArray lockPath = QFile::encodeName(lockOf(settings));
  const QByteArray target = QFile::encodeName(settings);
  const QByteArray folder = QFile::encodeName(QFileInfo(settings).absolutePath());
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    afx_detail::ProfileLock lock(lockPath, folder);
    if (lock.tryLock(true) != afx_detail::ProfileLock::Result::held) std::_Exit(2);
    QString why;
    afx_detail::replaceProfileFile(target, contents, 0, lock, [](const QString&) -> bool { std::_Exit(0); }, why);
    std::_Exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// The user's own files beside the settings, of every shape a temporary or
// lock file of some program takes (ours too, but for another lock), made
// before, at and after the time of the lock that copy left: the next start
// removes the one save file that copy made and its lock, and none of these.
class ProfileStoreKilledCopy : public testing::TestWithParam<int> {};

TEST_P(ProfileStoreKilledCopy, OnlyItsSaveFileAndItsLockAreRemoved) {
  TempHome home;
  const QString path = settingsFile(home);
  const QString folder = QFileInfo(path).absolutePath();
  ASSERT_TRUE(QDir().mkpath(folder));
  writeBytes(path, "[Recent%20File%20List]\nFile1=/kept\n");
  dieWhileSaving(path, "[Recent%20File%20List]\nFile1=/never-renamed\n");
  const std::string left = listing(folder);
  ASSERT_NE(left.find(".quorvane-save-"), std::string::npos) << left;
  ASSERT_NE(left.find("Quorvane.ini.write-lock"), std::string::npos) << left;

  struct stat lockStat {};
  ASSERT_EQ(::stat(QFile::encodeName(lockOf(path)).constData(), &lockStat), 0);
  const char* users[] = {".backup", ".abcdef", ".123456", ".Ab3dE9", ".x1Y2z3.Q9w8E7", ".lock", ".Ab3dE9.lock",
                         ".write-lock.old", ".quorvane-save-0123456789abcdef", ".quorvane-save-801-2a-0123abcd"};
  const time_t when = lockStat.st_mtim.tv_sec + GetParam();
  const struct timespec times[2] = {{when, 0}, {when, 0}};
  for (const char* suffix : users) {
    const QString user = path + QString::fromLatin1(suffix);
    writeBytes(user, "the user's own");
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(user).constData(), times, 0), 0);
  }
  ASSERT_TRUE(QFile::link(path, path + QStringLiteral(".Zz9Zz9")));  // a second name of the settings file
  writeBytes(folder + QStringLiteral("/notes.txt"), "the user's own");

  captureStderr();
  {
    ProfileApp run;
    EXPECT_EQ(run.GetProfileString(u"Recent File List", u"File1").ToUtf8(), "/kept");
  }
  EXPECT_EQ(capturedStderr(), "");
  EXPECT_EQ(listing(folder),
            "Quorvane.ini Quorvane.ini.123456 Quorvane.ini.Ab3dE9 Quorvane.ini.Ab3dE9.lock Quorvane.ini.Zz9Zz9 "
            "Quorvane.ini.abcdef Quorvane.ini.backup Quorvane.ini.lock Quorvane.ini.quorvane-save-0123456789abcdef "
            "Quorvane.ini.quorvane-save-801-2a-0123abcd Quorvane.ini.write-lock.old Quorvane.ini.x1Y2z3.Q9w8E7 notes.txt");
  for (const char* suffix : users)
    EXPECT_EQ(readBytes(path + QString::fromLatin1(suffix)), QByteArray("the user's own")) << suffix;
}

// An hour before the lock's time, at it, and a few seconds after.
INSTANTIATE_TEST_SUITE_P(Moments, ProfileStoreKilledCopy, testing::Values(-3600, 0, 5),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(info.param < 0 ? "Before" : info.param == 0 ? "At" : "After");
                         });

// QSettings takes a file of the size and modification time it read last as
// unchanged: every version written is stamped later than the one it
// replaced, even when that one carries a time ahead of the clock.
TEST(ProfileStore, EachVersionIsStampedLaterThanTheOneItReplaced) {
  TempHome home;
  const QString path = settingsFile(home);
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
  writeBytes(path, "[S]\nk=1\n");
  const QByteArray native = QFile::encodeName(path);
  struct timespec ahead[2] = {{0, UTIME_OMIT}, {::time(nullptr) + 60, 500000000}};
  ASSERT_EQ(::utimensat(AT_FDCWD, native.constData(), ahead, 0), 0);
  afx_detail::ProfileStore store(path);
  ASSERT_TRUE(store.setValue(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("2")));
  struct stat st {};
  ASSERT_EQ(::stat(native.constData(), &st), 0);
  const long long ms = static_cast<long long>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
  EXPECT_GT(ms, static_cast<long long>(ahead[1].tv_sec) * 1000 + 500);
}

// Config folders nobody can write: a file in the way, a read-only file system.
class ProfileStoreUnwritable : public testing::TestWithParam<const char*> {};

TEST_P(ProfileStoreUnwritable, KeepsValuesForTheRunAndReportsOnce) {
  TempHome home;
  QString config = QString::fromUtf8(GetParam());
  if (config == QStringLiteral("file")) {
    config = home.path() + QStringLiteral("/config-is-a-file");
    writeBytes(config, "x");
  }
  setenv("XDG_CONFIG_HOME", QFile::encodeName(config).constData(), 1);
  captureStderr();
  {
    ProfileApp run;
    EXPECT_FALSE(run.WriteProfileString(u"S", u"A", u"1"));
    EXPECT_FALSE(run.WriteProfileString(u"S", u"B", u"2"));
    EXPECT_FALSE(run.WriteProfileInt(u"S", u"C", 3));
    EXPECT_EQ(run.GetProfileString(u"S", u"B").ToUtf8(), "2");
    EXPECT_EQ(static_cast<int>(run.GetProfileInt(u"S", u"C", 0)), 3);
  }
  const std::string err = capturedStderr();
  EXPECT_EQ(lineCount(err), 1) << err;
  EXPECT_NE(err.find("cannot"), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(Folders, ProfileStoreUnwritable, testing::Values("file", "/proc/self/no-such-folder"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.index == 0 ? "ConfigIsAFile" : "ReadOnlyFileSystem");
                         });

TEST(ProfileStore, WithoutXdgConfigHomeOrHomeTheAccountsHomeIsUsed) {
  TempHome home;
  unsetenv("XDG_CONFIG_HOME");
  setenv("HOME", "relative/home", 1);  // not absolute: not a place to write to
  QString why;
  const QString path = afx_detail::ProfileStore::defaultPath(QStringLiteral("Key"), QStringLiteral("App"), &why);
  const passwd* pw = getpwuid(getuid());
  ASSERT_NE(pw, nullptr);
  EXPECT_EQ(path, QFile::decodeName(pw->pw_dir) + QStringLiteral("/.config/Key/App.ini"));

  setenv("HOME", QFile::encodeName(home.path()).constData(), 1);
  EXPECT_EQ(afx_detail::ProfileStore::defaultPath(QStringLiteral("Key"), QStringLiteral("App"), &why),
            home.path() + QStringLiteral("/.config/Key/App.ini"));
  setenv("XDG_CONFIG_HOME", "also/relative", 1);  // ignored, as the XDG rules say
  EXPECT_EQ(afx_detail::ProfileStore::defaultPath(QString(), QStringLiteral("App"), &why),
            home.path() + QStringLiteral("/.config/App.ini"));
}

// Two copies of the program writing at once: each keeps every key of the
// other, and a reader sees a whole file at every moment.
TEST(ProfileStore, ConcurrentWritersKeepEachOthersKeysAndNeverLeaveAPartialFile) {
  TempHome home;
  const QString path = home.config() + QStringLiteral("/K/App.ini");
  constexpr int kKeys = 10;
  constexpr int kRounds = 10;
  std::atomic<int> running{2};
  auto writer = [&](QString tag) {
    afx_detail::ProfileStore store(path);
    for (int i = 0; i < kRounds; ++i)
      for (int k = 0; k < kKeys; ++k) store.setValue(QStringLiteral("S"), tag + QString::number(k), QString::number(i));
    --running;
  };
  std::thread a(writer, QStringLiteral("a"));
  std::thread b(writer, QStringLiteral("b"));
  int checked = 0;
  QString firstBad;
  while (running > 0) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) continue;  // not written yet
    const QByteArray bytes = f.readAll();
    // Whole: the group, then only lines "aN=R" or "bN=R".
    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    bool whole = bytes.endsWith('\n') && lines.size() > 2 && lines[0] == QStringLiteral("[S]");
    for (int i = 1; whole && i < lines.size() - 1; ++i)
      whole = QRegularExpression(QStringLiteral("^[ab]\\d=\\d$")).match(lines[i]).hasMatch();
    ++checked;
    if (!whole && firstBad.isEmpty()) firstBad = bytes.isEmpty() ? QStringLiteral("(empty)") : QString::fromUtf8(bytes);
  }
  a.join();
  b.join();
  EXPECT_GT(checked, 10);
  EXPECT_TRUE(firstBad.isEmpty()) << firstBad.toStdString();
  QSettings after(path, QSettings::IniFormat);
  for (const char* tag : {"a", "b"})
    for (int k = 0; k < kKeys; ++k)
      EXPECT_EQ(after.value(QStringLiteral("S/%1%2").arg(QLatin1String(tag)).arg(k)).toString(), QString::number(kRounds - 1))
          << tag << k;
  // No temporary or lock files are left behind.
  const QStringList left = QDir(home.config() + QStringLiteral("/K")).entryList(QDir::Files | QDir::Hidden);
  EXPECT_EQ(left.join(QLatin1Char(' ')).toStdString(), "App.ini");
}

// A change made while another copy holds the lock for as long as it likes
// is kept, never dropped: written by a retry once the lock is free, by the
// next change, or at the end of the run, which says so when it cannot.
TEST(ProfileStore, AChangeWhileAnotherCopyHoldsTheLockIsKeptAndWrittenLater) {
  TempHome home;
  const QString path = home.config() + QStringLiteral("/K/App.ini");
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
  writeBytes(path, "[S]\nold=1\n");
  Watchdog watchdog(60);
  afx_detail::ProfileStore store(path);
  captureStderr();
  {
    OtherCopyHoldingTheLock other(path);
    EXPECT_FALSE(store.setValue(QStringLiteral("S"), QStringLiteral("a"), QStringLiteral("1")));
    EXPECT_FALSE(store.removeValue(QStringLiteral("S"), QStringLiteral("old")));
    EXPECT_EQ(store.value(QStringLiteral("S"), QStringLiteral("a")), QStringLiteral("1"));
    EXPECT_FALSE(store.value(QStringLiteral("S"), QStringLiteral("old")));
    EXPECT_EQ(store.pendingChanges(), 2u);
    EXPECT_EQ(readBytes(path), QByteArray("[S]\nold=1\n"));
    // What the other copy writes meanwhile stays under ours.
    writeBytes(path + QStringLiteral(".theirs"), "[S]\nold=1\ntheirs=2\n");
    ASSERT_EQ(::rename(QFile::encodeName(path + QStringLiteral(".theirs")).constData(), QFile::encodeName(path).constData()), 0);
  }
  EXPECT_TRUE(processUntil([&] { return store.pendingChanges() == 0; }, 20000)) << "the retry never wrote";
  EXPECT_EQ(readBytes(path), QByteArray("[S]\ntheirs=2\na=1\n"));

  // Without an event loop to retry, the next change writes the one kept.
  {
    OtherCopyHoldingTheLock other(path);
    EXPECT_FALSE(store.setValue(QStringLiteral("S"), QStringLiteral("b"), QStringLiteral("2")));
  }
  EXPECT_TRUE(store.setValue(QStringLiteral("S"), QStringLiteral("c"), QStringLiteral("3")));
  EXPECT_EQ(readBytes(path), QByteArray("[S]\ntheirs=2\na=1\nb=2\nc=3\n"));
  EXPECT_EQ(capturedStderr(), "") << "waiting for another copy is no failure";

  // The end of the run waits for the lock, then says what was not saved.
  captureStderr();
  {
    OtherCopyHoldingTheLock other(path);
    EXPECT_FALSE(store.setValue(QStringLiteral("S"), QStringLiteral("d"), QStringLiteral("4")));
    EXPECT_FALSE(store.finish(50));
  }
  const std::string err = capturedStderr();
  EXPECT_EQ(lineCount(err), 1) << err;
  EXPECT_NE(err.find("1 settings change(s) could not be saved to " + path.toStdString() +
                     ": another copy of the program kept " + lockOf(path).toStdString() + " locked"),
            std::string::npos)
      << err;
  EXPECT_EQ(readBytes(path), QByteArray("[S]\ntheirs=2\na=1\nb=2\nc=3\n"));
}

// A disk that cannot take the new contents, whatever step it fails at:
// the old file stays byte for byte, one line says why, nothing of ours is
// left beside it, and the changes are written once there is room again.
struct FullDisk {
  const char* name;
  const char* options;
  int freeBlocks;  // blocks left after filling it (-1: not filled)
  int freeInodes;  // inodes left after filling them (-1: not filled)
  bool readOnly;
  int bigValueBytes;  // a value this long in the file, so that it takes two blocks
  const char* reason;
};

void PrintTo(const FullDisk& c, std::ostream* os) { *os << c.name; }

class ProfileStoreFullDisk : public testing::TestWithParam<FullDisk> {};

TEST_P(ProfileStoreFullDisk, LeavesTheFileWholeAndWritesOnceThereIsRoom) {
  const FullDisk& c = GetParam();
  TempHome home;
  const QString path = settingsFile(home);
  const QString folder = QFileInfo(path).absolutePath();
  ASSERT_TRUE(QDir().mkpath(folder));
  SmallFileSystem fs(folder, c.options);
  if (!fs.why().empty()) GTEST_SKIP() << fs.why();
  Watchdog watchdog(60);
  {
    // The settings as the last run left them.
    afx_detail::ProfileStore last(path);
    ASSERT_TRUE(last.setValue(QStringLiteral("Recent File List"), QStringLiteral("File1"), QStringLiteral("/old/file")));
    if (c.bigValueBytes) {
      ASSERT_TRUE(last.setValue(QStringLiteral("Big"), QStringLiteral("v"), QString(c.bigValueBytes, QLatin1Char('x'))));
    }
  }
  const QByteArray before = readBytes(path);
  ASSERT_FALSE(before.isEmpty());

  std::vector<QByteArray> fillers;
  if (c.freeBlocks >= 0) {
    const QByteArray filler = QFile::encodeName(folder + QStringLiteral("/filler"));
    const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    static const char block[4096] = {};
    while (::write(fd, block, sizeof block) > 0) {
    }
    const off_t full = ::lseek(fd, 0, SEEK_END);
    ASSERT_EQ(::ftruncate(fd, full - static_cast<off_t>(c.freeBlocks) * 4096), 0);
    ::close(fd);
    fillers.push_back(filler);
    ASSERT_EQ(fs.room().first, c.freeBlocks);
  }
  if (c.freeInodes >= 0) {
    for (int i = 0;; ++i) {
      const QByteArray name = QFile::encodeName(folder + QStringLiteral("/inode%1").arg(i));
      const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
      if (fd < 0) break;
      ::close(fd);
      fillers.push_back(name);
    }
    for (int i = 0; i < c.freeInodes; ++i) {
      ::unlink(fillers.back().constData());
      fillers.pop_back();
    }
    ASSERT_EQ(fs.room().second, c.freeInodes);
  }
  if (c.readOnly) {
    ASSERT_TRUE(fs.remount(true));
  }
  auto ours = [&] {
    QStringList names = QString::fromStdString(listing(folder)).split(QLatin1Char(' '));
    names.removeIf([](const QString& n) { return n == QStringLiteral("filler") || n.startsWith(QStringLiteral("inode")); });
    return names.join(QLatin1Char(' ')).toStdString();
  };

  captureStderr();
  {
    afx_detail::ProfileStore run(path);
    EXPECT_FALSE(run.setValue(QStringLiteral("Recent File List"), QStringLiteral("File1"), QStringLiteral("/new/file")));
    EXPECT_FALSE(run.setValue(QStringLiteral("Recent File List"), QStringLiteral("File2"), QStringLiteral("/old/file")));
    EXPECT_EQ(readBytes(path), before) << "the settings file changed";
    EXPECT_EQ(ours(), "Quorvane.ini");
    // Room again: the changes kept go with the next one.
    for (const QByteArray& f : fillers) ::unlink(f.constData());
    if (c.readOnly) {
      ASSERT_TRUE(fs.remount(false));
    }
    EXPECT_TRUE(run.setValue(QStringLiteral("Other"), QStringLiteral("k"), QStringLiteral("v")));
  }
  const std::string err = capturedStderr();
  EXPECT_EQ(lineCount(err), 1) << err;
  EXPECT_NE(err.find(c.reason), std::string::npos) << err;
  EXPECT_NE(err.find("the file is left as it was"), std::string::npos) << err;
  QSettings after(path, QSettings::IniFormat);
  EXPECT_EQ(after.value(QStringLiteral("Recent File List/File1")).toString(), QStringLiteral("/new/file"));
  EXPECT_EQ(after.value(QStringLiteral("Recent File List/File2")).toString(), QStringLiteral("/old/file"));
  EXPECT_EQ(after.value(QStringLiteral("Other/k")).toString(), QStringLiteral("v"));
  EXPECT_EQ(ours(), "Quorvane.ini");
}

// No block left fails the save file's first write; one block left for a
// file of two fails it half-way. No inode left fails the lock; one left
// fails the save file.
INSTANTIATE_TEST_SUITE_P(
    FileSystems, ProfileStoreFullDisk,
    testing::Values(FullDisk{"Tmpfs8KiBFull", "size=8k", 0, -1, false, 0, "No space left on device"},
                    FullDisk{"Tmpfs12KiBFull", "size=12k", 0, -1, false, 0, "No space left on device"},
                    FullDisk{"Tmpfs16KiBFull", "size=16k", 0, -1, false, 0, "No space left on device"},
                    FullDisk{"Tmpfs16KiBRoomForHalfTheFile", "size=16k", 1, -1, false, 6000, "No space left on device"},
                    FullDisk{"Tmpfs20KiBFull", "size=20k", 0, -1, false, 0, "No space left on device"},
                    FullDisk{"Tmpfs20KiBRoomForHalfTheFile", "size=20k", 1, -1, false, 6000, "No space left on device"},
                    FullDisk{"NoInodeLeft", "size=64k,nr_inodes=16", -1, 0, false, 0, "No space left on device"},
                    FullDisk{"OneInodeLeft", "size=64k,nr_inodes=16", -1, 1, false, 0, "No space left on device"},
                    FullDisk{"ReadOnlyMount", "size=64k", -1, -1, true, 0, "Read-only file system"}),
    [](const testing::TestParamInfo<FullDisk>& info) { return std::string(info.param.name); });

// What may stand where the lock should be. What is not a lock of ours is
// left as it is and said once, at the start, and the run keeps its
// settings in memory; the window never waits on it. A lock of ours that a
// copy left (empty, or of an earlier version) is taken and removed.
struct BadLock {
  const char* name;
  std::function<void(const QString& lock, const QString& settings)> make;
  const char* said;  // nullptr: usable
};

void PrintTo(const BadLock& c, std::ostream* os) { *os << c.name; }

class ProfileStoreBadLock : public testing::TestWithParam<BadLock> {};

TEST_P(ProfileStoreBadLock, IsLeftAsItIsAndSaidOnce) {
  const BadLock& c = GetParam();
  if (std::string(c.name) == "Unreadable" && geteuid() == 0) return runAsAnUnprivilegedUser();
  TempHome home;
  const QString path = settingsFile(home);
  const QString folder = QFileInfo(path).absolutePath();
  ASSERT_TRUE(QDir().mkpath(folder));
  writeBytes(path, "[Recent%20File%20List]\nFile1=/old\n");
  writeBytes(path + QStringLiteral(".backup"), "the user's own");
  c.make(lockOf(path), path);
  const std::string lockBefore = identity(lockOf(path)), fileBefore = identity(path);

  Watchdog watchdog(20);
  captureStderr();
  {
    ProfileApp run;
    EXPECT_EQ(run.GetProfileString(u"Recent File List", u"File1").ToUtf8(), "/old");
    EXPECT_EQ(run.WriteProfileString(u"Recent File List", u"File1", u"/new") != FALSE, c.said == nullptr);
    run.WriteProfileString(u"Recent File List", u"File2", u"/new2");
    EXPECT_EQ(run.GetProfileString(u"Recent File List", u"File2").ToUtf8(), "/new2");
  }
  const std::string err = capturedStderr();
  EXPECT_EQ(readBytes(path + QStringLiteral(".backup")), QByteArray("the user's own"));
  if (!c.said) {
    EXPECT_EQ(err, "");
    EXPECT_EQ(listing(folder), "Quorvane.ini Quorvane.ini.backup");
    QSettings after(path, QSettings::IniFormat);
    EXPECT_EQ(after.value(QStringLiteral("Recent File List/File2")).toString(), QStringLiteral("/new2"));
    return;
  }
  EXPECT_EQ(lineCount(err), 1) << err;
  EXPECT_NE(err.find(lockOf(path).toStdString() + " cannot be used (" + c.said + ")"), std::string::npos) << err;
  EXPECT_NE(err.find("leaves the file as it is"), std::string::npos) << err;
  EXPECT_EQ(identity(lockOf(path)), lockBefore);
  EXPECT_EQ(identity(path), fileBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Locks, ProfileStoreBadLock,
    testing::Values(
        BadLock{"Folder", [](const QString& lock, const QString&) { ASSERT_TRUE(QDir().mkpath(lock)); }, "it is a folder"},
        BadLock{"Garbage", [](const QString& lock, const QString&) { writeBytes(lock, "\x01\x02 not a lock\n"); },
                "it holds something other than this program's lock"},
        BadLock{"SymbolicLink",
                [](const QString& lock, const QString& settings) { ASSERT_TRUE(QFile::link(settings, lock)); },
                "it is a symbolic link"},
        BadLock{"Fifo",
                [](const QString& lock, const QString&) { ASSERT_EQ(mkfifo(QFile::encodeName(lock).constData(), 0600), 0); },
                "it is not a regular file"},
        BadLock{"Unreadable",
                [](const QString& lock, const QString&) {
                  writeBytes(lock, "");
                  ASSERT_EQ(chmod(QFile::encodeName(lock).constData(), 0), 0);
                },
                "Permission denied"},
        BadLock{"Empty", [](const QString& lock, const QString&) { writeBytes(lock, ""); }, nullptr},
        BadLock{"OfAnEarlierVersion",
                [](const QString& lock, const QString&) { writeBytes(lock, "2147483646\nquorvane\nhost\n"); }, nullptr}),
    [](const testing::TestParamInfo<BadLock>& info) { return std::string(info.param.name); });

// A hand-edited settings file: the program's writes change its own keys
// and nothing else, comments and lines it does not read included.
TEST(ProfileStore, CommentsAndLinesItDoesNotReadSurviveItsWrites) {
  TempHome home;
  const QString path = settingsFile(home);
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
  writeBytes(path,
             "; Quorvane's settings, with my notes\n"
             "[Recent File List]\n"
             "; the big one\n"
             "File1=/big ; keep it first\n"
             "\n"
             "[Mine]\n"
             "note = keep me\n"
             "just a line\n");
  {
    ProfileApp run;
    run.LoadStdProfileSettings(4);
    run.AddToRecentFileList(u"/new");
  }
  EXPECT_EQ(readBytes(path).toStdString(),
            "; Quorvane's settings, with my notes\n"
            "[Recent File List]\n"
            "; the big one\n"
            "File1=/new ; keep it first\n"
            "File2=/big\n"
            "\n"
            "[Mine]\n"
            "note = keep me\n"
            "just a line\n");
}

}  // namespace
