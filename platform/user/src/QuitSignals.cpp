// SIGTERM, SIGINT and SIGHUP as a request to close the program.
//
// A signal handler may do almost nothing, so it only writes the signal's
// number into a pipe (the self-pipe pattern); the read end wakes a
// QSocketNotifier in the event loop, where the request is handed to the
// class library like any other event. A second signal while the first is
// still being handled ends the process the ordinary way, so a program that
// cannot close still stops on a repeated Ctrl+C.
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

#include "winuser.h"

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

int g_pipe[2] = {-1, -1};
volatile sig_atomic_t g_pending = 0;
void (*g_onQuit)(int) = nullptr;
std::unique_ptr<QSocketNotifier> g_notifier;

void onSignal(int sig) {
  const int savedErrno = errno;
  if (g_pending) {
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    raise(sig);
  } else {
    g_pending = 1;
    const unsigned char byte = static_cast<unsigned char>(sig);
    // A full pipe already holds a request; nothing is lost by dropping this.
    [[maybe_unused]] ssize_t n = write(g_pipe[1], &byte, 1);
  }
  errno = savedErrno;
}

void onReadable() {
  unsigned char byte = 0;
  int sig = 0;
  while (read(g_pipe[0], &byte, 1) == 1) sig = byte;
  if (sig && g_onQuit) g_onQuit(sig);
}

}  // namespace

BOOL QvWatchQuitSignals(void (*onQuit)(int signal)) {
  g_onQuit = onQuit;
  if (g_pipe[0] < 0) {
    if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return FALSE;
  }
  if (!g_notifier && QvHostIsInitialized()) {
    g_notifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
    QObject::connect(g_notifier.get(), &QSocketNotifier::activated, [] { onReadable(); });
  }
  struct sigaction sa {};
  sa.sa_handler = &onSignal;
  sigemptyset(&sa.sa_mask);
  for (int s : kSignals) sigaddset(&sa.sa_mask, s);
  sa.sa_flags = SA_RESTART;
  for (int s : kSignals) sigaction(s, &sa, nullptr);
  return TRUE;
}

void QvQuitSignalHandled() { g_pending = 0; }

void QvStopWatchingQuitSignals() {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  for (int s : kSignals) sigaction(s, &dfl, nullptr);
  g_notifier.reset();
  g_onQuit = nullptr;
  g_pending = 0;
}
