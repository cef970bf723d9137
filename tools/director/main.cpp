// director [--timeout SECONDS] PROGID STEP...: creates one object of a local-server class and runs
// the steps on it. Exit status: 0 done, 1 a COM error, 2 usage, 3 activation or connection
// failure (a server that is not the registered program included), 4 no answer within the limit.
#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "com/text.h"
#include "files/files.h"
#include "ipc/ipc.h"

namespace {

constexpr int kDone = 0, kComError = 1, kUsage = 2, kNoServer = 3, kTimedOut = 4;

int usage(const std::string& why, bool asked = false) {
  if (!why.empty()) std::fprintf(stderr, "director: %s\n", why.c_str());
  std::fprintf(asked ? stdout : stderr,
               "usage: director [--timeout SECONDS] PROGID STEP...\n"
               "  --timeout SECONDS  how long each step may wait for the server (default %lld min)\n"
               "steps, on the newest object:\n"
               "  set NAME VALUE    put a property\n"
               "  get NAME          read a property\n"
               "  call NAME ARG...  call a method (as many arguments as its contract has)\n"
               "  create            create another object, as a second director\n"
               "  release           release the newest object\n"
               "  pid               the server's process id\n"
               "  wait-exit         wait until the server has left the bus\n"
               "exit status: 0 done, 1 error of the object, 2 usage, 3 no server or not the registered one,\n"
               "  4 no answer within the time limit\n",
               static_cast<long long>(std::chrono::duration_cast<std::chrono::minutes>(ipc::kDefaultCallLimit).count()));
  return asked ? kDone : kUsage;
}

// Whole seconds from 1 to a limit the bus can wait for (about 24 days).
bool parseSeconds(const std::string& text, long long& seconds) {
  if (text.empty() || text.size() > 7 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  seconds = std::stoll(text);
  return seconds >= 1 && seconds <= 2000000;
}

std::string shown(const com::Variant& v) {
  if (v.isEmpty()) return "(nothing)";
  if (v.isString()) return "\"" + v.toString() + "\"";
  return v.toString();
}

// Activation and lost connections are the environment's failures, not the object's.
int statusOf(const com::Error& e) {
  if (e.hresult() == ipc::RPC_E_TIMEOUT) return kTimedOut;
  return e.hresult() == ipc::RPC_S_SERVER_UNAVAILABLE || e.hresult() == ipc::RPC_E_DISCONNECTED ||
                 e.hresult() == ipc::E_ACCESSDENIED
             ? kNoServer
             : kComError;
}

// The source is often the caller's ProgID: shown as outside input.
int fail(const com::Error& e) {
  std::fprintf(stderr, "error 0x%08X (source: %s): %s\n", static_cast<unsigned>(e.hresult()),
               files::Echo(e.source()).c_str(), e.description().c_str());
  return statusOf(e);
}

struct Step {
  std::string verb;
  std::vector<std::string> args;  // for "call": the method's name, then its arguments
};

// The words of a step after its verb, for verbs whose count does not depend on the contract.
int fixedCount(const std::string& verb) {
  if (verb == "set") return 2;
  if (verb == "get") return 1;
  if (verb == "create" || verb == "release" || verb == "pid" || verb == "wait-exit") return 0;
  return -1;
}

const ipc::ContractMethod* methodOf(const ipc::Contract& contract, const std::string& name) {
  if (const auto* m = contract.find(name)) return m;
  for (const auto& c : contract.methods)
    if (com::iequals(c.name, name)) return &c;
  return nullptr;
}

// Splits the words into steps exactly: a step takes as many words as it has arguments (a call
// as many as its method in the contract), and the word after them must be a step again.
// Without the contract (before activation) it stops at the first call. Answers the usage
// error, or "".
std::string parse(const std::vector<std::string>& words, const ipc::Contract* contract, std::vector<Step>& steps) {
  steps.clear();
  for (std::size_t i = 0; i < words.size();) {
    const std::string& verb = words[i];
    std::size_t n = 0;
    if (verb == "call") {
      if (i + 1 >= words.size()) return "call needs a NAME";
      if (!contract) return "";
      const ipc::ContractMethod* m = methodOf(*contract, words[i + 1]);
      if (!m) return "the contract has no method \"" + files::Echo(words[i + 1]) + "\"";
      n = 1 + m->in.size();
      if (i + 1 + n > words.size()) return words[i + 1] + " takes " + std::to_string(m->in.size()) + " argument(s)";
    } else {
      const int count = fixedCount(verb);
      if (count < 0) return "unknown step \"" + files::Echo(verb) + "\"";
      n = static_cast<std::size_t>(count);
      if (i + 1 + n > words.size()) return verb + " needs " + std::to_string(n) + " argument(s)";
    }
    steps.push_back(Step{verb, std::vector<std::string>(words.begin() + static_cast<std::ptrdiff_t>(i + 1),
                                                        words.begin() + static_cast<std::ptrdiff_t>(i + 1 + n))});
    i += 1 + n;
  }
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  for (; first < argc && std::string(argv[first]).rfind("-", 0) == 0; ++first) {
    const std::string option = argv[first];
    if (option == "--help" || option == "-h") return usage("", true);
    std::string value;
    if (option == "--timeout" && first + 1 < argc) value = argv[++first];
    else if (option.rfind("--timeout=", 0) == 0) value = option.substr(10);
    else if (option == "--timeout") return usage("--timeout needs SECONDS");
    else return usage("unknown option \"" + files::Echo(option) + "\"");
    long long seconds = 0;
    if (!parseSeconds(value, seconds))
      return usage("--timeout takes whole seconds from 1 to 2000000, not \"" + files::Echo(value) + "\"");
    ipc::SetCallLimit(std::chrono::seconds(seconds));
  }
  if (first >= argc) return usage("");
  const std::string progId = argv[first];
  std::vector<std::string> words(argv + first + 1, argv + argc);
  // The steps up to the first call are checked before anything starts; the rest once the
  // contract is known, still before the first step runs.
  std::vector<Step> steps;
  if (std::string why = parse(words, nullptr, steps); !why.empty()) return usage(why);

  QCoreApplication app(argc, argv);
  // Every way out closes the bus connections after the objects are released, while the
  // application still exists.
  struct ClientEnd {
    ~ClientEnd() { ipc::CloseClientConnections(); }
  } clientEnd;
  std::vector<com::Ptr<ipc::RemoteObject>> objects;
  int directors = 0;
  auto create = [&] {
    // Each object after the first has a bus connection of its own, as another director would.
    std::string connection = directors == 0 ? std::string() : "director-" + std::to_string(directors);
    ++directors;
    auto o = ipc::CreateObject(progId, connection);
    std::printf("create %s: server pid %d\n", progId.c_str(), static_cast<int>(o->serverPid()));
    std::fflush(stdout);
    objects.push_back(std::move(o));
  };
  try {
    create();
  } catch (const com::Error& e) {
    fail(e);
    // An unregistered class starts nothing: that, too, is a failed activation.
    return e.hresult() == static_cast<com::HRESULT>(0x80040154u) ? kNoServer : statusOf(e);
  }

  if (std::string why = parse(words, &objects.back()->contract(), steps); !why.empty()) return usage(why);

  try {
    for (const Step& step : steps) {
      const std::string& verb = step.verb;
      auto& o = objects.back();
      if (verb == "set") {
        const std::string& name = step.args[0];
        const std::string& value = step.args[1];
        com::putProperty(o, name, com::Variant(value));
        std::printf("set %s = %s\n", name.c_str(), value.c_str());
      } else if (verb == "get") {
        const std::string& name = step.args[0];
        std::printf("get %s = %s\n", name.c_str(), shown(com::getProperty(o, name)).c_str());
      } else if (verb == "call") {
        const std::string& name = step.args[0];
        com::Args args(step.args.begin() + 1, step.args.end());
        com::Variant r = com::callMethod(o, name, args);
        std::printf("call %s = %s\n", name.c_str(), shown(r).c_str());
      } else if (verb == "create") {
        create();
      } else if (verb == "release") {
        o->release();
        std::printf("release\n");
        // The server's pid stays known for wait-exit.
        if (objects.size() > 1) objects.pop_back();
      } else if (verb == "pid") {
        std::printf("pid %d\n", static_cast<int>(o->serverPid()));
      } else if (verb == "wait-exit") {
        // Until the server leaves the bus, within the time limit; a bus that goes ends it.
        const auto limit = ipc::CallLimit().count();
        if (!o->waitServerExit(limit)) {
          throw com::Error(ipc::RPC_E_TIMEOUT, "the server (process " + std::to_string(o->serverPid()) +
                                                   ") did not leave the bus within " + std::to_string(limit / 1000) + " s",
                           progId);
        }
        std::printf("wait-exit: the server has left the bus\n");
      }
      std::fflush(stdout);
    }
  } catch (const com::Error& e) {
    std::fflush(stdout);
    return fail(e);
  }
  return kDone;
}
