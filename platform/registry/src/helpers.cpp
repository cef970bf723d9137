// The key helpers the key functions are built from: rows of keys and values, handles, paths.
#include <cstring>

#include "internal.h"

namespace reg::detail {

std::string fold(std::string_view s) {
  std::string r(s);
  for (char& c : r) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return r;
}

bool iequal(std::string_view a, std::string_view b) { return fold(a) == fold(b); }

std::int64_t insertKey(std::int64_t parent, std::string_view name) {
  Stmt st("INSERT INTO keys(parent, name, fold) VALUES(?1, ?2, ?3)");
  st.bind(1, parent).bind(2, name).bind(3, fold(name));
  st.step();
  return sqlite3_last_insert_rowid(gState.db);
}

void putValue(std::int64_t key, std::string_view name, DWORD type, const void* data, std::size_t size) {
  // A value written again as it stands is left alone: the upsert would still touch the
  // sequence table, and its commit and checkpoint would wait for the disk (settings are saved
  // on every click, mostly unchanged).
  {
    Stmt same("SELECT 1 FROM vals WHERE key = ?1 AND fold = ?2 AND type = ?3 AND data = ?4");
    same.bind(1, key).bind(2, fold(name)).bind(3, static_cast<std::int64_t>(type)).bindBlob(4, data, size);
    if (same.step()) return;
  }
  Stmt st(
      "INSERT INTO vals(key, name, fold, type, data) VALUES(?1, ?2, ?3, ?4, ?5) "
      "ON CONFLICT(key, fold) DO UPDATE SET type = excluded.type, data = excluded.data");
  st.bind(1, key).bind(2, name).bind(3, fold(name)).bind(4, static_cast<std::int64_t>(type)).bindBlob(5, data, size);
  st.step();
}

bool keyAlive(std::int64_t id) {
  Stmt st("SELECT 1 FROM keys WHERE id = ?1");
  st.bind(1, id);
  return st.step();
}

// The key id of a handle; ERROR_INVALID_HANDLE or ERROR_KEY_DELETED in `code` otherwise.
std::int64_t keyOf(HKEY key, LONG& code) {
  code = ERROR_SUCCESS;
  if (key == HKEY_LOCAL_MACHINE) return kHklmId;
  if (key == HKEY_CURRENT_USER) return kHkcuId;
  if (key == HKEY_CLASSES_ROOT) return kClassesId;
  auto it = gState.handles.find(reinterpret_cast<std::uintptr_t>(key));
  if (it == gState.handles.end()) {
    code = ERROR_INVALID_HANDLE;
    return 0;
  }
  if (!keyAlive(it->second)) {
    code = ERROR_KEY_DELETED;
    return 0;
  }
  return it->second;
}

HKEY newHandle(std::int64_t id) {
  std::uintptr_t h = gState.nextHandle++;
  gState.handles.emplace(h, id);
  return reinterpret_cast<HKEY>(h);
}

// The levels of a key path; ERROR_BAD_PATHNAME for an empty level or a leading "\",
// ERROR_INVALID_PARAMETER for a level that is too long.
LONG splitKeyPath(std::string_view s, std::vector<std::string_view>& parts) {
  parts.clear();
  if (s.empty()) return ERROR_SUCCESS;
  if (s.back() == '\\') s.remove_suffix(1);
  std::size_t start = 0;
  while (start <= s.size()) {
    std::size_t end = s.find('\\', start);
    if (end == std::string_view::npos) end = s.size();
    std::string_view part = s.substr(start, end - start);
    if (part.empty()) return ERROR_BAD_PATHNAME;
    if (part.size() > kMaxKeyNameLength) return ERROR_INVALID_PARAMETER;
    parts.push_back(part);
    start = end + 1;
  }
  return ERROR_SUCCESS;
}

std::int64_t findChild(std::int64_t parent, std::string_view name) {
  Stmt st("SELECT id FROM keys WHERE parent = ?1 AND fold = ?2");
  st.bind(1, parent).bind(2, fold(name));
  return st.step() ? st.integer(0) : 0;
}

LONG splitKeyPath(const char* subKey, std::vector<std::string_view>& parts) {
  return splitKeyPath(std::string_view(subKey ? subKey : ""), parts);
}

std::int64_t createPath(std::int64_t from, const std::vector<std::string_view>& parts, bool* created) {
  std::int64_t id = from;
  bool made = false;
  for (auto part : parts) {
    std::int64_t child = findChild(id, part);
    made = !child;
    id = child ? child : insertKey(id, part);
  }
  if (created) *created = made;
  return id;
}

// The key below `from` named by parts, or 0.
std::int64_t walk(std::int64_t from, const std::vector<std::string_view>& parts) {
  std::int64_t id = from;
  for (auto part : parts) {
    id = findChild(id, part);
    if (!id) return 0;
  }
  return id;
}

// Resolves (key, subKey) for reading: the key id, or an error code.
LONG resolve(HKEY key, const char* subKey, std::int64_t& id) {
  LONG code;
  std::int64_t base = keyOf(key, code);
  if (code != ERROR_SUCCESS) return code;
  std::vector<std::string_view> parts;
  code = splitKeyPath(subKey, parts);
  if (code != ERROR_SUCCESS) return code;
  id = walk(base, parts);
  return id ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

std::string valueName(const char* name) { return name ? std::string(name) : std::string(); }

bool hasSubkeys(std::int64_t id) {
  Stmt st("SELECT 1 FROM keys WHERE parent = ?1 LIMIT 1");
  st.bind(1, id);
  return st.step();
}

std::vector<std::int64_t> subtree(std::int64_t id) {
  Stmt st(
      "WITH RECURSIVE sub(id) AS (SELECT ?1 UNION ALL SELECT k.id FROM keys k JOIN sub s ON k.parent = s.id) "
      "SELECT id FROM sub");
  st.bind(1, id);
  std::vector<std::int64_t> ids;
  while (st.step()) ids.push_back(st.integer(0));
  return ids;
}

void deleteKeyRow(std::int64_t id) {
  {
    Stmt st("DELETE FROM vals WHERE key = ?1");
    st.bind(1, id);
    st.step();
  }
  Stmt st("DELETE FROM keys WHERE id = ?1");
  st.bind(1, id);
  st.step();
}

// Copies a name with its null into a buffer of *size bytes.
LONG copyName(const std::string& name, char* buffer, DWORD* size) {
  if (!buffer || !size) return ERROR_INVALID_PARAMETER;
  if (name.size() + 1 > *size) return ERROR_MORE_DATA;
  std::memcpy(buffer, name.data(), name.size());
  buffer[name.size()] = '\0';
  *size = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

// Hands out value data as the query functions do.
LONG copyData(const std::vector<BYTE>& bytes, BYTE* data, DWORD* size) {
  if (!size) return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
  auto n = static_cast<DWORD>(bytes.size());
  if (!data) {
    *size = n;
    return ERROR_SUCCESS;
  }
  if (*size < n) {
    *size = n;
    return ERROR_MORE_DATA;
  }
  if (n) std::memcpy(data, bytes.data(), n);
  *size = n;
  return ERROR_SUCCESS;
}

}  // namespace reg::detail
