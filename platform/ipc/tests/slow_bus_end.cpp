// Preloaded into a program under test: Qt's bus thread lingers at its very end (in its
// thread-specific destructors, after QThread::wait() has let the exit go on), as it may on a
// loaded machine. When QtCore's end deletes its thread-data key while the thread lingers there,
// the thread's hold on its data is lost (a leak at exit): this says so on standard error.
#include <dirent.h>
#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

constexpr int kSetName = 15;  // PR_SET_NAME
constexpr const char* kBusThread = "QDBusConnection";

pthread_key_t g_key;
std::atomic<bool> g_busThread{false}, g_coreEnded{false};
std::atomic<int> g_lingering{0};  // 1 while the bus thread lingers, 2 once it went on

bool busThreadRunning() {
  DIR* tasks = ::opendir("/proc/self/task");
  if (!tasks) return false;
  bool found = false;
  while (const dirent* e = ::readdir(tasks)) {
    std::ifstream comm(std::string("/proc/self/task/") + e->d_name + "/comm");
    std::string name;
    if (e->d_name[0] != '.' && std::getline(comm, name) && name.rfind(kBusThread, 0) == 0) found = true;
  }
  ::closedir(tasks);
  return found;
}

// 300 ms by the clock: well within the exit wait's bound, and long enough for an exit without
// that wait to reach QtCore's end meanwhile (a heavily loaded machine may take longer: a miss,
// never a false failure). Said on standard error, so that a run is known to have staged it.
void linger(void*) {
  g_lingering = 1;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  while (!g_coreEnded && std::chrono::steady_clock::now() < until) ::usleep(1000);
  g_lingering = 2;
  std::fputs("slow bus end: the bus thread lingered\n", stderr);
}

__attribute__((constructor)) void init() { pthread_key_create(&g_key, linger); }

template <typename F>
F real(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int prctl(int option, ...) {
  va_list ap;
  va_start(ap, option);
  unsigned long a[4];
  for (auto& x : a) x = va_arg(ap, unsigned long);
  va_end(ap);
  if (option == kSetName && std::strncmp(reinterpret_cast<const char*>(a[0]), kBusThread, 15) == 0) {
    g_busThread = true;
    pthread_setspecific(g_key, &g_key);
  }
  return real<int (*)(int, ...)>("prctl")(option, a[0], a[1], a[2], a[3]);
}

extern "C" int pthread_key_delete(pthread_key_t key) {
  Dl_info caller{};
  const bool fromCore = ::dladdr(__builtin_return_address(0), &caller) && caller.dli_fname &&
                        std::strstr(caller.dli_fname, "libQt6Core");
  // Let a bus thread on its way out reach its lingering first.
  if (fromCore && g_busThread)
    for (int i = 0; i < 300 && g_lingering == 0 && busThreadRunning(); ++i) ::usleep(1000);
  const int r = real<int (*)(pthread_key_t)>("pthread_key_delete")(key);
  if (fromCore && g_lingering == 1) {
    g_coreEnded = true;
    // The thread ends before the leak check, which then no longer sees its hold.
    for (int i = 0; i < 1000 && busThreadRunning(); ++i) ::usleep(1000);
    std::fputs("slow bus end: QtCore ended before the bus thread\n", stderr);
  }
  return r;
}
