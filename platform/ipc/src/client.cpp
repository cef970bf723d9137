// The client side: activation by ProgID and the proxy of a remote object.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QElapsedTimer>
#include <QThread>

#include <climits>
#include <map>
#include <mutex>

#include "com/classes.h"
#include "com/text.h"
#include "internal.h"
#include "ipc/ipc.h"
#include "registry/registry.h"

namespace ipc {

using detail::qs;
using detail::ss;

namespace {

// A call may wait for a user at the other end: no time limit (the bus library's "infinite").
constexpr int kNoLimit = INT_MAX;

QDBusConnection connectionNamed(std::string_view name) {
  if (name.empty()) return QDBusConnection::sessionBus();
  const QString id = QStringLiteral("lonplug-client-") + qs(name);
  QDBusConnection c(id);
  if (c.isConnected()) return c;
  return QDBusConnection::connectToBus(QDBusConnection::SessionBus, id);
}

bool gone(const QString& errorName) {
  static const char* const names[] = {
      "org.freedesktop.DBus.Error.ServiceUnknown", "org.freedesktop.DBus.Error.NoReply",
      "org.freedesktop.DBus.Error.Disconnected",   "org.freedesktop.DBus.Error.NameHasNoOwner",
      "org.freedesktop.DBus.Error.UnknownObject",
  };
  for (const char* n : names)
    if (errorName == QLatin1String(n)) return true;
  return false;
}

// How often a create is sent again when it reached a server on its way out.
constexpr int kCreateRetries = 3;

bool endingServer(const QString& errorName) {
  return errorName == QLatin1String("org.freedesktop.DBus.Error.UnknownObject") ||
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

}  // namespace

struct RemoteObject::Impl {
  QDBusConnection bus = QDBusConnection(QString());
  std::string progId;
  QString service;  // the server's unique name
  QString path;
  Contract contract;
  pid_t pid = 0;
  bool released = false;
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

  QDBusMessage call(const QString& path_, const QString& iface, const QString& member, const QVariantList& args) const {
    QDBusMessage m = QDBusMessage::createMethodCall(service, path_, iface, member);
    // A server that has gone is not started again by a call to its object.
    m.setAutoStartService(false);
    m.setArguments(args);
    return bus.call(m, QDBus::Block, kNoLimit);
  }
};

RemoteObject::RemoteObject(std::unique_ptr<Impl> impl) : d_(std::move(impl)) {}

RemoteObject::~RemoteObject() {
  com::guard([&] { release(); });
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
  if (d_->released) return;
  d_->released = true;
  QDBusMessage reply = d_->call(detail::kClassObjectPath, detail::kClassInterface, QStringLiteral("Release"),
                                {QVariant::fromValue(QDBusObjectPath(d_->path))});
  if (reply.type() != QDBusMessage::ReplyMessage) raiseReply(reply, RPC_E_DISCONNECTED, "Release");
}

bool RemoteObject::waitServerExit(int limitMs) const {
  QElapsedTimer t;
  t.start();
  for (;;) {
    // Asked with a short limit of its own: a bus that goes away while a question is on its way
    // must not hold the wait up.
    QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                                      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    ask << d_->service;
    QDBusMessage r = d_->bus.call(ask, QDBus::Block, 1000);
    if (r.type() == QDBusMessage::ReplyMessage && r.arguments().size() == 1 && !r.arguments()[0].toBool()) return true;
    // Without the bus there is nothing to wait for.
    if (!d_->bus.isConnected()) com::Raise(RPC_E_DISCONNECTED, "the session bus has gone", d_->progId);
    if (limitMs >= 0 && t.elapsed() >= limitMs) return false;
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(10);
  }
}

com::Ptr<RemoteObject> CreateObject(std::string_view progId, std::string_view connection) {
  const std::string name(progId);
  auto notRegistered = [&] { return com::Error(com::REGDB_E_CLASSNOTREG, "Class not registered", name); };
  if (name.empty() || name.find('\\') != std::string::npos || name.size() > reg::kMaxKeyNameLength) throw notRegistered();
  std::optional<std::string> clsid, busName;
  try {
    clsid = reg::ReadString("HKCR\\" + name + "\\CLSID");
    if (clsid && com::isClsid(*clsid)) busName = reg::ReadString("HKCR\\CLSID\\" + *clsid + "\\LocalServer32", "BusName");
  } catch (const reg::Error& e) {
    throw com::Error(RPC_S_SERVER_UNAVAILABLE, std::string("registry: ") + e.what(), name);
  }
  if (!clsid || !busName || busName->empty()) throw notRegistered();

  auto impl = std::make_unique<RemoteObject::Impl>();
  impl->progId = name;
  impl->bus = connectionNamed(connection);
  if (!impl->bus.isConnected()) {
    throw com::Error(RPC_S_SERVER_UNAVAILABLE, "no session bus: " + ss(impl->bus.lastError().message()), name);
  }
  // The first call starts the server by activation and waits until it serves.
  QDBusMessage create =
      QDBusMessage::createMethodCall(qs(*busName), detail::kClassObjectPath, detail::kClassInterface, QStringLiteral("CreateObject"));
  create.setArguments({qs(*clsid)});
  QDBusMessage reply = impl->bus.call(create, QDBus::Block, kNoLimit);
  // A server that is ending still owns its name for a moment: a create that reaches it then
  // finds no class object or no answer. Asked again, the bus starts a new server.
  for (int again = 0; again < kCreateRetries && reply.type() != QDBusMessage::ReplyMessage && endingServer(reply.errorName());
       ++again) {
    reply = impl->bus.call(create, QDBus::Block, kNoLimit);
  }
  if (reply.type() != QDBusMessage::ReplyMessage) raiseReply(reply, RPC_S_SERVER_UNAVAILABLE, "cannot start " + name);
  const auto out = reply.arguments();
  if (out.size() != 1) com::Raise(RPC_S_SERVER_UNAVAILABLE, "cannot start " + name + ": an answer without an object");
  impl->service = reply.service();
  impl->path = out[0].value<QDBusObjectPath>().path();
  auto pid = impl->bus.interface()->servicePid(impl->service);
  impl->pid = pid.isValid() ? static_cast<pid_t>(pid.value()) : 0;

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
