// The client side: activation by ProgID and the proxy of a remote object.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusServiceWatcher>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <QElapsedTimer>

#include <QDBusArgument>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "com/classes.h"
#include "files/files.h"
#include "com/text.h"
#include "internal.h"
#include "ipc/ipc.h"
#include "registry/registry.h"

namespace ipc {

using detail::qs;
using detail::ss;

namespace {

std::atomic<std::int64_t> g_callLimitMs{ipc::kDefaultCallLimit.count()};

// Questions to the bus itself are answered at once by a working bus.
constexpr std::int64_t kBusQuestionMs = 25000;

// How long a call on a lost bus is given to be ended by the connection's thread.
constexpr std::int64_t kSettleMs = 1000;

int limitFor(std::int64_t ms) { return static_cast<int>(std::clamp<std::int64_t>(ms, 1, INT_MAX)); }

// "5 s", "30 min": a limit as a person reads it.
std::string shownLimit(std::int64_t ms) {
  if (ms >= 120000 && ms % 60000 == 0) return std::to_string(ms / 60000) + " min";
  if (ms % 1000 == 0) return std::to_string(ms / 1000) + " s";
  return std::to_string(ms) + " ms";
}

bool noAnswer(const QString& errorName) {
  return errorName == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
         errorName == QLatin1String("org.freedesktop.DBus.Error.Timeout");
}

// Sends a call and waits for its answer by this thread's own clock, at most limitMs: the bus
// library's own limit relies on a timer of its connection thread, and a connection that breaks
// while a call is on its way may never finish the call (a blocking call then waits for ever).
// No event of this thread runs meanwhile. `timedOut` tells a limit that ran out.
QDBusMessage awaitReply(const QDBusConnection& bus, const QDBusMessage& m, std::int64_t limitMs, bool& timedOut) {
  timedOut = false;
  auto busGone = [] { return QDBusMessage::createError(QDBusError::Disconnected, QStringLiteral("the session bus has gone")); };
  // Nothing is sent on a connection that is gone: the call would stay with its thread.
  if (!bus.isConnected()) return busGone();
  QElapsedTimer t;
  t.start();
  // The library's limit lies past ours, which acts first; its timers may fire a little early.
  QDBusPendingCall pending = bus.asyncCall(m, limitFor(limitMs + limitMs / 10 + 1000));
  std::chrono::microseconds nap(10);
  while (!pending.isFinished()) {
    if (t.elapsed() >= limitMs) {
      timedOut = true;
      return QDBusMessage::createError(QDBusError::NoReply, QStringLiteral("no answer within the time limit"));
    }
    if (!bus.isConnected()) {
      // A call still queued for the connection's thread is ended by it soon (the bus is gone);
      // a process that ends first would leave the call behind. A short wait, no more.
      QElapsedTimer settle;
      settle.start();
      while (!pending.isFinished() && settle.elapsed() < kSettleMs) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      return pending.isFinished() ? pending.reply() : busGone();
    }
    std::this_thread::sleep_for(nap);
    nap = std::min(nap * 2, std::chrono::microseconds(5000));
  }
  QDBusMessage reply = pending.reply();
  // The bus says NoReply both for a limit that ran out and for a peer that left without an
  // answer; only the clock tells them apart.
  timedOut = reply.type() == QDBusMessage::ErrorMessage && noAnswer(reply.errorName()) && t.elapsed() * 10 >= limitMs * 9;
  return reply;
}

// A call that waits at most limitMs; a missing answer after the limit raises RPC_E_TIMEOUT,
// "<what> within <limit>".
QDBusMessage callWithin(const QDBusConnection& bus, const QDBusMessage& m, std::int64_t limitMs, const std::string& what,
                        const std::string& source) {
  bool timedOut = false;
  QDBusMessage reply = awaitReply(bus, m, limitMs, timedOut);
  if (timedOut) throw com::Error(ipc::RPC_E_TIMEOUT, what + " within " + shownLimit(limitMs), source);
  return reply;
}

QDBusMessage askBus(const QDBusConnection& bus, const char* member, const QVariantList& args, const std::string& source) {
  QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                                  QStringLiteral("org.freedesktop.DBus"), QLatin1String(member));
  m.setArguments(args);
  return callWithin(bus, m, std::min<std::int64_t>(kBusQuestionMs, g_callLimitMs), std::string("the session bus gave no answer to ") + member,
                    source);
}

// The names of the connections this process's clients opened, for CloseClientConnections.
std::mutex g_openedMutex;
std::vector<QString> g_opened;

// The clients' connections are their own, never the shared session connection that a server in
// the same process serves on: closing them (CloseClientConnections) closes them for real.
QDBusConnection connectionNamed(std::string_view name) {
  const QString id = name.empty() ? QStringLiteral("lonplug-client") : QStringLiteral("lonplug-client-") + qs(name);
  QDBusConnection c(id);
  if (!c.isConnected()) c = QDBusConnection::connectToBus(QDBusConnection::SessionBus, id);
  std::lock_guard lock(g_openedMutex);
  if (std::find(g_opened.begin(), g_opened.end(), id) == g_opened.end()) g_opened.push_back(id);
  return c;
}

// The calls sent are those of the server's own contract: one it answers as an unknown method
// comes after it took its objects off the bus on its way out, as an unknown object does.
bool gone(const QString& errorName) {
  static const char* const names[] = {
      "org.freedesktop.DBus.Error.ServiceUnknown", "org.freedesktop.DBus.Error.NoReply",
      "org.freedesktop.DBus.Error.Disconnected",   "org.freedesktop.DBus.Error.NameHasNoOwner",
      "org.freedesktop.DBus.Error.UnknownObject",  "org.freedesktop.DBus.Error.UnknownMethod",
  };
  for (const char* n : names)
    if (errorName == QLatin1String(n)) return true;
  return false;
}

// How often a create is sent again when it reached a server on its way out.
constexpr int kCreateRetries = 5;

// A create sent to the owner's unique name finds that name gone once the ending server has left
// the bus (NameHasNoOwner); before that, its objects gone or no answer. A server closing its
// connection may answer anything else too: see CreateObject.
bool endingServer(const QString& errorName) {
  return errorName == QLatin1String("org.freedesktop.DBus.Error.UnknownObject") ||
         errorName == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner") ||
         errorName == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
         errorName == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown");
}

// The com::Error a failed reply stands for.
[[noreturn]] void raiseReply(const QDBusMessage& reply, com::HRESULT otherwise, const std::string& what) {
  const auto args = reply.arguments();
  if (reply.errorName() == detail::kComError && args.size() == 3) {
    throw com::Error(args[2].toInt(), ss(args[0].toString()), ss(args[1].toString()));
  }
  throw com::Error(otherwise, what + ": " + ss(reply.errorMessage()), ss(reply.errorName()));
}

// At exit, QThread::wait() in the static destruction of Qt's bus layer returns before the
// layer's thread has dropped its thread data, a drop that goes through a key QtCore deletes at its
// own end: a thread still on its way out leaves its data behind (a leak at exit under load). The
// wait for that thread (named after its class, cut to 15 bytes) is registered while this library
// loads, before the bus layer can exist, so it runs after that layer's destruction. A handler
// registered while libraries load runs when the library that registered it ends, and the loader
// ends a library before those it links: registered from here, the wait comes before QtCore's end;
// registered from a library that links no Qt (lp_files), it may come after it. Opened when the
// thread already runs, this library registers nothing: its wait would come before the layer's end.
void awaitBusThreadEnd() { files::AwaitThreadEnd("QDBusConnection"); }
const bool g_busEndOrdered = !files::ThreadRunning("QDBusConnection") && std::atexit(awaitBusThreadEnd) == 0;

}  // namespace


struct RemoteObject::Impl {
  QDBusConnection bus = QDBusConnection(QString());
  std::string progId;
  QString service;  // the server's unique name
  QString path;
  Contract contract;
  pid_t pid = 0;
  bool released = false;
  // A call ran out of time or the bus went: a release at the end would only wait again, and
  // the server releases a departed client's objects itself.
  bool broken = false;
  // Base names of members and properties, by DISPID (index + 1).
  std::vector<std::string> names;

  const ContractMethod* method(std::int32_t dispid, com::DispKind kind) const {
    if (dispid < 1 || static_cast<std::size_t>(dispid) > names.size()) return nullptr;
    const std::string& base = names[static_cast<std::size_t>(dispid - 1)];
    auto find = [&](const std::string& n) {
      for (const auto& m : contract.methods)
        if (com::iequals(m.name, n)) return &m;
      return static_cast<const ContractMethod*>(nullptr);
    };
    switch (kind) {
      case com::DispKind::Method:
        if (auto m = find(base)) return m;
        return find("get_" + base);
      case com::DispKind::PropertyGet:
        if (auto m = find("get_" + base)) return m;
        return find(base);
      case com::DispKind::PropertyPut:
        if (auto m = find("put_" + base)) return m;
        return find("putref_" + base);
      case com::DispKind::PropertyPutRef:
        if (auto m = find("putref_" + base)) return m;
        return find("put_" + base);
    }
    return nullptr;
  }

  QDBusMessage call(const QString& path_, const QString& iface, const QString& member, const QVariantList& args) {
    QDBusMessage m = QDBusMessage::createMethodCall(service, path_, iface, member);
    // A server that has gone is not started again by a call to its object.
    m.setAutoStartService(false);
    m.setArguments(args);
    bool timedOut = false;
    QDBusMessage reply = awaitReply(bus, m, g_callLimitMs, timedOut);
    broken = timedOut || !bus.isConnected();
    if (timedOut) {
      throw com::Error(RPC_E_TIMEOUT,
                       ss(member) + ": no answer from the server (process " + std::to_string(pid) + ") within " + shownLimit(g_callLimitMs),
                       progId);
    }
    return reply;
  }
};

RemoteObject::RemoteObject(std::unique_ptr<Impl> impl) : d_(std::move(impl)) {}

RemoteObject::~RemoteObject() {
  if (!d_->released && !d_->broken && d_->bus.isConnected()) com::guard([&] { release(); });
}

std::int32_t RemoteObject::GetIDOfName(std::string_view name) const {
  // An accessor's own name stands for its property.
  for (std::string_view prefix : {"get_", "put_", "putref_"})
    if (name.size() > prefix.size() && com::iequals(name.substr(0, prefix.size()), prefix)) name.remove_prefix(prefix.size());
  for (std::size_t i = 0; i < d_->names.size(); ++i)
    if (com::iequals(d_->names[i], name)) return static_cast<std::int32_t>(i + 1);
  return com::DISPID_UNKNOWN;
}

namespace {
// Errors made here, on the client's side, name the class as their source, as the server's do.
template <class F>
com::Variant fromClass(const std::string& progId, F&& f) {
  try {
    return f();
  } catch (const com::Error& e) {
    if (!e.source().empty()) throw;
    throw com::Error(e.number(), e.description(), progId);
  }
}
}  // namespace

com::Variant RemoteObject::Invoke(std::string_view name, com::DispKind kind, com::Args& args) {
  return fromClass(d_->progId, [&] { return IDispatch::Invoke(name, kind, args); });
}

com::Variant RemoteObject::Invoke(std::int32_t dispid, com::DispKind kind, com::Args& args) {
  return fromClass(d_->progId, [&] { return invoke(dispid, kind, args); });
}

com::Variant RemoteObject::invoke(std::int32_t dispid, com::DispKind kind, com::Args& args) {
  const ContractMethod* m = d_->method(dispid, kind);
  if (!m) com::Raise(com::vbErrNotSupported);
  if (args.size() < m->in.size()) com::Raise(com::vbErrArgNotOptional);
  if (args.size() > m->in.size()) com::Raise(450);
  // Typed by the contract before anything is sent: a text for a number fails here.
  QVariantList wire;
  for (std::size_t i = 0; i < args.size(); ++i) wire.push_back(detail::toWire(args[i], m->in[i]));
  if (d_->released) com::Raise(RPC_E_DISCONNECTED, "The object has been released");
  QDBusMessage reply = d_->call(d_->path, qs(d_->contract.interfaceName), qs(m->name), wire);
  if (reply.type() != QDBusMessage::ReplyMessage) {
    raiseReply(reply, gone(reply.errorName()) ? RPC_E_DISCONNECTED : static_cast<com::HRESULT>(0x80004005u), m->name);
  }
  com::Variant result;
  if (m->out) {
    const auto out = reply.arguments();
    if (out.size() != 1 || !detail::fromWire(out[0], m->out, result))
      com::Raise(static_cast<com::HRESULT>(0x80004005u), m->name + ": the answer does not fit the contract");
  }
  return result;
}

pid_t RemoteObject::serverPid() const { return d_->pid; }
const Contract& RemoteObject::contract() const { return d_->contract; }

void RemoteObject::release() {
  if (d_->released) com::Raise(RPC_E_DISCONNECTED, "The object has been released", d_->progId);
  d_->released = true;
  QDBusMessage reply = d_->call(detail::kClassObjectPath, detail::kClassInterface, QStringLiteral("Release"),
                                {QVariant::fromValue(QDBusObjectPath(d_->path))});
  if (reply.type() != QDBusMessage::ReplyMessage) raiseReply(reply, RPC_E_DISCONNECTED, "Release");
}

bool RemoteObject::waitServerExit(std::int64_t limitMs) const {
  auto busGone = [&] { com::Raise(RPC_E_DISCONNECTED, "the session bus has gone", d_->progId); };
  if (!d_->bus.isConnected()) busGone();
  auto hasOwner = [&] {
    QDBusMessage r = askBus(d_->bus, "NameHasOwner", {d_->service}, d_->progId);
    if (r.type() != QDBusMessage::ReplyMessage || r.arguments().size() != 1) {
      if (!d_->bus.isConnected()) busGone();
      raiseReply(r, RPC_E_DISCONNECTED, "NameHasOwner");
    }
    return r.arguments()[0].toBool();
  };
  // The bus's word that the name has gone is the event waited for. The watcher's own rule goes
  // to the bus on the connection's thread; the same rule added here first means a server that
  // leaves between the question below and the wait is still heard.
  QEventLoop loop;
  bool left = false;
  QDBusServiceWatcher watcher(d_->service, d_->bus, QDBusServiceWatcher::WatchForUnregistration);
  QObject::connect(&watcher, &QDBusServiceWatcher::serviceUnregistered, &loop, [&] {
    left = true;
    loop.quit();
  });
  const QString rule = QStringLiteral("type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',"
                                      "member='NameOwnerChanged',arg0='%1'")
                           .arg(d_->service);
  QDBusMessage added = askBus(d_->bus, "AddMatch", {rule}, d_->progId);
  if (added.type() != QDBusMessage::ReplyMessage) {
    if (!d_->bus.isConnected()) busGone();
    raiseReply(added, RPC_E_DISCONNECTED, "AddMatch");
  }
  struct Unmatch {
    const QDBusConnection& bus;
    const QString& rule;
    ~Unmatch() {
      if (bus.isConnected()) com::guard([&] { askBus(bus, "RemoveMatch", {rule}, {}); });
    }
  } unmatch{d_->bus, rule};
  if (!hasOwner()) return true;
  QElapsedTimer waited;
  waited.start();
  QTimer limit;
  limit.setSingleShot(true);
  limit.setTimerType(Qt::PreciseTimer);  // never early: the wait below takes an early end for a quit
  QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
  if (limitMs >= 0) limit.start(static_cast<int>(std::clamp<std::int64_t>(limitMs, 0, INT_MAX)));
  // A bus that goes says nothing to its clients' watchers: the connection itself is looked at.
  QTimer busCheck;
  QObject::connect(&busCheck, &QTimer::timeout, &loop, [&] {
    if (!d_->bus.isConnected()) loop.quit();
  });
  busCheck.start(50);
  loop.exec();
  // An application told to quit (or none at all) runs no inner loop: the rest of the wait asks.
  while (!left && d_->bus.isConnected() && (limitMs < 0 || waited.elapsed() < limitMs)) {
    left = !hasOwner();
    if (!left) QThread::msleep(20);
  }
  if (left) return true;
  if (!d_->bus.isConnected()) busGone();
  if (hasOwner()) {
    // Still there: a release at the object's end would only wait again.
    d_->broken = true;
    return false;
  }
  return true;
}

void CloseClientConnections() {
  std::vector<QString> opened;
  {
    std::lock_guard lock(g_openedMutex);
    opened.swap(g_opened);
  }
  for (const QString& name : opened) QDBusConnection::disconnectFromBus(name);
}

void SetCallLimit(std::chrono::milliseconds limit) {
  g_callLimitMs = std::clamp<std::int64_t>(limit.count(), 1, INT_MAX);
}

std::chrono::milliseconds CallLimit() { return std::chrono::milliseconds(g_callLimitMs.load()); }

namespace {

// The owner of a well-known name: its unique name (empty when it has none) and its process.
struct Owner {
  QString unique;
  pid_t pid = 0;
};

QString nameOwner(const QDBusConnection& bus, const QString& name, const std::string& source) {
  QDBusMessage r = askBus(bus, "GetNameOwner", {name}, source);
  if (r.type() == QDBusMessage::ReplyMessage && r.arguments().size() == 1) return r.arguments()[0].toString();
  if (r.errorName() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")) return {};
  throw com::Error(RPC_S_SERVER_UNAVAILABLE, "cannot find the server of " + source + ": " + ss(r.errorMessage()), source);
}

// Starts the class's server by its activation file unless its name has an owner, and answers
// the owner.
QString startServer(const QDBusConnection& bus, const QString& name, const std::string& program, const std::string& source) {
  if (QString owner = nameOwner(bus, name, source); !owner.isEmpty()) return owner;
  QDBusMessage start = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                                      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("StartServiceByName"));
  start.setArguments({name, 0u});
  const std::int64_t limit = std::min<std::int64_t>(kActivationLimit.count(), g_callLimitMs);
  QDBusMessage r = callWithin(bus, start, limit, "cannot start " + source + ": its program " + program + " did not take its bus name",
                              source);
  if (r.type() != QDBusMessage::ReplyMessage) {
    throw com::Error(RPC_S_SERVER_UNAVAILABLE, "cannot start " + source + ": " + ss(r.errorMessage()), ss(r.errorName()));
  }
  return nameOwner(bus, name, source);
}

// Only the user's own process of the program that the registry names may answer for a class:
// any process of the user could claim the name first. Answers the owner's process; an owner
// that has left by now answers pid 0.
pid_t checkOwner(const QDBusConnection& bus, const QString& name, const QString& owner, const std::string& program,
                 const std::string& source) {
  QDBusMessage r = askBus(bus, "GetConnectionCredentials", {owner}, source);
  if (r.type() != QDBusMessage::ReplyMessage || r.arguments().size() != 1) {
    if (r.errorName() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")) return 0;
    throw com::Error(E_ACCESSDENIED, "Access denied: the bus does not say who serves " + source + ": " + ss(r.errorMessage()), source);
  }
  const QVariantMap credentials = qdbus_cast<QVariantMap>(r.arguments()[0]);
  const auto uid = credentials.value(QStringLiteral("UnixUserID"));
  const auto pid = credentials.value(QStringLiteral("ProcessID"));
  if (!uid.isValid() || !pid.isValid() || pid.toUInt() == 0) {
    throw com::Error(E_ACCESSDENIED, "Access denied: the bus does not say which process serves " + source, source);
  }
  const std::string process = "process " + std::to_string(pid.toUInt());
  if (uid.toUInt() != ::getuid()) {
    throw com::Error(E_ACCESSDENIED,
                     "Access denied: " + process + " of user " + std::to_string(uid.toUInt()) + " holds the bus name of " + source,
                     source);
  }
  std::error_code ec;
  const std::string exe = std::filesystem::read_symlink("/proc/" + std::to_string(pid.toUInt()) + "/exe", ec).string();
  // An owner that has just left cannot be looked at; the next round finds the name free.
  if (ec && nameOwner(bus, name, source) != owner) return 0;
  std::filesystem::path registered = std::filesystem::weakly_canonical(program, ec);
  if (ec) registered = program;
  // A server still running from a program file replaced since (an update, a new build) is
  // that program all the same.
  if (exe != registered.string() && exe != registered.string() + " (deleted)") {
    throw com::Error(E_ACCESSDENIED,
                     "Access denied: " + process + " (" + (exe.empty() ? std::string("program unknown") : exe) +
                         ") holds the bus name of " + source + ", not its program " + program,
                     source);
  }
  return static_cast<pid_t>(pid.toUInt());
}

}  // namespace

com::Ptr<RemoteObject> CreateObject(std::string_view progId, std::string_view connection) {
  const std::string name(progId);
  auto notRegistered = [&] { return com::Error(com::REGDB_E_CLASSNOTREG, "Class not registered", name); };
  if (name.empty() || name.find('\\') != std::string::npos || name.size() > reg::kMaxKeyNameLength) throw notRegistered();
  std::optional<std::string> clsid, busName, program;
  try {
    clsid = reg::ReadString("HKCR\\" + name + "\\CLSID");
    if (clsid && com::isClsid(*clsid)) {
      busName = reg::ReadString("HKCR\\CLSID\\" + *clsid + "\\LocalServer32", "BusName");
      program = reg::ReadString("HKCR\\CLSID\\" + *clsid + "\\LocalServer32");
    }
  } catch (const reg::Error& e) {
    throw com::Error(RPC_S_SERVER_UNAVAILABLE, std::string("registry: ") + e.what(), name);
  }
  if (!clsid || !busName || busName->empty() || !program || program->empty()) throw notRegistered();

  auto impl = std::make_unique<RemoteObject::Impl>();
  impl->progId = name;
  impl->bus = connectionNamed(connection);
  if (!impl->bus.isConnected()) {
    throw com::Error(RPC_S_SERVER_UNAVAILABLE, "no session bus: " + ss(impl->bus.lastError().message()), name);
  }
  // The server is started, its owner checked, and the object created at the owner's unique
  // name, so that no other process can take the name in between. A server that is ending still
  // owns its name for a moment: a create that reaches it finds no class object or no answer,
  // and the next round starts a new server.
  QDBusMessage reply;
  for (int round = 0;; ++round) {
    const QString owner = startServer(impl->bus, qs(*busName), *program, name);
    const pid_t pid = owner.isEmpty() ? 0 : checkOwner(impl->bus, qs(*busName), owner, *program, name);
    if (pid != 0) {
      QDBusMessage create =
          QDBusMessage::createMethodCall(owner, detail::kClassObjectPath, detail::kClassInterface, QStringLiteral("CreateObject"));
      create.setAutoStartService(false);
      create.setArguments({qs(*clsid)});
      reply = callWithin(impl->bus, create, g_callLimitMs,
                         "cannot create " + name + ": no answer from its server (process " + std::to_string(pid) + ")", name);
      impl->service = owner;
      impl->pid = pid;
      if (reply.type() == QDBusMessage::ReplyMessage) break;
      // A server that gave its name up is ending, whatever it answered while it closed (its bus
      // library may refuse the call for it): the next round starts a new one. One that still
      // holds it refused the create itself.
      if (!endingServer(reply.errorName()) && nameOwner(impl->bus, qs(*busName), name) == owner) break;
    }
    if (round >= kCreateRetries) {
      if (pid == 0) com::Raise(RPC_S_SERVER_UNAVAILABLE, "cannot start " + name + ": its server left the bus at once", name);
      break;
    }
  }
  if (reply.type() != QDBusMessage::ReplyMessage) raiseReply(reply, RPC_S_SERVER_UNAVAILABLE, "cannot start " + name);
  const auto out = reply.arguments();
  if (out.size() != 1) com::Raise(RPC_S_SERVER_UNAVAILABLE, "cannot start " + name + ": an answer without an object");
  impl->path = out[0].value<QDBusObjectPath>().path();

  QDBusMessage intro = impl->call(impl->path, QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                  QStringLiteral("Introspect"), {});
  auto object = com::make<RemoteObject>(std::move(impl));
  if (intro.type() != QDBusMessage::ReplyMessage || intro.arguments().size() != 1) {
    raiseReply(intro, RPC_E_DISCONNECTED, name + ": no contract");
  }
  auto& d = *object->d_;
  d.contract = ParseContract(ss(intro.arguments()[0].toString()));
  for (const auto& m : d.contract.methods) {
    std::string base = m.name;
    for (const char* prefix : {"get_", "put_", "putref_"})
      if (base.rfind(prefix, 0) == 0) base = base.substr(std::string_view(prefix).size());
    bool known = false;
    for (const auto& n : d.names) known = known || com::iequals(n, base);
    if (!known) d.names.push_back(base);
  }
  return object;
}

}  // namespace ipc
