#pragma once
// Out-of-process classes over D-Bus, and starting programs.
//
// A local server is a program whose classes live on the session bus. Each class has a bus name
// made from its CLSID and a digest of the data folder, so that data folders never share a
// server, and an XML contract (one D-Bus method per member and accessor, types b, n, i, s)
// that the server serves by introspection and the client types its arguments by.
//
// Client: CreateObject(progId) resolves HKCR\<ProgID>\CLSID and the class's LocalServer32 key
// (value "BusName"), starts the server by D-Bus activation when it is not running (with
// -Embedding), and answers a proxy whose late-bound calls travel to the object. A COM error of
// the object arrives as the same com::Error; a call to a server that has gone raises
// RPC_E_DISCONNECTED, a failed activation RPC_S_SERVER_UNAVAILABLE with its reason. Every call
// waits a bounded time (CallLimit) and then raises RPC_E_TIMEOUT. Before the first call the client
// checks that the name's owner is the user's own process of the program that the registry names
// for the class (E_ACCESSDENIED otherwise); every call then goes to that owner's unique name.
//
// Server: ServerMain handles /regserver and /unregserver, claims the bus names of a COM start,
// runs `main`, and serves calls on the UI thread through the event loop, nested loops included.
// An object belongs to the bus client that created it: a client leaving the bus releases its
// objects. A server started by the bus ends by itself once no object is left and no window is
// shown (SetIdleEnd).
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "com/dispatch.h"
#include "com/error.h"

namespace ipc {

constexpr com::HRESULT RPC_E_DISCONNECTED = static_cast<com::HRESULT>(0x80010108u);
constexpr com::HRESULT RPC_S_SERVER_UNAVAILABLE = static_cast<com::HRESULT>(0x800706BAu);
constexpr com::HRESULT RPC_E_TIMEOUT = static_cast<com::HRESULT>(0x8001011Fu);
constexpr com::HRESULT E_ACCESSDENIED = static_cast<com::HRESULT>(0x80070005u);

// ---- Time limits ------------------------------------------------------------------------------

// How long a client waits for the answer to one call. The default is far beyond any command in
// normal use: a command may run an installation or wait for a person's answer to a message box.
constexpr std::chrono::milliseconds kDefaultCallLimit = std::chrono::minutes(30);
// How long an activated program may take to claim its bus name (never longer than the call
// limit); the bus itself would wait 120 s.
constexpr std::chrono::milliseconds kActivationLimit = std::chrono::seconds(30);
// Sets the call limit of this process's clients (at least 1 ms, at most about 24 days).
void SetCallLimit(std::chrono::milliseconds limit);
std::chrono::milliseconds CallLimit();

// ---- Contracts --------------------------------------------------------------------------------

// One D-Bus method of a contract: a member ("SendCommand") or an accessor ("get_Visible",
// "put_Visible", "putref_X"), its parameter types in order and its result type (0: none).
struct ContractMethod {
  std::string name;
  std::string in;  // one of b n i s per parameter
  char out = 0;
};
struct Contract {
  std::string interfaceName;
  std::vector<ContractMethod> methods;
  const ContractMethod* find(std::string_view name) const;  // exact name
};
// Parses a contract's XML (a <node> or an <interface>); raises com::Error (5) with the reason.
Contract ParseContract(std::string_view xml);

// ---- Server side ------------------------------------------------------------------------------

struct ServerClass {
  std::string clsid;     // "{...}", our own GUID
  std::string progId;
  std::string contract;  // the XML contract
  std::function<com::Ptr<com::IDispatch>()> create;
};

// What `main` answers to go on serving in the event loop; any other value ends the process with
// it at once.
constexpr int kServe = -1;

// The body of a server program's main. "/regserver" or "/unregserver" (any case) registers or
// removes the classes and ends (0 only when every write succeeded), without running `main`.
// "-Embedding" (a start by D-Bus activation) claims every class's bus name without queueing
// (a copy that cannot exits 1) before `main` runs. Then `main`, then the event loop until
// EndProcess.
int ServerMain(int argc, char** argv, std::vector<ServerClass> classes, std::function<int()> main);
// Registers (or removes) the classes of this process's ServerMain in process, writing what
// "/regserver" ("/unregserver") writes: 0 when every write succeeded, 1 otherwise or outside
// ServerMain.
int RegisterServerClasses(bool unregister);
// The process was started to serve a client (-Embedding).
bool StartedByCom();
// Ends the run of ServerMain with `code`: its event loop ends, or is never entered when asked
// before it, and ServerMain returns the code once its objects and the bus are gone. From then on
// the server takes no call but a release: the others are answered RPC_E_DISCONNECTED. While
// ServerMain's application exists the process is never ended from inside (the static
// destruction would run under it); outside ServerMain it ends at once.
void EndProcess(int code = 0);
// A server started by the bus that has had no object and no window shown for a while (a second
// after its last object; longer while it waits for its first) is no longer reachable by anyone
// but a new client: it runs `end`, which must end the process (default EndProcess(0)).
constexpr std::chrono::milliseconds kIdleEnd = std::chrono::seconds(1);
constexpr std::chrono::milliseconds kFirstObjectWait = std::chrono::seconds(10);
void SetIdleEnd(std::function<void()> end);

// The bus name of a class in a data folder.
std::string BusName(std::string_view clsid, const std::string& dataFolder);
// The D-Bus activation file of a bus name: $XDG_DATA_HOME/dbus-1/services/<name>.service.
std::string ServiceFilePath(const std::string& busName);

// ---- Client side ------------------------------------------------------------------------------

class RemoteObject;
com::Ptr<RemoteObject> CreateObject(std::string_view progId, std::string_view connection);

// A proxy of an object in a local server.
class RemoteObject : public com::IDispatch {
public:
  ~RemoteObject() override;  // releases the object when release() was not called
  using IDispatch::Invoke;
  // Names compare without regard to letter case; get_/put_/putref_ accessors share the id of
  // their property.
  std::int32_t GetIDOfName(std::string_view name) const override;
  com::Variant Invoke(std::int32_t dispid, com::DispKind kind, com::Args& args) override;
  // By name: also an unknown name's error 438 names the class as its source.
  com::Variant Invoke(std::string_view name, com::DispKind kind, com::Args& args) override;

  pid_t serverPid() const;
  const Contract& contract() const;
  // Releases the object now (its destructor runs in the server); later calls, a second release
  // included, raise RPC_E_DISCONNECTED.
  void release();
  // Waits until the server has left the bus; false when it is still there after limitMs (< 0:
  // no limit). Raises RPC_E_DISCONNECTED at once when the bus itself has gone. The event loop runs
  // meanwhile.
  bool waitServerExit(std::int64_t limitMs) const;

  struct Impl;
  explicit RemoteObject(std::unique_ptr<Impl> impl);

private:
  friend com::Ptr<RemoteObject> CreateObject(std::string_view, std::string_view);
  com::Variant invoke(std::int32_t dispid, com::DispKind kind, com::Args& args);
  std::unique_ptr<Impl> d_;
};

// Creates an object of a registered local-server class. `connection` names a private bus
// connection of this process (made on first use), so that one process can act as several
// clients; empty: the shared session connection. REGDB_E_CLASSNOTREG for a ProgID without a
// local server (nothing is started); E_ACCESSDENIED when the class's bus name is held by a
// process that is not the user's own copy of the registered program.
com::Ptr<RemoteObject> CreateObject(std::string_view progId, std::string_view connection = {});

// Closes the bus connections this process's clients opened (never the shared session
// connection, which a server in the same process serves on). Called
// once the last proxy is gone and while the application still exists, so that nothing of the
// bus layer (a call still on its way to a lost bus) is left to the static destruction after main.
void CloseClientConnections();

// ---- Starting programs ------------------------------------------------------------------------

class Process {
public:
  pid_t pid() const { return pid_; }
  int windowStyle() const { return windowStyle_; }
  bool ended() const { return ended_; }
  int exitCode() const { return exitCode_; }  // -1 when it did not exit by itself

  Process(pid_t pid, int windowStyle) : pid_(pid), windowStyle_(windowStyle) {}
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  // Checks without waiting whether it has ended.
  bool poll();

private:
  pid_t pid_;
  int windowStyle_;
  bool ended_ = false;
  int exitCode_ = -1;
};

// Starts the program at an absolute path with an argument vector: no shell, no search of PATH.
// The window style is recorded only. Raises com::Error (53 file not found, 75 path/file access
// error, 5 for a relative name) with the reason when it cannot start.
std::shared_ptr<Process> StartProcess(const std::string& absolutePath, const std::vector<std::string>& args,
                                      int windowStyle = 1);
// Waits for the process's end while the event loop runs; limitMs < 0 waits without limit.
// True when it has ended.
bool WaitProcess(const std::shared_ptr<Process>& process, std::int64_t limitMs);

}  // namespace ipc
