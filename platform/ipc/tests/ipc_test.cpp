// The layer against the probe server on the test's private bus: activation, objects and their
// owners, values, errors, nested loops, registration and the seams of a server.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QDBusMessage>
#include <QThread>
#include <QTimer>

#include <sys/wait.h>

#include <csignal>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "com/classes.h"
#include "files/files.h"
#include "ipc/ipc.h"
#include "registry/registry.h"
#include "testing_tools/run_program.h"

namespace {

namespace fs = std::filesystem;
using com::Variant;

const char* const kProgId = "LonplugTest.Probe";
const char* const kClsid = "{5B0C7E21-93A4-4E4B-9D2A-6C1F0E7A4B11}";

std::string home() { return std::getenv("LONPLUG_HOME"); }

Variant call(const com::Ptr<ipc::RemoteObject>& o, const char* name, com::Args args = {}) {
  return com::callMethod(o, name, std::move(args));
}

// Waits (with the event loop running) until `done`, for at most 10 s.
bool eventually(const std::function<bool()>& done) {
  for (int i = 0; i < 1000; ++i) {
    if (done()) return true;
    QCoreApplication::processEvents();
    QThread::msleep(10);
  }
  return done();
}

// The outcome of a program this test started, killed when it has not ended within 30 s.
testing_tools::Outcome finishWithin(const testing_tools::Started& s) {
  for (int i = 0; i < 3000; ++i) {
    int status = 0;
    if (::waitpid(s.pid, &status, WNOHANG) == s.pid) {
      testing_tools::Outcome r;
      r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      r.out = testing_tools::readAll(s.out);
      r.err = testing_tools::readAll(s.err);
      return r;
    }
    QThread::msleep(10);
  }
  ADD_FAILURE() << "a program did not end within 30 s";
  return testing_tools::kill(s);
}

// Variables that the bus gives the programs it starts from now on.
void activationEnvironment(const std::map<QString, QString>& vars) {
  QDBusMessage m = QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "UpdateActivationEnvironment");
  QDBusArgument a;
  a.beginMap(QMetaType::fromType<QString>(), QMetaType::fromType<QString>());
  for (const auto& [k, v] : vars) {
    a.beginMapEntry();
    a << k << v;
    a.endMapEntry();
  }
  a.endMap();
  m << QVariant::fromValue(a);
  QDBusMessage r = QDBusConnection::sessionBus().call(m);
  ASSERT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
}

class Ipc : public ::testing::Test {
protected:
  void SetUp() override {
    auto r = testing_tools::run({PROBE_SERVER, "/regserver"});
    ASSERT_EQ(r.code, 0) << r.err;
  }
};

TEST_F(Ipc, ObjectsBelongToTheirClientsAndTheLastReleaseCanEndTheServer) {
  // B (this process) creates one object, which starts the server.
  auto b1 = ipc::CreateObject(kProgId);
  // A, another process, creates one and goes away without releasing it.
  auto a = testing_tools::start({DIRECTOR, kProgId, "wait-exit"});
  ASSERT_TRUE(eventually([&] { return call(b1, "get_Constructions").toLong() == 2; }));
  auto b2 = ipc::CreateObject(kProgId, "second");
  EXPECT_EQ(b1->serverPid(), b2->serverPid());  // one server
  EXPECT_EQ(call(b1, "get_Constructions").toLong(), 3);
  EXPECT_EQ(call(b1, "get_Live").toLong(), 3);
  // A's object was made in B's server (its count says so); A now dies.
  testing_tools::kill(a);
  // A's object is released by its leaving the bus; B's stay.
  EXPECT_TRUE(eventually([&] { return call(b1, "get_Live").toLong() == 2; }));
  com::putProperty(b2, "Text", Variant("still here"));
  EXPECT_EQ(com::getProperty(b2, "Text").toString(), "still here");

  // The last release runs the destructor that ends the process; its answer still arrives.
  com::putProperty(b1, "EndOnRelease", Variant(true));
  EXPECT_NO_THROW(b1->release());
  EXPECT_NO_THROW(b2->release());
  EXPECT_TRUE(b2->waitServerExit(10000));
  try {
    call(b1, "Echo32", {Variant(1)});
    ADD_FAILURE() << "a released object answered";
  } catch (const com::Error& e) {
    EXPECT_EQ(e.hresult(), ipc::RPC_E_DISCONNECTED);
  }
}

TEST_F(Ipc, ACallToAServerThatHasGoneIsDisconnected) {
  auto o = ipc::CreateObject(kProgId);
  const pid_t pid = o->serverPid();
  ASSERT_GT(pid, 0);
  ::kill(pid, SIGKILL);
  ASSERT_TRUE(o->waitServerExit(10000));
  try {
    call(o, "Echo32", {Variant(1)});
    ADD_FAILURE() << "a call reached a killed server";
  } catch (const com::Error& e) {
    EXPECT_EQ(e.hresult(), ipc::RPC_E_DISCONNECTED) << e.description();
  }
}

TEST_F(Ipc, OneServerForConcurrentActivationsAndACopyEnds) {
  // The window keeps the server after both directors have gone.
  auto d1 = testing_tools::start({DIRECTOR, kProgId, "pid", "set", "WindowShown", "True"});
  auto d2 = testing_tools::start({DIRECTOR, kProgId, "pid", "set", "WindowShown", "True"});
  auto r1 = finishWithin(d1);
  auto r2 = finishWithin(d2);
  ASSERT_EQ(r1.code, 0) << r1.err;
  ASSERT_EQ(r2.code, 0) << r2.err;
  auto o = ipc::CreateObject(kProgId);
  const std::string pidLine = "pid " + std::to_string(o->serverPid()) + "\n";
  EXPECT_NE(r1.out.find(pidLine), std::string::npos) << r1.out;
  EXPECT_NE(r2.out.find(pidLine), std::string::npos) << r2.out;
  EXPECT_EQ(call(o, "get_Constructions").toLong(), 3);

  auto copy = testing_tools::run({PROBE_SERVER, "-Embedding", "-DataFolder", home()});
  EXPECT_EQ(copy.code, 1) << copy.err;
  // It says which process holds the name.
  EXPECT_NE(copy.err.find("(process " + std::to_string(o->serverPid()) + ", "), std::string::npos) << copy.err;
  EXPECT_EQ(call(o, "Echo32", {Variant(5)}).toLong(), 5);  // the first one serves on
}

TEST_F(Ipc, AServerStartedByTheBusEndsWithNoObjectAndNoWindowLeft) {
  auto o = ipc::CreateObject(kProgId);
  const pid_t server = o->serverPid();
  com::putProperty(o, "WindowShown", Variant(true));
  o->release();
  // A window shown keeps it past the idle time.
  for (int i = 0; i < 2 * ipc::kIdleEnd.count() / 10; ++i) {
    ASSERT_TRUE(testing_tools::alive(server)) << "ended with a window shown";
    QThread::msleep(10);
  }
  o = ipc::CreateObject(kProgId);
  EXPECT_EQ(o->serverPid(), server);
  EXPECT_EQ(call(o, "get_Constructions").toLong(), 2);
  com::putProperty(o, "WindowShown", Variant(false));
  // Its last release leaves it nothing: it ends by itself, with no close asked of it.
  o->release();
  EXPECT_TRUE(o->waitServerExit(20000));
  EXPECT_TRUE(eventually([&] { return !testing_tools::alive(server); }));
}

TEST_F(Ipc, NoCallWaitsLongerThanTheLimit) {
  auto waiter = ipc::CreateObject(kProgId);
  auto other = ipc::CreateObject(kProgId, "other");
  ipc::SetCallLimit(std::chrono::seconds(2));
  struct Restore {
    ~Restore() { ipc::SetCallLimit(ipc::kDefaultCallLimit); }
  } restore;
  QElapsedTimer t;
  t.start();
  // A call the server does not answer (it waits in a loop of its own, as a box would).
  try {
    call(waiter, "WaitNested");
    ADD_FAILURE() << "answered";
  } catch (const com::Error& e) {
    EXPECT_EQ(e.hresult(), ipc::RPC_E_TIMEOUT) << e.description();
    EXPECT_EQ(e.source(), kProgId);
    EXPECT_EQ(e.description(),
              "WaitNested: no answer from the server (process " + std::to_string(waiter->serverPid()) + ") within 2 s");
  }
  EXPECT_LT(t.elapsed(), 15000);
  // The server itself goes on serving.
  EXPECT_TRUE(call(other, "get_Waiting").toBool());
  call(other, "Wake", {Variant("late")});

  // An activation file whose program never takes its name.
  const std::string clsid = "{5B0C7E21-93A4-4E4B-9D2A-6C1F0E7A4B12}", progId = "LonplugTest.Silent";
  const std::string bus = ipc::BusName(clsid, files::DataFolder());
  reg::WriteString("HKCR\\" + progId + "\\CLSID", "", clsid);
  reg::WriteString("HKCR\\CLSID\\" + clsid + "\\LocalServer32", "", "/bin/sleep");
  reg::WriteString("HKCR\\CLSID\\" + clsid + "\\LocalServer32", "BusName", bus);
  std::ofstream(ipc::ServiceFilePath(bus)) << "[D-BUS Service]\nName=" << bus << "\nExec=/bin/sleep 5\n";
  t.restart();
  try {
    ipc::CreateObject(progId);
    ADD_FAILURE() << "created";
  } catch (const com::Error& e) {
    EXPECT_EQ(e.hresult(), ipc::RPC_E_TIMEOUT) << e.description();
    EXPECT_EQ(e.description(), "cannot start " + progId + ": its program /bin/sleep did not take its bus name within 2 s");
  }
  EXPECT_LT(t.elapsed(), 15000);
}

TEST_F(Ipc, OnlyTheRegisteredProgramAnswersForItsClass) {
  // Another process of the user (this one) takes the class's name before the first activation.
  const QString name = QString::fromStdString(ipc::BusName(kClsid, files::DataFolder()));
  QDBusConnection rogue = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "rogue");
  ASSERT_TRUE(rogue.isConnected());
  ASSERT_EQ(rogue.interface()->registerService(name).value(), QDBusConnectionInterface::ServiceRegistered);
  const std::string self = "process " + std::to_string(::getpid());
  try {
    ipc::CreateObject(kProgId);
    ADD_FAILURE() << "the impostor was taken for the class";
  } catch (const com::Error& e) {
    EXPECT_EQ(e.hresult(), ipc::E_ACCESSDENIED) << e.description();
    EXPECT_EQ(e.description(), "Access denied: " + self + " (" + fs::read_symlink("/proc/self/exe").string() +
                                   ") holds the bus name of " + kProgId + ", not its program " +
                                   fs::canonical(PROBE_SERVER).string());
  }
  // The real server, started as the bus starts it, says who holds its name.
  auto copy = testing_tools::run({PROBE_SERVER, "-Embedding", "-DataFolder", home()});
  EXPECT_EQ(copy.code, 1) << copy.err;
  EXPECT_NE(copy.err.find("(" + self + ", "), std::string::npos) << copy.err;
  // With the name free again the registered program serves.
  rogue.interface()->unregisterService(name);
  QDBusConnection::disconnectFromBus("rogue");
  auto o = ipc::CreateObject(kProgId);
  EXPECT_EQ(call(o, "Echo32", {Variant(5)}).toLong(), 5);
}

// A served run that ends before its loop (its name taken, its program ending at once) closes
// its connection to the bus itself, not in the static destruction after main.
TEST_F(Ipc, AServedRunThatEndsEarlyClosesItsBusConnection) {
  const QString name = QString::fromStdString(ipc::BusName(kClsid, files::DataFolder()));
  struct Case {
    const char* how;
    bool nameTaken;
    int code;
  } cases[] = {{"name taken", true, 1}, {"ended before the loop", false, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    QDBusConnection holder = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "holder");
    if (c.nameTaken) {
      ASSERT_EQ(holder.interface()->registerService(name).value(), QDBusConnectionInterface::ServiceRegistered);
    }
    if (!c.nameTaken) ::setenv("PROBE_END_EARLY", "1", 1);
    auto copy = testing_tools::run({PROBE_SERVER, "-Embedding", "-DataFolder", home()});
    ::unsetenv("PROBE_END_EARLY");
    EXPECT_EQ(copy.code, c.code) << copy.err;
    EXPECT_EQ(copy.err.find("left open"), std::string::npos) << copy.err;
    if (c.nameTaken) holder.interface()->unregisterService(name);
    QDBusConnection::disconnectFromBus("holder");
  }
}

// Qt's bus thread may still be on its way out when the exit goes on from the bus layer's static
// destruction (a loaded machine); QtCore's own end must not come before that thread has gone, or
// its thread data is lost (a leak report from the sanitizers). A preloaded library makes the
// thread linger there and says when QtCore ended first. A run that never used the bus (a
// registration switch) starts no bus thread at all.
TEST_F(Ipc, AnExitWaitsForTheBusThreadsEnd) {
  struct Case {
    const char* how;
    std::vector<std::string> args;
    const char* env;  // a switch of the probe's, set for the run
    int code;
    bool busThread;  // whether the run starts Qt's bus thread, which the helper then holds
  } cases[] = {
      {"registration", {PROBE_SERVER, "/regserver"}, nullptr, 0, false},
      {"a served run that ends before its loop", {PROBE_SERVER, "-Embedding", "-DataFolder", home()}, "PROBE_END_EARLY", 4, true},
      {"a director", {DIRECTOR, kProgId, "pid", "set", "EndOnRelease", "True", "release", "wait-exit"}, nullptr, 0, true},
      {"removal of the registration", {PROBE_SERVER, "/unregserver"}, nullptr, 0, false},
      // The bus thread runs at the end of a run that loads no Qt plug-in: here the loader ends
      // QtCore before lp_files, a library that links no Qt.
      {"a switch run with the bus thread and no Qt plug-in", {PROBE_SERVER, "/regserver"}, "PROBE_BUS_FIRST", 0, true},
      // The window layer waits as well: the caller tool has it without lp_ipc.
      {"a program with the window layer alone", {UI_BUS_USER}, nullptr, 0, true},
  };
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string asanKept = asan ? asan : "";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    if (c.env) ::setenv(c.env, "1", 1);
    ::setenv("LD_PRELOAD", SLOW_BUS_END, 1);
    // The sanitizers' runtime comes after the preloaded library here.
    ::setenv("ASAN_OPTIONS", (asanKept + (asanKept.empty() ? "" : ":") + "verify_asan_link_order=0").c_str(), 1);
    auto r = finishWithin(testing_tools::start(c.args));
    ::unsetenv("LD_PRELOAD");
    if (asan) ::setenv("ASAN_OPTIONS", asan, 1);
    else ::unsetenv("ASAN_OPTIONS");
    if (c.env) ::unsetenv(c.env);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_EQ(r.err.find("QtCore ended before the bus thread"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("LeakSanitizer"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("the bus thread lingered") != std::string::npos, c.busThread) << r.err;
  }
}

TEST_F(Ipc, ValuesArriveUnchanged) {
  auto o = ipc::CreateObject(kProgId);
  struct Case {
    const char* method;
    Variant value;
  };
  const Case cases[] = {
      {"Echo16", Variant(std::int16_t(-32768))},
      {"Echo16", Variant(std::int16_t(32767))},
      {"Echo32", Variant(std::int32_t(-2147483647 - 1))},
      {"Echo32", Variant(std::int32_t(2147483647))},
      {"EchoBool", Variant(true)},
      {"EchoBool", Variant(false)},
      {"EchoText", Variant("Größe\r\nx")},
      {"EchoText", Variant("")},
      {"EchoText", Variant("\t\"'$(x);")},
  };
  for (const auto& c : cases) {
    Variant r = call(o, c.method, {c.value});
    EXPECT_EQ(r, c.value) << c.method << " " << c.value.toString();
    EXPECT_EQ(r.vt(), c.value.vt()) << c.method;
  }
  // Arguments are typed by the contract: text that is a number becomes one.
  EXPECT_EQ(call(o, "Echo16", {Variant("12")}), Variant(std::int16_t(12)));
}

TEST_F(Ipc, ErrorsTravelWhole) {
  auto o = ipc::CreateObject(kProgId);
  struct Case {
    Variant number;
    com::HRESULT hresult;
  };
  const Case cases[] = {
      {Variant(20002), static_cast<com::HRESULT>(0x800A4E22u)},
      {Variant(static_cast<std::int32_t>(0x80048101u)), static_cast<com::HRESULT>(0x80048101u)},
  };
  for (const auto& c : cases) {
    try {
      call(o, "Fail", {c.number, Variant("Halvor Probe"), Variant("Größe: zu\r\ngroß")});
      ADD_FAILURE() << "no error";
    } catch (const com::Error& e) {
      EXPECT_EQ(e.hresult(), c.hresult);
      EXPECT_EQ(e.source(), "Halvor Probe");
      EXPECT_EQ(e.description(), "Größe: zu\r\ngroß");
    }
  }
  EXPECT_EQ(com::Error(static_cast<com::HRESULT>(0x800A4E22u)).number(), 20002);
}

TEST_F(Ipc, BadArgumentsFailBeforeTheyAreSent) {
  auto o = ipc::CreateObject(kProgId);
  struct Case {
    const char* method;
    com::Args args;
    std::int32_t number;
  };
  const Case cases[] = {
      {"Echo16", {Variant("abc")}, com::vbErrTypeMismatch},
      {"Echo16", {Variant(40000)}, com::vbErrOverflow},
      {"Echo16", {}, com::vbErrArgNotOptional},
      {"Echo16", {Variant(1), Variant(2)}, 450},
      {"NoSuchMember", {}, com::vbErrNotSupported},
  };
  for (const auto& c : cases) {
    try {
      call(o, c.method, c.args);
      ADD_FAILURE() << c.method << " answered";
    } catch (const com::Error& e) {
      EXPECT_EQ(e.number(), c.number) << c.method << ": " << e.description();
      EXPECT_EQ(e.source(), kProgId) << c.method;  // as the server would name it
    }
  }
  EXPECT_EQ(call(o, "get_Constructions").toLong(), 1);
}

TEST_F(Ipc, CreatesRacingAnEndingServerStartANewOne) {
  auto o = ipc::CreateObject(kProgId);
  for (int round = 0; round < 30; ++round) {
    const pid_t ending = o->serverPid();
    com::putProperty(o, "EndOnRelease", Variant(true));
    o->release();  // the server ends right after its answer
    try {
      o = ipc::CreateObject(kProgId);
    } catch (const com::Error& e) {
      FAIL() << "round " << round << ": " << std::hex << e.hresult() << " " << e.source() << ": " << e.description();
    }
    EXPECT_NE(o->serverPid(), ending) << "round " << round;
    EXPECT_EQ(call(o, "get_Constructions").toLong(), 1) << "round " << round;
  }
}

// Calls go to the server's own connection: once it has gone, a process that takes the class's
// name does not receive the old object's calls.
TEST_F(Ipc, AnObjectsCallsNeverReachANewHolderOfTheName) {
  auto o = ipc::CreateObject(kProgId);
  ASSERT_EQ(::kill(o->serverPid(), SIGKILL), 0);
  ASSERT_TRUE(o->waitServerExit(10000));
  const QString name = QString::fromStdString(ipc::BusName(kClsid, files::DataFolder()));
  QDBusConnection rogue = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "rogue");
  ASSERT_EQ(rogue.interface()->registerService(name).value(), QDBusConnectionInterface::ServiceRegistered);
  ipc::SetCallLimit(std::chrono::seconds(5));
  try {
    call(o, "Echo32", {Variant(1)});
    ADD_FAILURE() << "the call went somewhere";
  } catch (const com::Error& e) {
    EXPECT_EQ(e.hresult(), ipc::RPC_E_DISCONNECTED) << e.description();
  }
  ipc::SetCallLimit(ipc::kDefaultCallLimit);
  rogue.interface()->unregisterService(name);
  QDBusConnection::disconnectFromBus("rogue");
}

// A client's connections close when it says so, the first client's too: nothing of them is
// left to the end of the process.
TEST_F(Ipc, ClosedClientConnectionsLeaveTheBus) {
  QDBusConnection lister = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "lister");
  // This process's connections on the bus.
  auto ours = [&] {
    int n = 0;
    const QStringList names = lister.interface()->registeredServiceNames().value();
    for (const QString& name : names)
      if (name.startsWith(':') && lister.interface()->servicePid(name).value() == static_cast<uint>(::getpid())) ++n;
    return n;
  };
  const int before = ours();
  {
    auto o = ipc::CreateObject(kProgId);
    auto p = ipc::CreateObject(kProgId, "second");
  }
  EXPECT_GE(ours(), before + 1);
  // Closed without help of this thread's event loop, as at a program's end.
  ipc::CloseClientConnections();
  for (int i = 0; i < 500 && ours() > before; ++i) QThread::msleep(10);
  EXPECT_LE(ours(), before);
  QDBusConnection::disconnectFromBus("lister");
}

// A wait for the server's end goes on while the application is on its way out, when no inner
// loop runs.
TEST_F(Ipc, WaitServerExitWaitsWhileTheApplicationQuits) {
  auto o = ipc::CreateObject(kProgId);
  bool left = false;
  QTimer::singleShot(0, [&] {
    QCoreApplication::quit();
    o->release();  // with no object left the server ends by itself soon
    left = o->waitServerExit(20000);
  });
  QCoreApplication::exec();
  EXPECT_TRUE(left);
}

TEST_F(Ipc, OnlyTheOwnerSeesAnObjectAndErrorsShowTheirTextOnTheBus) {
  auto o = ipc::CreateObject(kProgId);  // the first object of its server
  const QString bus = QString::fromStdString(ipc::BusName(kClsid, files::DataFolder()));
  QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "other");
  ASSERT_TRUE(other.isConnected());
  auto intro = QDBusMessage::createMethodCall(bus, "/org/lonplug/objects/1", "org.freedesktop.DBus.Introspectable",
                                              "Introspect");
  QDBusMessage r = other.call(intro);
  EXPECT_EQ(r.errorName(), "org.freedesktop.DBus.Error.UnknownObject") << r.arguments().value(0).toString().toStdString();

  // A bus tool shows the description of a COM error; the body keeps description, source, HRESULT.
  auto create = QDBusMessage::createMethodCall(bus, "/org/lonplug/ClassObject", "org.lonplug.ClassObject", "CreateObject");
  create << QString("{00000000-0000-0000-0000-000000000001}");
  r = other.call(create);
  ASSERT_EQ(r.errorName(), "org.lonplug.ComError");
  EXPECT_EQ(r.errorMessage(), "Class not available");
  ASSERT_EQ(r.arguments().size(), 3);
  EXPECT_EQ(r.arguments()[0].toString(), "Class not available");
  EXPECT_EQ(r.arguments()[2].toInt(), static_cast<int>(com::CLASS_E_CLASSNOTAVAILABLE));
  // The class object answers only under its own interface (or none), as the objects do.
  auto elsewhere = QDBusMessage::createMethodCall(bus, "/org/lonplug/ClassObject", "org.example.Other", "CreateObject");
  elsewhere << QString(kClsid);
  r = other.call(elsewhere);
  EXPECT_EQ(r.errorName(), "org.freedesktop.DBus.Error.UnknownMethod") << r.errorMessage().toStdString();
  auto tool = testing_tools::run({"/usr/bin/dbus-send", "--session", "--print-reply", "--dest=" + bus.toStdString(),
                                  "/org/lonplug/ClassObject", "org.lonplug.ClassObject.CreateObject",
                                  "string:{00000000-0000-0000-0000-000000000001}"});
  EXPECT_NE(tool.err.find("org.lonplug.ComError: Class not available"), std::string::npos) << tool.err;
  QDBusConnection::disconnectFromBus("other");
}

TEST_F(Ipc, AFailedRegistrationLeavesNothing) {
  const std::string folder = home() + "/failing";
  ::setenv("LONPLUG_HOME", folder.c_str(), 1);
  reg::CloseDatabase();
  const std::string bus = ipc::BusName(kClsid, files::DataFolder());
  // The activation file cannot be written: a folder stands in its place.
  fs::create_directories(ipc::ServiceFilePath(bus));
  auto r = testing_tools::run({PROBE_SERVER, "/regserver"}, {folder, {}, false});
  EXPECT_EQ(r.code, 1) << r.err;
  EXPECT_FALSE(reg::KeyExists(std::string("HKCR\\CLSID\\") + kClsid));
  EXPECT_FALSE(reg::KeyExists(std::string("HKCR\\") + kProgId));
  EXPECT_TRUE(fs::is_directory(ipc::ServiceFilePath(bus)));  // what was there stays
}

TEST_F(Ipc, ASecondClientIsServedWhileTheFirstWaitsInANestedLoop) {
  auto b = ipc::CreateObject(kProgId);
  auto a = testing_tools::start({DIRECTOR, kProgId, "call", "WaitNested"});
  const bool waiting = eventually([&] { return call(b, "get_Waiting").toBool(); });
  if (waiting) call(b, "Wake", {Variant("from B")});
  auto r = waiting ? finishWithin(a) : testing_tools::kill(a);
  ASSERT_TRUE(waiting) << r.out << r.err;
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("call WaitNested = \"from B\""), std::string::npos) << r.out;
}

TEST_F(Ipc, RegistrationWritesAndRemovesKeysAndActivationFile) {
  // A data folder of its own, with what the activation file must quote in its name.
  const std::string first = home(), folder = first + "/data folder 'q' \\b $x";
  auto r = testing_tools::run({PROBE_SERVER, "/REGSERVER"}, {folder, {}, false});
  ASSERT_EQ(r.code, 0) << r.err;
  ::setenv("LONPLUG_HOME", folder.c_str(), 1);
  reg::CloseDatabase();
  const std::string bus = ipc::BusName(kClsid, files::DataFolder());
  EXPECT_NE(bus, ipc::BusName(kClsid, first));  // data folders never share a server
  EXPECT_EQ(reg::ReadString(std::string("HKCR\\") + kProgId + "\\CLSID"), kClsid);
  const std::string key = std::string("HKCR\\CLSID\\") + kClsid;
  EXPECT_EQ(reg::ReadString(key + "\\ProgID"), kProgId);
  EXPECT_EQ(reg::ReadString(key + "\\LocalServer32"), fs::canonical(PROBE_SERVER).string());
  EXPECT_EQ(reg::ReadString(key + "\\LocalServer32", "BusName"), bus);
  EXPECT_TRUE(fs::exists(ipc::ServiceFilePath(bus)));

  // The server started from it works in that folder.
  {
    auto o = ipc::CreateObject(kProgId);
    EXPECT_EQ(com::getProperty(o, "DataFolder").toString(), files::DataFolder());
  }

  r = testing_tools::run({PROBE_SERVER, "/unregserver"}, {folder, {}, false});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_FALSE(reg::KeyExists(key));
  EXPECT_FALSE(reg::KeyExists(std::string("HKCR\\") + kProgId));
  EXPECT_FALSE(fs::exists(ipc::ServiceFilePath(bus)));
}

TEST_F(Ipc, FailedActivationsSayWhy) {
  try {
    ipc::CreateObject("LonplugTest.NotRegistered");
    ADD_FAILURE() << "created";
  } catch (const com::Error& e) {
    EXPECT_EQ(e.hresult(), com::REGDB_E_CLASSNOTREG);
  }
  // Registered, but the bus cannot start it.
  fs::remove(ipc::ServiceFilePath(ipc::BusName(kClsid, files::DataFolder())));
  try {
    ipc::CreateObject(kProgId);
    ADD_FAILURE() << "created";
  } catch (const com::Error& e) {
    EXPECT_EQ(e.hresult(), ipc::RPC_S_SERVER_UNAVAILABLE);
    EXPECT_NE(e.description().find("service"), std::string::npos) << e.description();
  }
}

TEST_F(Ipc, BoxesOfAServerAreScriptedOrTakeTheirDefaultAndAreLogged) {
  const std::string script = home() + "/script", log = home() + "/box log";
  std::ofstream(script) << "no Really delete\n\n" << home() + "/chosen file.txt\n" << "cancel\n" << "yes Other box\n"
                         << "  \n" << "retry\n";
  activationEnvironment({{"LONPLUG_SEAMS_SCRIPT", QString::fromStdString(script)},
                         {"LONPLUG_SEAMS_LOG", QString::fromStdString(log)}});
  auto o = ipc::CreateObject(kProgId);
  EXPECT_EQ(call(o, "Ask", {Variant("Really delete\tit?"), Variant(4 + 32)}).toLong(), 7);  // scripted No
  EXPECT_EQ(call(o, "AskFile", {Variant("Open")}).toString(), home() + "/chosen file.txt");
  EXPECT_EQ(call(o, "AskFile", {Variant("Save")}).toString(), "");  // cancelled
  // A box the next line is not for takes its default button; the line waits for its box.
  EXPECT_EQ(call(o, "Ask", {Variant("Unscripted\nbox"), Variant(4 + 256)}).toLong(), 7);
  // A box without the scripted button takes its default; the line waits for a box with it.
  EXPECT_EQ(call(o, "Ask", {Variant("Other box"), Variant(0)}).toLong(), 1);
  EXPECT_EQ(call(o, "Ask", {Variant("Other box"), Variant(4)}).toLong(), 6);
  EXPECT_EQ(call(o, "Ask", {Variant("Retry?"), Variant(5)}).toLong(), 4);  // past a blank line
  EXPECT_EQ(call(o, "Ask", {Variant("After the script"), Variant(1)}).toLong(), 1);

  std::ifstream in(log);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  const std::vector<std::string> expected = {
      "Probe\t36\tReally delete\\tit?\tno\tscripted",
      "Open\topen\t\t" + home() + "/chosen file.txt\tscripted",
      "Save\topen\t\tcancel\tscripted",
      "Probe\t260\tUnscripted\\nbox\tno\tdefault",
      "Probe\t0\tOther box\tok\tdefault\tthe script's yes is not a button of this box",
      "Probe\t4\tOther box\tyes\tscripted",
      "Probe\t5\tRetry?\tretry\tscripted",
      "Probe\t1\tAfter the script\tok\tdefault",
  };
  EXPECT_EQ(lines, expected);
}

}  // namespace
