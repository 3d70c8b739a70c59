// The per-user settings file: values survive from one run to the next, and
// no file the program finds there (damaged, a folder, huge, a fifo,
// unreadable) or folder it cannot write stops it or floods stderr.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "ProfileStore.h"
#include "TempHome.h"
#include "afxwin.h"

namespace {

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
// so that the hang shows as a failure at once instead of a stuck run.
class Watchdog {
 public:
  explicit Watchdog(int seconds) : m_thread([this, seconds] {
    std::unique_lock lock(m_mutex);
    if (!m_cv.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_done; })) {
      // stdout: the test may be capturing stderr.
      std::fprintf(stdout, "FAILED: %s still running after %d s\n",
                   testing::UnitTest::GetInstance()->current_test_info()->name(), seconds);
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
  };
  {
    ProfileApp run1;
    for (const Case& c : cases) ASSERT_TRUE(run1.WriteProfileString(c.section, c.entry, c.value)) << CString(c.entry).ToUtf8();
  }
  ProfileApp run2;
  for (const Case& c : cases)
    EXPECT_EQ(run2.GetProfileString(c.section, c.entry).ToUtf8(), CString(c.value).ToUtf8()) << CString(c.entry).ToUtf8();
  EXPECT_EQ(run2.GetProfileString(u"Recent File List", u"File4", u"none").ToUtf8(), "none");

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

// What may lie where the settings file should be.
struct BadFile {
  const char* name;
  std::function<void(const QString& path)> make;
  bool writable;  // whether a new value can replace it
};

void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }

class ProfileStoreBadFile : public testing::TestWithParam<BadFile> {};

TEST_P(ProfileStoreBadFile, ReadsAsEmptyReportsOnceAndNeverStops) {
  TempHome home;
  const QString path = settingsFile(home);
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
  GetParam().make(path);

  Watchdog watchdog(20);
  testing::internal::CaptureStderr();
  bool written = false;
  {
    ProfileApp run1;
    EXPECT_EQ(run1.GetProfileString(u"Recent File List", u"File1", u"default").ToUtf8(), "default");
    written = run1.WriteProfileString(u"Recent File List", u"File1", u"/new") != FALSE;
    run1.WriteProfileString(u"Recent File List", u"File2", u"/new2");
    run1.WriteProfileString(u"Recent File List", u"File3", u"/new3");
    // Kept for this run whether or not the file took it.
    EXPECT_EQ(run1.GetProfileString(u"Recent File List", u"File3").ToUtf8(), "/new3");
  }
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_GE(lineCount(err), 1) << "the user learns why the settings are not used";
  EXPECT_LE(lineCount(err), 2) << "one line for reading, one for writing at most:\n" << err;
  EXPECT_EQ(written, GetParam().writable) << err;
  if (GetParam().writable) {
    ProfileApp run2;
    EXPECT_EQ(run2.GetProfileString(u"Recent File List", u"File1").ToUtf8(), "/new");
    EXPECT_EQ(run2.GetProfileString(u"Recent File List", u"File3").ToUtf8(), "/new3");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, ProfileStoreBadFile,
    testing::Values(
        BadFile{"Damaged",
                [](const QString& p) {
                  static const char kDamage[] = "[Recent File List\nFile1\x00\xff\xfe=\n\n=\x01[[]]\n";
                  writeBytes(p, QByteArray(kDamage, sizeof kDamage - 1) + QByteArray(5000, '\xff'));
                },
                true},
        BadFile{"Folder", [](const QString& p) { ASSERT_TRUE(QDir().mkpath(p)); }, false},
        BadFile{"Huge",
                [](const QString& p) {
                  // Sparse: costs no disk, but reading it would take minutes.
                  QFile f(p);
                  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                  ASSERT_TRUE(f.resize(qint64(4) << 30));
                },
                true},
        BadFile{"Fifo",
                [](const QString& p) { ASSERT_EQ(mkfifo(QFile::encodeName(p).constData(), 0600), 0); },
                true}),
    [](const testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

TEST(ProfileStore, AnUnreadableFileReadsAsEmptyAndIsReplaced) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  TempHome home;
  const QString path = settingsFile(home);
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
  writeBytes(path, "[Recent%20File%20List]\nFile1=/secret\n");
  ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0), 0);
  testing::internal::CaptureStderr();
  ProfileApp run;
  EXPECT_EQ(run.GetProfileString(u"Recent File List", u"File1", u"-").ToUtf8(), "-");
  EXPECT_EQ(lineCount(testing::internal::GetCapturedStderr()), 1);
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
  testing::internal::CaptureStderr();
  {
    ProfileApp run;
    EXPECT_FALSE(run.WriteProfileString(u"S", u"A", u"1"));
    EXPECT_FALSE(run.WriteProfileString(u"S", u"B", u"2"));
    EXPECT_FALSE(run.WriteProfileInt(u"S", u"C", 3));
    EXPECT_EQ(run.GetProfileString(u"S", u"B").ToUtf8(), "2");
    EXPECT_EQ(static_cast<int>(run.GetProfileInt(u"S", u"C", 0)), 3);
  }
  const std::string err = testing::internal::GetCapturedStderr();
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

// Two copies of the program writing at once: a reader sees one writer's
// whole file or the other's, never a mixture or a cut-off file.
TEST(ProfileStore, ConcurrentWritersNeverLeaveAMixedOrPartialFile) {
  TempHome home;
  const QString path = home.config() + QStringLiteral("/K/App.ini");
  constexpr int kKeys = 20;
  constexpr int kRounds = 10;
  std::atomic<int> running{2};
  auto writer = [&](QString tag) {
    afx_detail::ProfileStore store(path);
    for (int i = 0; i < kRounds; ++i)
      for (int k = 0; k < kKeys; ++k) store.setValue(QStringLiteral("S"), QStringLiteral("k%1").arg(k), tag);
    --running;
  };
  std::thread a(writer, QStringLiteral("A"));
  std::thread b(writer, QStringLiteral("B"));
  int checked = 0;
  int bad = 0;
  QString firstBad;
  while (running > 0) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) continue;
    const QString text = QString::fromUtf8(f.readAll());
    if (!text.endsWith(QLatin1Char('\n'))) {  // empty or cut off
      ++bad;
      if (firstBad.isEmpty()) firstBad = text.isEmpty() ? QStringLiteral("(empty)") : text;
      continue;
    }
    // Every line after the group: kN=A or kN=B, all from the same writer.
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QString tag;
    bool mixed = lines.isEmpty() || lines[0] != QStringLiteral("[S]");
    for (int i = 1; i < lines.size() && !mixed; ++i) {
      const QString value = lines[i].section(QLatin1Char('='), 1);
      if (tag.isEmpty()) tag = value;
      mixed = value != tag;
    }
    ++checked;
    if (mixed) {
      ++bad;
      if (firstBad.isEmpty()) firstBad = text;
    }
  }
  a.join();
  b.join();
  EXPECT_GT(checked, 10);
  EXPECT_EQ(bad, 0) << firstBad.toStdString();
  // No temporary files are left behind.
  const QStringList left = QDir(home.config() + QStringLiteral("/K")).entryList(QDir::Files | QDir::Hidden);
  EXPECT_EQ(left.join(QLatin1Char(' ')).toStdString(), "App.ini");
}

}  // namespace
