// The server side: registration, the bus names of a COM start, and the objects on the bus.
#include <unistd.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <utility>

#include "com/classes.h"
#include "com/text.h"
#include "files/files.h"
#include "internal.h"
#include "ipc/ipc.h"
#include "registry/registry.h"

namespace ipc {

using detail::qs;
using detail::ss;

namespace {

bool g_startedByCom = false;
bool g_serving = false;
// ServerMain's application exists; the run's end was asked (EndProcess), with its code.
bool g_inServerMain = false;
bool g_endAsked = false;
int g_endCode = 0;


// ---- Registration -----------------------------------------------------------------------------

// One argument of an activation file's Exec line: quoted for its shell-like parser, and every
// backslash doubled for the key-file layer below it.
std::string execArgument(const std::string& s) {
  std::string quoted = "'";
  for (char c : s) {
    if (c == '\'') quoted += "'\\''";
    else quoted += c;
  }
  quoted += "'";
  return com::ReplaceAll(quoted, "\\", "\\\\");
}

std::string programPath() {
  std::error_code ec;
  auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : p.string();
}

int registerClasses(const std::vector<ServerClass>& classes, bool unregister) {
  std::string folder;
  try {
    folder = files::DataFolder();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cannot %s: %s\n", unregister ? "unregister" : "register", e.what());
    return 1;
  }
  const std::string program = programPath();
  if (!unregister && program.empty()) {
    std::fprintf(stderr, "cannot register: the program's own path is unknown\n");
    return 1;
  }
  // An activation file holds one line per key: a line break cannot reach the program.
  if (!unregister && (folder.find_first_of("\r\n") != std::string::npos ||
                      program.find_first_of("\r\n") != std::string::npos)) {
    std::fprintf(stderr, "cannot register: a line break in \"%s\"\n", folder.c_str());
    return 1;
  }
  // Registration is all or nothing: what a failed one wrote is taken away again, so that no
  // class is left half registered (keys without an activation file, or the other way round).
  auto unregisterOne = [&](const ServerClass& c, bool removeServiceFile) {
    reg::DeleteKeyTree("HKCR\\CLSID\\" + c.clsid);
    if (!c.progId.empty()) reg::DeleteKeyTree("HKCR\\" + c.progId);
    if (!removeServiceFile) return;
    const std::string serviceFile = ServiceFilePath(BusName(c.clsid, folder));
    std::error_code ec;
    std::filesystem::remove(serviceFile, ec);
    if (ec) throw std::runtime_error("cannot remove " + serviceFile + ": " + ec.message());
  };
  int status = 0;
  std::vector<std::pair<const ServerClass*, bool>> touched;  // class, its activation file written
  for (const auto& c : classes) {
    const std::string bus = BusName(c.clsid, folder);
    const std::string serviceFile = ServiceFilePath(bus);
    try {
      if (unregister) {
        unregisterOne(c, true);
      } else {
        touched.emplace_back(&c, false);
        const std::string key = "HKCR\\CLSID\\" + c.clsid;
        reg::WriteString(key + "\\LocalServer32", "", program);
        reg::WriteString(key + "\\LocalServer32", "BusName", bus);
        if (!c.progId.empty()) {
          reg::WriteString(key + "\\ProgID", "", c.progId);
          reg::WriteString("HKCR\\" + c.progId + "\\CLSID", "", c.clsid);
        }
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(serviceFile).parent_path(), ec);
        std::string text = "[D-BUS Service]\nName=" + bus + "\nExec=" + execArgument(program) +
                           " -Embedding -DataFolder " + execArgument(folder) + "\n";
        if (std::string why = files::WriteAtomically(serviceFile, text, 0644); !why.empty())
          throw std::runtime_error(why);
        touched.back().second = true;
      }
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s %s: %s\n", unregister ? "unregister" : "register", c.progId.c_str(), e.what());
      status = 1;
      if (!unregister) break;
    }
  }
  if (status != 0 && !unregister) {
    for (const auto& [c, serviceFileWritten] : touched) {
      if (auto undone = com::guard([&] { unregisterOne(*c, serviceFileWritten); })) {
        std::fprintf(stderr, "cannot undo the registration of %s: %s\n", c->progId.c_str(),
                     undone->description().c_str());
      }
    }
  }
  return status;
}

// ---- Objects on the bus -------------------------------------------------------------------------

struct Served {
  QString owner;  // unique bus name of the client that created it
  const ServerClass* cls = nullptr;
  const Contract* contract = nullptr;
  com::Ptr<com::IDispatch> object;
};

class Host : public QDBusVirtualObject {
public:
  Host(QDBusConnection bus, const std::vector<ServerClass>& classes) : bus_(std::move(bus)), classes_(classes) {
    for (const auto& c : classes_) contracts_.emplace(c.clsid, ParseContract(c.contract));
  }

  // Calls are taken off the bus here and run from the event loop, so that they run on the UI
  // thread also inside a nested loop, and never under the bus library's locks.
  bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
    if (message.type() != QDBusMessage::MethodCallMessage) return false;
    message.setDelayedReply(true);
    pending_.push_back(message);
    if (!drainPosted_) postDrain();
    return true;
  }

  // Objects are introspected by dispatch(), only for their owner.
  QString introspect(const QString& path) const override {
    if (path != detail::kClassObjectPath) return {};
    return QStringLiteral("<interface name=\"org.lonplug.ClassObject\">"
                          "<method name=\"CreateObject\"><arg type=\"s\" direction=\"in\"/>"
                          "<arg type=\"o\" direction=\"out\"/></method>"
                          "<method name=\"Release\"><arg type=\"o\" direction=\"in\"/></method>"
                          "</interface>");
  }

  // A client left the bus: its objects are released.
  void ownerChanged(const QString& name, const QString&, const QString& newOwner) {
    if (!newOwner.isEmpty() || !name.startsWith(':')) return;
    std::vector<com::Ptr<com::IDispatch>> released;
    for (auto it = objects_.begin(); it != objects_.end();) {
      if (it->second.owner == name) {
        released.push_back(std::move(it->second.object));
        it = objects_.erase(it);
      } else {
        ++it;
      }
    }
    for (auto& o : released) com::guard([&] { o.reset(); });
  }

  // Nothing to serve: no object, no call waiting or running (a call whose client has gone may
  // still be on its way in a nested loop).
  bool idle() const { return objects_.empty() && pending_.empty() && running_ == 0; }
  bool everServed() const { return next_ > 0; }

  void releaseAll() {
    auto all = std::move(objects_);
    objects_.clear();
    for (auto& [path, s] : all) com::guard([&] { s.object.reset(); });
  }

private:
  void postDrain() {
    drainPosted_ = true;
    QMetaObject::invokeMethod(this, [this] { drain(); }, Qt::QueuedConnection);
  }

  // One call at a time. The next drain is posted before the call runs: a nested loop that the
  // call starts then has a fresh event to wake it for the calls waiting behind it.
  void drain() {
    drainPosted_ = false;
    if (pending_.empty()) return;
    QDBusMessage m = pending_.front();
    pending_.pop_front();
    if (!pending_.empty()) postDrain();
    dispatch(m);
  }

  static QString contractInterface(const ServerClass& cls) {
    QString xml = qs(cls.contract);
    // The contract file is a whole <node>; introspection wants its interface.
    int from = xml.indexOf(QLatin1String("<interface"));
    int to = xml.lastIndexOf(QLatin1String("</interface>"));
    return from >= 0 && to > from ? xml.mid(from, to - from + 12) : QString();
  }

  void replyError(const QDBusMessage& m, const com::Error& e) {
    // The description comes first: a bus error's first text is its message, which tools show.
    QDBusMessage err = m.createErrorReply(detail::kComError, QString());
    err.setArguments({qs(e.description()), qs(e.source()), static_cast<int>(e.hresult())});
    bus_.send(err);
  }
  void replyBusError(const QDBusMessage& m, QDBusError::ErrorType type, const QString& text) {
    bus_.send(m.createErrorReply(type, text));
  }

  void dispatch(const QDBusMessage& m) {
    ++running_;
    struct Done {
      int& n;
      ~Done() { --n; }
    } done{running_};
    try {
      // A server whose end was asked acts no more: a call still waiting (another client's, or
      // one drained by a nested loop of the call that ended it) is refused. Releases go on.
      if (g_endAsked && !(m.path() == detail::kClassObjectPath && m.member() == QLatin1String("Release"))) {
        throw com::Error(RPC_E_DISCONNECTED, "the server is ending");
      }
      if (m.path() == detail::kClassObjectPath && m.interface() != QLatin1String("org.freedesktop.DBus.Introspectable")) {
        classCall(m);
      } else if (m.interface() == QLatin1String("org.freedesktop.DBus.Introspectable")) {
        QString body = introspect(m.path());
        if (m.path().startsWith(detail::kObjectsPath + QLatin1Char('/'))) {
          // An object shows its contract to its owner only, as it answers only its owner's calls.
          auto it = objects_.find(m.path());
          if (it == objects_.end() || it->second.owner != m.service()) {
            return replyBusError(m, QDBusError::UnknownObject, QStringLiteral("no such object: ") + m.path());
          }
          body = contractInterface(*it->second.cls);
        }
        bus_.send(m.createReply(QStringLiteral("<node>") + body + QStringLiteral("</node>")));
      } else {
        objectCall(m);
      }
    } catch (...) {
      replyError(m, com::errorFromCurrentException());
    }
  }

  void classCall(const QDBusMessage& m) {
    const auto args = m.arguments();
    if (!m.interface().isEmpty() && m.interface() != detail::kClassInterface) {
      return replyBusError(m, QDBusError::UnknownMethod, QStringLiteral("no method ") + m.interface() + QLatin1Char('.') + m.member());
    }
    if (m.member() == QLatin1String("CreateObject") && args.size() == 1 && args[0].metaType().id() == QMetaType::QString) {
      const std::string clsid = ss(args[0].toString());
      const ServerClass* cls = nullptr;
      for (const auto& c : classes_)
        if (com::iequals(c.clsid, clsid)) cls = &c;
      if (!cls) throw com::Error(com::CLASS_E_CLASSNOTAVAILABLE, "Class not available", clsid);
      com::Ptr<com::IDispatch> object;
      try {
        object = cls->create();
      } catch (...) {
        throw com::Error(com::errCreationFailed, com::errorFromCurrentException().description(), cls->progId);
      }
      if (!object) throw com::Error(com::errCreationFailed, "the class made no object", cls->progId);
      const QString path = detail::kObjectsPath + QLatin1Char('/') + QString::number(++next_);
      objects_[path] = Served{m.service(), cls, &contracts_.at(cls->clsid), std::move(object)};
      bus_.send(m.createReply(QVariant::fromValue(QDBusObjectPath(path))));
      // A client that left before its object existed never sees it: the object goes too.
      auto present = bus_.interface()->isServiceRegistered(m.service());
      if (present.isValid() && !present.value()) ownerChanged(m.service(), m.service(), QString());
    } else if (m.member() == QLatin1String("Release") && args.size() == 1) {
      const QString path = args[0].value<QDBusObjectPath>().path();
      auto it = objects_.find(path);
      if (it == objects_.end() || it->second.owner != m.service()) {
        return replyBusError(m, QDBusError::UnknownObject, QStringLiteral("no such object: ") + path);
      }
      com::Ptr<com::IDispatch> object = std::move(it->second.object);
      objects_.erase(it);
      // Answered before the destructor runs: it may end the process.
      bus_.send(m.createReply());
      com::guard([&] { object.reset(); });
    } else {
      replyBusError(m, QDBusError::UnknownMethod, QStringLiteral("no method ") + m.member());
    }
  }

  void objectCall(const QDBusMessage& m) {
    auto it = objects_.find(m.path());
    if (it == objects_.end() || it->second.owner != m.service()) {
      return replyBusError(m, QDBusError::UnknownObject, QStringLiteral("no such object: ") + m.path());
    }
    // Held for the call: a release during a nested loop must not pull it away.
    Served served = it->second;
    const ContractMethod* method = served.contract->find(ss(m.member()));
    if (!method || (!m.interface().isEmpty() && m.interface() != qs(served.contract->interfaceName))) {
      return replyBusError(m, QDBusError::UnknownMethod, QStringLiteral("no method ") + m.member());
    }
    const auto wire = m.arguments();
    com::Args args(wire.size());
    bool ok = wire.size() == static_cast<qsizetype>(method->in.size());
    for (qsizetype i = 0; ok && i < wire.size(); ++i) ok = detail::fromWire(wire[i], method->in[static_cast<std::size_t>(i)], args[static_cast<std::size_t>(i)]);
    if (!ok) {
      return replyBusError(m, QDBusError::InvalidArgs,
                           QStringLiteral("%1 takes (%2)").arg(m.member(), qs(method->in)));
    }
    std::string name = method->name;
    com::DispKind kind = com::DispKind::Method;
    for (auto [prefix, k] : {std::pair{"get_", com::DispKind::PropertyGet}, std::pair{"put_", com::DispKind::PropertyPut},
                             std::pair{"putref_", com::DispKind::PropertyPutRef}}) {
      if (name.rfind(prefix, 0) == 0) {
        name = name.substr(std::string_view(prefix).size());
        kind = k;
        break;
      }
    }
    com::Variant result;
    try {
      result = served.object->Invoke(name, kind, args);
    } catch (...) {
      // An error that names no source comes from the class, as a caller sees it.
      com::Error e = com::errorFromCurrentException();
      if (!e.source().empty()) throw e;
      throw com::Error(e.number(), e.description(), served.cls->progId);
    }
    if (method->out) bus_.send(m.createReply(detail::toWire(result, method->out)));
    else bus_.send(m.createReply());
  }

  QDBusConnection bus_;
  const std::vector<ServerClass>& classes_;
  std::map<std::string, Contract> contracts_;
  std::map<QString, Served> objects_;
  std::deque<QDBusMessage> pending_;
  bool drainPosted_ = false;
  int running_ = 0;
  std::uint64_t next_ = 0;
};

// Receives the bus's NameOwnerChanged signal for the host.
class OwnerWatch : public QObject {
  Q_OBJECT
public:
  explicit OwnerWatch(Host* host) : host_(host) {}
public Q_SLOTS:
  void changed(const QString& name, const QString& oldOwner, const QString& newOwner) {
    host_->ownerChanged(name, oldOwner, newOwner);
  }

private:
  Host* host_;
};

// Who holds a bus name, for the message of a server that finds it taken: " (process 12, /bin/x)".
std::string nameHolder(const QDBusConnection& bus, const QString& name) {
  auto owner = bus.interface()->serviceOwner(name);
  if (!owner.isValid()) return {};
  auto pid = bus.interface()->servicePid(owner.value());
  if (!pid.isValid()) return {};
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/" + std::to_string(pid.value()) + "/exe", ec);
  return " (process " + std::to_string(pid.value()) + (ec ? std::string() : ", " + exe.string()) + ")";
}

bool windowShown() {
  for (const QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) return true;
  return false;
}

std::function<void()> g_idleEnd;

bool isSwitch(const char* arg, const char* name) {
  return com::iequals(arg, std::string("/") + name) || com::iequals(arg, std::string("-") + name);
}

}  // namespace

std::string BusName(std::string_view clsid, const std::string& dataFolder) {
  std::string hex;
  for (char c : clsid)
    if (std::isxdigit(static_cast<unsigned char>(c))) hex += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const QByteArray digest = QCryptographicHash::hash(QByteArray::fromStdString(dataFolder), QCryptographicHash::Sha256).toHex();
  return "org.lonplug.C" + hex + ".D" + digest.left(16).toStdString();
}

std::string ServiceFilePath(const std::string& busName) {
  std::string base;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x && x[0] == '/') base = x;
  else if (const char* h = std::getenv("HOME"); h && *h) base = std::string(h) + "/.local/share";
  else base = "/nonexistent";
  return base + "/dbus-1/services/" + busName + ".service";
}

bool StartedByCom() { return g_startedByCom; }

void SetIdleEnd(std::function<void()> end) { g_idleEnd = std::move(end); }

namespace {
// The end of a served run's time on the bus, whichever way the run ends once connected: names
// released, objects gone, the connection closed while the application still exists, so nothing
// of the bus layer is left to the static destruction after main.
class BusEnd {
public:
  explicit BusEnd(std::function<void()> end) : end_(std::move(end)) { g_current = this; }
  ~BusEnd() { run(); }
  BusEnd(const BusEnd&) = delete;
  BusEnd& operator=(const BusEnd&) = delete;
  void run() {
    if (g_current == this) g_current = nullptr;
    if (auto end = std::exchange(end_, nullptr)) end();
  }
  // A process ended before its loop runs (std::exit) leaves the bus as a return would.
  static void runCurrent() {
    if (g_current) g_current->run();
  }

private:
  std::function<void()> end_;
  static inline BusEnd* g_current = nullptr;
};
}  // namespace

void EndProcess(int code) {
  if (g_inServerMain && QCoreApplication::instance()) {
    if (!g_endAsked) g_endCode = code;
    g_endAsked = true;
    if (g_serving) QCoreApplication::exit(code);
    return;
  }
  BusEnd::runCurrent();
  std::exit(code);
}

namespace {
std::vector<ServerClass> g_servedClasses;
}

int RegisterServerClasses(bool unregister) {
  if (g_servedClasses.empty()) return 1;
  return registerClasses(g_servedClasses, unregister);
}

int ServerMain(int argc, char** argv, std::vector<ServerClass> classes, std::function<int()> main) {
  g_servedClasses = classes;
  for (const auto& c : classes) {
    if (!com::isClsid(c.clsid) || c.progId.empty() || c.progId.find('\\') != std::string::npos) {
      std::fprintf(stderr, "class %s %s: not a CLSID and ProgID\n", c.clsid.c_str(), c.progId.c_str());
      return 1;
    }
  }
  for (int i = 1; i < argc; ++i) {
    if (isSwitch(argv[i], "regserver")) return registerClasses(classes, false);
    if (isSwitch(argv[i], "unregserver")) return registerClasses(classes, true);
  }
  for (int i = 1; i < argc; ++i) {
    if (isSwitch(argv[i], "Embedding")) g_startedByCom = true;
    // The activation file names the data folder the classes were registered in.
    if (com::iequals(argv[i], "-DataFolder") && i + 1 < argc) {
      ::setenv("LONPLUG_HOME", argv[++i], 1);
      reg::CloseDatabase();
    }
  }
  // A server started by the bus may have no display: it runs offscreen rather than fail.
  if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // From here until the application object has gone (its end routines included), an end asked
  // is ServerMain's return.
  struct Outside {
    ~Outside() { g_inServerMain = false; }
  } outside;
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  g_inServerMain = true;

  // Only a start by the bus serves anybody: a hand start (a switch run, the registration
  // window) makes no connection, so nothing of the bus layer is left to the end of the process.
  std::optional<QDBusConnection> bus;
  if (g_startedByCom) bus.emplace(QDBusConnection::sessionBus());
  const bool connected = bus && bus->isConnected();
  std::optional<Host> host;
  OwnerWatch* watch = nullptr;
  std::vector<QString> ownedNames;
  BusEnd end([&] {
    // The bus names go first: from here on a new client starts a new server instead of reaching
    // this one while its objects go and its paths are taken off the bus.
    if (bus && bus->isConnected())
      for (const auto& name : ownedNames) bus->interface()->unregisterService(name);
    if (host) {
      host->releaseAll();
      bus->unregisterObject(QStringLiteral("/org/lonplug"), QDBusConnection::UnregisterTree);
    }
    delete std::exchange(watch, nullptr);
    host.reset();
    if (bus) {
      const QString name = bus->name();
      bus.reset();
      QDBusConnection::disconnectFromBus(name);
    }
  });
  if (connected) {
    try {
      host.emplace(*bus, classes);
    } catch (const com::Error& e) {
      std::fprintf(stderr, "%s\n", e.description().c_str());
      return 1;
    }
    if (!bus->registerVirtualObject(QStringLiteral("/org/lonplug"), &*host, QDBusConnection::SubPath)) {
      std::fprintf(stderr, "cannot serve objects: %s\n", ss(bus->lastError().message()).c_str());
      return 1;
    }
    watch = new OwnerWatch(&*host);
    bus->connect(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                 QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameOwnerChanged"), watch,
                 SLOT(changed(QString, QString, QString)));
  }
  if (g_startedByCom) {
    if (!connected) {
      std::fprintf(stderr, "no session bus: %s\n", ss(bus->lastError().message()).c_str());
      return 1;
    }
    std::string folder;
    try {
      folder = files::DataFolder();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      return 1;
    }
    // One process per class: a second copy does not wait in the queue, it ends.
    for (const auto& c : classes) {
      const QString name = qs(BusName(c.clsid, folder));
      auto reply = bus->interface()->registerService(name, QDBusConnectionInterface::DontQueueService,
                                                     QDBusConnectionInterface::DontAllowReplacement);
      if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        std::fprintf(stderr, "%s is served by another process%s\n", ss(name).c_str(), nameHolder(*bus, name).c_str());
        return 1;
      }
      ownedNames.push_back(name);
    }
  }
  // A server of the bus has nothing left to serve once the bus has gone, nor once it has had no
  // object and no window shown for a while: no client can reach it but a new one, which the bus
  // would start afresh. The program's own end rules act first.
  QTimer busCheck;
  QElapsedTimer idleFor;
  if (g_startedByCom) {
    QObject::connect(&busCheck, &QTimer::timeout, [&] {
      if (!QDBusConnection::sessionBus().isConnected()) return EndProcess(0);
      if (!host || !host->idle() || windowShown() || QApplication::activeModalWidget()) return idleFor.invalidate();
      if (!idleFor.isValid()) idleFor.start();
      const auto wait = host->everServed() ? kIdleEnd : kFirstObjectWait;
      if (idleFor.elapsed() < wait.count()) return;
      idleFor.invalidate();
      busCheck.stop();
      if (g_idleEnd) g_idleEnd();
      else EndProcess(0);
    });
    busCheck.start(100);
  }
  int code = main ? main() : kServe;
  if (code == kServe && !g_endAsked) {
    g_serving = true;
    code = app.exec();
    g_serving = false;
  }
  if (g_endAsked) code = g_endCode;
  busCheck.stop();
  end.run();
  return code;
}

}  // namespace ipc

#include "server.moc"
