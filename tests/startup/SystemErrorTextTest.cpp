// Messages on stderr stay in one language: under a Korean locale the system's
// reason in them is still the English one.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ProfileStore.h"
#include "systemerror.h"

namespace {

// Compiles ko_KR.UTF-8 into a folder of its own (the machine need not have
// it) and makes it the process's locale while the object lives.
class KoreanLocale {
 public:
  KoreanLocale() {
    if (!m_dir.isValid()) return;
    const std::string dir = m_dir.path().toStdString();
    const std::string cmd = "localedef -i ko_KR -f UTF-8 '" + dir + "/ko_KR.UTF-8' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) return;
    const char* old = std::getenv("LOCPATH");
    if (old) m_oldLocPath = old;
    m_hadLocPath = old != nullptr;
    setenv("LOCPATH", dir.c_str(), 1);
    m_oldLocale = std::setlocale(LC_ALL, nullptr);
    m_active = std::setlocale(LC_ALL, "ko_KR.UTF-8") != nullptr;
  }
  ~KoreanLocale() {
    if (!m_oldLocale.empty()) std::setlocale(LC_ALL, m_oldLocale.c_str());
    if (m_hadLocPath)
      setenv("LOCPATH", m_oldLocPath.c_str(), 1);
    else
      unsetenv("LOCPATH");
  }
  bool active() const { return m_active; }

 private:
  QTemporaryDir m_dir;
  std::string m_oldLocale;
  std::string m_oldLocPath;
  bool m_hadLocPath = false;
  bool m_active = false;
};

bool isAscii(const std::string& s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

TEST(SystemErrorText, IsEnglishUnderAKoreanLocale) {
  KoreanLocale korean;
  if (!korean.active()) GTEST_SKIP() << "localedef could not make ko_KR.UTF-8";
  // The locale is in effect: the plain call answers in Korean.
  ASSERT_FALSE(isAscii(std::strerror(ENOENT))) << std::strerror(ENOENT);

  EXPECT_EQ(QvSystemErrorText(ENOENT), "No such file or directory");
  EXPECT_EQ(QvSystemErrorText(EISDIR), "Is a directory");
  EXPECT_EQ(QvSystemErrorText(EACCES), "Permission denied");

  // A settings file that cannot be written, in a folder where nothing can be
  // made: the one line names the reason in English.
  testing::internal::CaptureStderr();
  {
    afx_detail::ProfileStore store(QStringLiteral("/proc/self/Quorvane.ini"));
    EXPECT_FALSE(store.setValue(QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("1")));
  }
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("/proc/self/Quorvane.ini: "), std::string::npos) << err;
  EXPECT_TRUE(isAscii(err)) << err;
}

}  // namespace
