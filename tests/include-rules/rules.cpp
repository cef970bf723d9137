#include "rules.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <set>

namespace include_rules {

namespace fs = std::filesystem;

namespace {

const std::set<std::string> kSourceExtensions{".h", ".hh", ".hpp", ".hxx", ".inl", ".c", ".cc", ".cpp", ".cxx"};
const std::set<std::string> kHeaderExtensions{".h", ".hh", ".hpp", ".hxx", ".inl"};
const std::set<std::string> kPlatformAreas{"platform", "tools", "bench", "fuzz"};
const std::set<std::string> kComponentAreas{"runtime", "feature-controls", "service-window", "plugin-program"};
std::vector<std::string> parts(const fs::path& relative) {
  std::vector<std::string> out;
  for (const auto& p : relative) out.push_back(p.string());
  return out;
}

std::string slashed(const fs::path& p) { return p.generic_string(); }

// The floors below the components: their code includes no header of a component.
const std::set<std::string> kBelowComponents{"platform", "interfaces"};

// A component whose library is split into parts: a folder each in its src/ and tests/, and the
// parts each may include from (its own always).
struct Parts {
  std::string component;
  std::map<std::string, std::set<std::string>> uses;
};
const std::vector<Parts> kParts{
    {"feature-controls",
     {{"common", {}},
      {"dialogs", {"common"}},
      {"report", {"common"}},
      {"display", {"common", "dialogs", "override"}},
      {"override", {"common"}}}},
};

const Parts* partsOf(const fs::path& component) {
  for (const auto& p : kParts)
    if (p.component == slashed(component)) return &p;
  return nullptr;
}

// The part folder a file lies in ("" outside src/<folder>/ and tests/<folder>/ of a component
// with parts); partFolder tells whether it lies in such a folder at all.
std::string partOf(const fs::path& component, const fs::path& relative, bool* partFolder = nullptr) {
  if (partFolder) *partFolder = false;
  const auto cs = parts(component);
  const auto ps = parts(relative);
  if (component.empty() || ps.size() < cs.size() + 3 || !std::equal(cs.begin(), cs.end(), ps.begin())) return {};
  const std::string& area = ps[cs.size()];
  if (area != "src" && area != "tests") return {};
  if (partFolder) *partFolder = true;
  return ps[cs.size() + 1];
}

bool inTestsFolder(const std::vector<std::string>& ps) {
  // The last part is the file itself.
  return std::any_of(ps.begin(), ps.end() - 1, [](const std::string& p) { return p == "tests"; });
}

bool isSystemCode(const std::vector<std::string>& ps) {
  return ps.size() > 1 && !kPlatformAreas.count(ps.front()) && !inTestsFolder(ps);
}

// The component a file belongs to (relative folder), or empty: the deepest folder that is a
// component root. runtime/<name> and the other areas are roots; so is every folder inside them
// that has a src/ folder of its own.
fs::path componentOf(const fs::path& root, const fs::path& relative) {
  auto ps = parts(relative);
  if (ps.size() < 2 || !kComponentAreas.count(ps.front())) return {};
  fs::path best;
  fs::path folder = ps.front();
  if (ps.front() != "runtime") best = folder;
  for (std::size_t i = 1; i + 1 < ps.size(); ++i) {
    folder /= ps[i];
    if (ps[i] == "src" || ps[i] == "include" || ps[i] == "tests") break;
    if ((ps.front() == "runtime" && i == 1) || fs::is_directory(root / folder / "src")) best = folder;
  }
  return best;
}

// A private header is a file in the src/ folder of a component root.
fs::path privateOwner(const fs::path& root, const fs::path& relative) {
  auto ps = parts(relative);
  fs::path folder;
  for (std::size_t i = 0; i + 1 < ps.size(); ++i) {
    if (ps[i] == "src" && !folder.empty() && componentOf(root, folder / "x") == folder) return folder;
    folder /= ps[i];
  }
  return {};
}

bool isBuildFolder(const fs::path& p) { return fs::exists(p / "CMakeCache.txt"); }

std::vector<fs::path> sourceFiles(const fs::path& root) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const fs::path& p = it->path();
    if (it->is_directory()) {
      const std::string name = p.filename().string();
      if ((!name.empty() && name[0] == '.') || isBuildFolder(p)) it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file() && kSourceExtensions.count(p.extension().string())) out.push_back(fs::relative(p, root));
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Every header of that relative name in a component's src/ folder.
std::vector<fs::path> privateHeadersNamed(const fs::path& root, const std::vector<fs::path>& srcFolders,
                                          const std::string& name) {
  std::vector<fs::path> out;
  for (const auto& src : srcFolders) {
    std::error_code ec;
    if (fs::is_regular_file(root / src / name, ec)) out.push_back(src / name);
    if (const Parts* p = partsOf(src.parent_path()))
      for (const auto& [part, uses] : p->uses)
        if (fs::is_regular_file(root / src / part / name, ec)) out.push_back(src / part / name);
  }
  return out;
}

std::string outsideLibrary(const std::string& header) {
  static const std::regex qt(R"(^Qt?[A-Z][A-Za-z0-9_]*(/.*)?$|^Qt[A-Za-z]*(/.*)?$)");
  static const std::regex dbus(R"(^dbus[-/].*|^dbus\.h$)");
  // Qt's headers have no extension, whichever way they are written ("QWidget", <QtCore/QTimer>).
  if (std::regex_match(header, qt)) return "Qt";
  if (header == "sqlite3.h" || header == "sqlite3ext.h") return "SQLite";
  if (std::regex_match(header, dbus)) return "D-Bus";
  return {};
}

}  // namespace

std::vector<Finding> check(const fs::path& root) {
  const auto files = sourceFiles(root);
  // The src/ folders of every component root, and the public headers of every component by the
  // name they are included with (the path below its include/ folder).
  std::vector<fs::path> srcFolders;
  std::map<std::string, fs::path> publicHeaders;
  std::map<std::string, fs::path> supportHeaders;  // tests/support: fixtures above the runtime
  for (const auto& f : files) {
    fs::path owner = privateOwner(root, f);
    if (!owner.empty() && std::find(srcFolders.begin(), srcFolders.end(), owner / "src") == srcFolders.end())
      srcFolders.push_back(owner / "src");
    const auto ps = parts(f);
    const bool support = ps.front() == "tests";
    if (!kComponentAreas.count(ps.front()) && !support) continue;
    const auto inc = std::find(ps.begin(), ps.end() - 1, "include");
    if (inc == ps.end() - 1 ||
        std::any_of(ps.begin() + (support ? 1 : 0), inc, [](const std::string& p) { return p == "src" || p == "tests"; }))
      continue;
    fs::path name;
    for (auto it = inc + 1; it != ps.end(); ++it) name /= *it;
    (support ? supportHeaders : publicHeaders).emplace(slashed(name), f);
  }

  static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::vector<Finding> findings;
  for (const auto& f : files) {
    const auto ps = parts(f);
    const bool system = isSystemCode(ps);
    const bool below = kBelowComponents.count(ps.front()) != 0;
    const fs::path component = componentOf(root, f);
    if (!system && !below && component.empty()) continue;
    const Parts* split = partsOf(component);
    bool inPartFolder = false;
    const std::string part = split ? partOf(component, f, &inPartFolder) : std::string();
    // A header of such a component outside its part folders (src/, include/) could pass a part's
    // header on to any other part: it may use only the parts that use none.
    const bool sharedHeader = split && !inPartFolder && kHeaderExtensions.count(f.extension().string());
    if (inPartFolder && !split->uses.count(part)) {
      findings.push_back({slashed(f), 1, "lies in " + part + "/, which is no part of " + slashed(component) +
                                             "; add the part to the include rules"});
    }
    std::ifstream in(root / f);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
      ++number;
      std::smatch m;
      if (!std::regex_search(line, m, include)) continue;
      const char open = m[1].str()[0];
      const std::string header = m[2].str();
      if (system) {
        const std::string library = outsideLibrary(header);
        if (!library.empty()) {
          findings.push_back({slashed(f), number, "includes the " + library + " header <" + header +
                                                      ">; reach it through platform/"});
          continue;
        }
      }
      // The header the include names: beside the file or in a folder above it first (an include
      // folder of the file's own target), else whatever private header has that name.
      std::vector<fs::path> targets;
      std::error_code ec;
      if (open == '"') {
        for (fs::path folder = f.parent_path();; folder = folder.parent_path()) {
          const fs::path candidate = (folder / header).lexically_normal();
          if (fs::is_regular_file(root / candidate, ec)) {
            targets.push_back(candidate);
            break;
          }
          if (folder.empty()) break;
        }
      }
      if (below) {
        // The floors below reach no component, not even its public headers.
        const auto pub = publicHeaders.find(header);
        const auto sup = supportHeaders.find(header);
        if (targets.empty() && pub != publicHeaders.end()) targets.push_back(pub->second);
        if (targets.empty() && sup != supportHeaders.end()) targets.push_back(sup->second);
        // A component's private header by its bare name: its src/ folder may be on the include path.
        if (targets.empty()) targets = privateHeadersNamed(root, srcFolders, header);
        for (const auto& t : targets) {
          if (parts(t).front() == "tests") {
            findings.push_back({slashed(f), number, "includes \"" + header + "\", a test support header (" + slashed(t) +
                                                        "); " + ps.front() + "/ code uses no test fixture"});
            continue;
          }
          const fs::path owner = componentOf(root, t);
          if (owner.empty()) continue;
          findings.push_back({slashed(f), number, "includes \"" + header + "\", a header of " + slashed(owner) + " (" +
                                                      slashed(t) + "); " + ps.front() +
                                                      "/ lies below the components and uses none of them"});
        }
        continue;
      }
      if (component.empty()) continue;
      // The part folders of the file's own component are on its include path.
      if (targets.empty() && split) {
        for (const auto& [name, uses] : split->uses)
          for (const char* area : {"src", "tests"})
            if (fs::is_regular_file(root / component / area / name / header, ec))
              targets.push_back(component / area / name / header);
      }
      // Its own src/ and include/ folders next, then any component's private header of that name.
      for (const char* area : {"src", "include"})
        if (targets.empty() && fs::is_regular_file(root / component / area / header, ec))
          targets.push_back(component / area / header);
      if (targets.empty()) targets = privateHeadersNamed(root, srcFolders, header);
      for (const auto& t : targets) {
        const fs::path owner = privateOwner(root, t);
        if (!owner.empty() && owner != component) {
          findings.push_back({slashed(f), number, "includes \"" + header + "\", a private header of " + slashed(owner) +
                                                      " (" + slashed(t) + "); use its include/ folder"});
          continue;
        }
        if (!split || (inPartFolder && !split->uses.count(part))) continue;
        const std::string used = partOf(component, t);
        if (used.empty() || used == part) continue;
        if (inPartFolder ? split->uses.at(part).count(used) != 0 : !sharedHeader || split->uses.at(used).empty())
          continue;
        const std::string who = inPartFolder ? "the part " + part + " of " + slashed(component)
                                             : "a header of " + slashed(component) + " outside its parts";
        findings.push_back({slashed(f), number, "includes \"" + header + "\" of the part " + used + " (" + slashed(t) +
                                                    "); " + who + " may not use it"});
      }
    }
  }
  return findings;
}

}  // namespace include_rules
