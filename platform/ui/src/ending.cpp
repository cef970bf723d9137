// How a program learns that it is being ended from outside: the session's end, and SIGTERM (what
// the task manager's "end task" is here). Either unloads every form with its reason, so that
// forms see it in Form_QueryUnload as they would on the original platform.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include "ui/form.h"
#include "ui/guard.h"

namespace ui {

namespace {
int termPipe[2] = {-1, -1};
volatile sig_atomic_t endSignal = 0;

// Only async-signal-safe work here: the event loop does the rest.
void onTerm(int number) {
  const int saved = errno;  // the interrupted code may be about to read it
  endSignal = number;
  const char c = 1;
  [[maybe_unused]] auto n = ::write(termPipe[1], &c, 1);
  errno = saved;
}
}  // namespace

void InstallEndHandlers() {
  // The signal is caught from the first call, also before the application object exists (its
  // making takes a while): a SIGTERM meanwhile waits in the pipe for the event loop.
  static bool caught = false;
  if (!caught) {
    caught = true;
    if (::pipe2(termPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
      struct sigaction sa {};
      sa.sa_handler = onTerm;
      sigemptyset(&sa.sa_mask);
      sa.sa_flags = SA_RESTART;
      ::sigaction(SIGTERM, &sa, nullptr);
    }
  }

  static bool installed = false;
  auto* app = QCoreApplication::instance();
  if (installed || !app) return;
  installed = true;

  if (auto* gui = qobject_cast<QGuiApplication*>(app)) {
    QObject::connect(gui, &QGuiApplication::commitDataRequest, gui, [](QSessionManager& manager) {
      bool all = true;
      runHandler([&] { all = UnloadAllForms(vbAppWindows); });
      if (!all) manager.cancel();  // a form refused: ask the session not to end
    });
  }

  if (termPipe[0] < 0) return;
  auto* notifier = new QSocketNotifier(termPipe[0], QSocketNotifier::Read, app);
  QObject::connect(notifier, &QSocketNotifier::activated, app, [] {
    char buf[16];
    while (::read(termPipe[0], buf, sizeof buf) > 0) {
    }
    runHandler([] { UnloadAllForms(vbAppTaskManager); });
    QCoreApplication::quit();
  });
}

int EndSignal() { return endSignal; }

int EndedBySignalStatus(std::string_view program) {
  const int number = endSignal;
  if (number == 0) return 0;
  std::fprintf(stderr, "%.*s: ended by signal %d (%s)\n", static_cast<int>(program.size()), program.data(), number,
               strsignal(number));
  return 128 + number;
}

}  // namespace ui
