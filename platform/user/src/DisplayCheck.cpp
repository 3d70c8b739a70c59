/*
 * Decides which Qt platform to start by actually connecting to it, reading the -platform and
 * -display options and the environment through DisplayProbes, so tests can swap every connection
 * and lookup. Each ';'-separated platform entry is tried in order, and the first whose plugin
 * exists and whose display answers is returned; otherwise one failure line names each attempt and
 * its reason. The X11 probe keeps its answering connection open in openProbe until
 * closeDisplayProbe, while the Wayland probe only connects a Unix socket and closes it again.
 */
#include "DisplayCheck.h"

#include "messagelanguage.h"
#include "systemerror.h"

#include <QLibraryInfo>
#include <X11/Xlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

namespace user {

namespace {

std::string getEnv(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// The connection that answered stays open until the application has its
// own: an X server whose last client goes away resets itself (Xvfb, a bare
// xinit session), and the application's connection would wait for that.
Display*& openProbe() {
  static Display* probe = nullptr;
  return probe;
}

std::string connectX11(const std::string& display) {
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return QvMessage<std::string>("cannot connect to X display ", "X 디스플레이에 연결할 수 없습니다: ") + display;
  // Any earlier probe is closed before the new one is kept, so repeated calls hold one connection
  // at most; a failed open leaves the earlier one untouched.
  closeDisplayProbe();
  openProbe() = d;
  return {};
}

std::string connectWayland(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path must hold the path and its terminating NUL, so a path filling it exactly is refused.
  if (path.size() >= sizeof address.sun_path)
    return QvMessage<std::string>("socket path too long: ", "소켓 경로가 너무 깁니다: ") + path;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return QvMessage<std::string>("no socket: ", "소켓을 만들 수 없습니다: ") + QvSystemErrorText(errno);
  const int result = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  // errno is saved before close(), which may overwrite it.
  const int error = errno;
  close(fd);
  if (result != 0)
    return QvMessage("no compositor at " + path, path + "에 컴포지터가 없습니다") + " (" + QvSystemErrorText(error) + ")";
  return {};
}

// Qt's platform plugins and the files they come in.
const std::map<std::string, std::string>& pluginFiles() {
  static const std::map<std::string, std::string> files{
      {"xcb", "libqxcb.so"},           {"wayland", "libqwayland-generic.so"}, {"wayland-egl", "libqwayland-egl.so"},
      {"offscreen", "libqoffscreen.so"}, {"minimal", "libqminimal.so"},         {"minimalegl", "libqminimalegl.so"},
      {"eglfs", "libqeglfs.so"},       {"linuxfb", "libqlinuxfb.so"},         {"vnc", "libqvnc.so"},
      {"vkkhrdisplay", "libqvkkhrdisplay.so"}};
  return files;
}

bool pluginInstalled(const std::string& name) {
  // Plugins from a directory of the user's own are for Qt to find.
  if (!getEnv("QT_QPA_PLATFORM_PLUGIN_PATH").empty()) return true;
  auto it = pluginFiles().find(name);
  // Names outside the table count as missing, so such entries are reported and skipped.
  if (it == pluginFiles().end()) return false;
  const std::filesystem::path dir =
      std::filesystem::path(QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString()) / "platforms";
  std::error_code ec;
  // The error_code overload turns an unreadable directory into false instead of an exception.
  return std::filesystem::exists(dir / it->second, ec);
}

std::vector<std::string> split(const std::string& list, char separator) {
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  // Empty parts are dropped: "a;;b" gives a and b, and "" gives nothing.
  while (start <= list.size()) {
    const auto end = list.find(separator, start);
    std::string part = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!part.empty()) parts.push_back(part);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return parts;
}

// An option of Qt's own, given as "-name value", "--name value" or
// "-name=value"; removed from args when remove is set.
bool takeOption(std::vector<std::string>& args, const std::string& name, std::string& value, bool remove) {
  bool found = false;
  // Starts past args[0]; when the option appears more than once the last value wins, and a plain
  // form with no value after it is neither taken nor removed.
  for (std::size_t i = 1; i < args.size();) {
    const std::string& a = args[i];
    const bool plain = a == "-" + name || a == "--" + name;
    const bool joined = a.rfind("-" + name + "=", 0) == 0 || a.rfind("--" + name + "=", 0) == 0;
    if (plain && i + 1 < args.size()) {
      value = args[i + 1];
      found = true;
      if (remove) {
        // i stays put, since the next argument has shifted into it.
        args.erase(args.begin() + std::ptrdiff_t(i), args.begin() + std::ptrdiff_t(i + 2));
        continue;
      }
      i += 2;
      continue;
    }
    if (joined) {
      // Everything after the first '=': "-platform=wayland:x=1" gives "wayland:x=1".
      value = a.substr(a.find('=') + 1);
      found = true;
      if (remove) {
        args.erase(args.begin() + std::ptrdiff_t(i));
        continue;
      }
    }
    ++i;
  }
  return found;
}

}  // namespace

void closeDisplayProbe() {
  if (Display*& probe = openProbe()) {
    XCloseDisplay(probe);
    probe = nullptr;
  }
}

DisplayProbes systemProbes() {
  return DisplayProbes{connectX11, connectWayland, pluginInstalled, [](const char* name) { return getEnv(name); }};
}

DisplayChoice chooseDisplay(std::vector<std::string>& args, const DisplayProbes& probes) {
  std::string platforms;
  std::string display;
  // Only -platform is removed; -display stays in args for Qt to read.
  const bool fromOption = takeOption(args, "platform", platforms, true);
  const bool displayOption = takeOption(args, "display", display, false);
  if (!fromOption) platforms = probes.env("QT_QPA_PLATFORM");
  const std::string waylandDisplay = probes.env("WAYLAND_DISPLAY");
  // Nothing named: Wayland when the session has one, X11 otherwise or
  // after it, as Qt itself would try them.
  if (platforms.empty()) platforms = waylandDisplay.empty() ? "xcb" : "wayland;xcb";
  if (!displayOption) display = probes.env("DISPLAY");

  DisplayChoice choice;
  std::string tried;
  auto note = [&](const std::string& what) { tried += (tried.empty() ? "" : "; ") + what; };
  for (const std::string& entry : split(platforms, ';')) {
    // Probes go by the name before any ':', while the whole entry is what is returned: "wayland:x"
    // probes "wayland".
    const std::string name = entry.substr(0, entry.find(':'));
    std::string why;
    if (!probes.pluginExists(name)) {
      why = QvMessage<std::string>("no such platform plugin", "그런 플랫폼 플러그인이 없습니다");
    } else if (name == "xcb") {
      why = display.empty() ? QvMessage<std::string>("DISPLAY is not set", "DISPLAY가 설정되지 않았습니다")
                            : probes.x11(display);
    } else if (name.rfind("wayland", 0) == 0) {
      // With WAYLAND_SOCKET set no socket is probed, and the entry counts as usable.
      if (probes.env("WAYLAND_SOCKET").empty()) {
        // A relative name goes under XDG_RUNTIME_DIR: "wayland-1" with "/tmp/rt" gives
        // "/tmp/rt/wayland-1"; with WAYLAND_DISPLAY empty, "wayland-0" is used.
        std::string socket = waylandDisplay.empty() ? "wayland-0" : waylandDisplay;
        if (socket.front() != '/') {
          const std::string runtime = probes.env("XDG_RUNTIME_DIR");
          socket = runtime.empty() ? std::string() : runtime + "/" + socket;
        }
        why = socket.empty() ? QvMessage<std::string>("XDG_RUNTIME_DIR is not set", "XDG_RUNTIME_DIR가 설정되지 않았습니다")
                             : probes.wayland(socket);
      }
    }
    if (why.empty()) {
      choice.usable = true;
      choice.platform = entry;
      return choice;
    }
    // Each failure adds "name: reason" to the summary, joined by "; ".
    note(name + ": " + why);
  }
  choice.failure = QvMessage("no display could be opened (" + tried +
                                 "); set DISPLAY for X11 or WAYLAND_DISPLAY for Wayland",
                             "디스플레이를 열 수 없습니다 (" + tried +
                                 "). X11은 DISPLAY를, Wayland는 WAYLAND_DISPLAY를 설정하십시오");
  return choice;
}

}  // namespace user
