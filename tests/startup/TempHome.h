// A scratch home for settings tests: XDG_CONFIG_HOME and HOME point into a
// fresh temporary folder for the test's lifetime and are restored after.
#pragma once

#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>
#include <optional>
#include <string>

class TempHome {
 public:
  TempHome() {
    save("HOME", m_home);
    save("XDG_CONFIG_HOME", m_config);
    setenv("HOME", m_dir.path().toLocal8Bit().constData(), 1);
    setenv("XDG_CONFIG_HOME", config().toLocal8Bit().constData(), 1);
  }
  ~TempHome() {
    restore("HOME", m_home);
    restore("XDG_CONFIG_HOME", m_config);
  }
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  QString path() const { return m_dir.path(); }
  QString config() const { return m_dir.path() + QStringLiteral("/config"); }

 private:
  static void save(const char* name, std::optional<std::string>& slot) {
    if (const char* v = std::getenv(name)) slot = v;
  }
  static void restore(const char* name, const std::optional<std::string>& slot) {
    if (slot)
      setenv(name, slot->c_str(), 1);
    else
      unsetenv(name);
  }

  QTemporaryDir m_dir;
  std::optional<std::string> m_home;
  std::optional<std::string> m_config;
};
