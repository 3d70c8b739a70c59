// Choosing the platform Qt is to open before Qt is asked to: Qt aborts the
// process, with a core dump and several lines of plugin errors, when the
// platform it was told to use cannot connect. The check reads what Qt would
// read (the -platform and -display options, QT_QPA_PLATFORM, DISPLAY,
// WAYLAND_DISPLAY), connects to each display it names, and picks the first
// that answers, so that X11 stands in for a dead Wayland compositor and the
// other way round.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace user {

struct DisplayProbes {
  // Each returns an empty string when it connected, else why it did not.
  std::function<std::string(const std::string& display)> x11;
  std::function<std::string(const std::string& socketPath)> wayland;
  // Whether Qt has a platform plugin of this name.
  std::function<bool(const std::string& name)> pluginExists;
  std::function<std::string(const char* name)> env;
};

// The real connections and environment. The X11 probe keeps the connection
// that answered open until closeDisplayProbe().
DisplayProbes systemProbes();
void closeDisplayProbe();

struct DisplayChoice {
  bool usable = false;
  // The QT_QPA_PLATFORM entry to use (name and any ":parameters").
  std::string platform;
  // When nothing is usable: one line naming what was tried and why it failed.
  std::string failure;
};

// Removes -platform and its value from args (the choice replaces it) and
// chooses; args[0] is the program.
DisplayChoice chooseDisplay(std::vector<std::string>& args, const DisplayProbes& probes);

}  // namespace user
