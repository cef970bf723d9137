// The key functions, each one transaction under the lock.
#include <algorithm>

#include "internal.h"

namespace reg {

using namespace detail;

// Implements the key and value calls and the batch write over the database. Every call hands a
// lambda to run, which holds gMutex and one transaction around it, so a write that returns an
// error leaves no rows behind. Handles are integers mapped to key ids, and each call resolves them
// again through keyOf, so a handle whose key was deleted in the meantime gives ERROR_KEY_DELETED.
// WriteBatch first checks every path and value name with the same splitter, then creates keys and
// sets values in one write transaction.
const HKEY HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(std::uintptr_t{0x80000000});
const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(std::uintptr_t{0x80000001});
const HKEY HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(std::uintptr_t{0x80000002});

LONG RegOpenKeyEx(HKEY key, const char* subKey, DWORD, REGSAM, HKEY* result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  return run(false, [&]() -> LONG {
    std::int64_t id = 0;
    // The handle is made only once every level resolves; a missing level returns
    // ERROR_FILE_NOT_FOUND and leaves *result as it was.
    LONG code = resolve(key, subKey, id);
    if (code != ERROR_SUCCESS) return code;
    *result = newHandle(id);
    return ERROR_SUCCESS;
  });
}

LONG RegCreateKeyEx(HKEY key, const char* subKey, DWORD, char*, DWORD, REGSAM, const void*, HKEY* result,
                    DWORD* disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  return run(true, [&]() -> LONG {
    LONG code;
    std::int64_t id = keyOf(key, code);
    if (code != ERROR_SUCCESS) return code;
    std::vector<std::string_view> parts;
    code = splitKeyPath(subKey, parts);
    if (code != ERROR_SUCCESS) return code;
    bool created = false;
    // created describes the last level only. For A\B with A present and B missing it is true, and
    // with both present it is false. An empty subKey gives no levels, so the base key gets a new
    // handle and REG_OPENED_EXISTING_KEY.
    id = createPath(id, parts, &created);
    *result = newHandle(id);
    if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return ERROR_SUCCESS;
  });
}

LONG RegCloseKey(HKEY key) {
  // The predefined handles are never in the map, so closing them does nothing. This call sets the
  // last-error text itself because it does not go through run.
  if (key == HKEY_LOCAL_MACHINE || key == HKEY_CURRENT_USER || key == HKEY_CLASSES_ROOT) return ERROR_SUCCESS;
  std::lock_guard lock(gMutex);
  bool closed = gState.handles.erase(reinterpret_cast<std::uintptr_t>(key)) > 0;
  tlsLastError = closed ? std::string() : FormatError(ERROR_INVALID_HANDLE);
  return closed ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegQueryValueEx(HKEY key, const char* name, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
  return run(false, [&]() -> LONG {
    LONG code;
    std::int64_t id = keyOf(key, code);
    if (code != ERROR_SUCCESS) return code;
    Stmt st("SELECT type, data FROM vals WHERE key = ?1 AND fold = ?2");
    // A null name is the empty name, which is the key's default value; names match in any ASCII
    // case through the fold column.
    st.bind(1, id).bind(2, fold(valueName(name)));
    if (!st.step()) return ERROR_FILE_NOT_FOUND;
    if (type) *type = static_cast<DWORD>(st.integer(0));
    // With data null, only the needed size is reported. A buffer that is too small gives
    // ERROR_MORE_DATA with the needed size, and the read still commits.
    return copyData(st.blob(1), data, size);
  });
}

LONG RegSetValueEx(HKEY key, const char* name, DWORD, DWORD type, const BYTE* data, DWORD size) {
  // Null data is allowed only with size 0, which stores a zero-length blob. Both checks run before
  // the lock, so a bad argument costs no database work.
  if (!data && size) return ERROR_INVALID_PARAMETER;
  std::string vname = valueName(name);
  if (vname.size() > kMaxValueNameLength) return ERROR_INVALID_PARAMETER;
  return run(true, [&]() -> LONG {
    LONG code;
    std::int64_t id = keyOf(key, code);
    if (code != ERROR_SUCCESS) return code;
    // putValue skips a write that would store the same type and bytes, so run finds no change and
    // does not checkpoint.
    putValue(id, vname, type, data, size);
    return ERROR_SUCCESS;
  });
}

LONG RegDeleteValue(HKEY key, const char* name) {
  return run(true, [&]() -> LONG {
    LONG code;
    std::int64_t id = keyOf(key, code);
    if (code != ERROR_SUCCESS) return code;
    Stmt st("DELETE FROM vals WHERE key = ?1 AND fold = ?2");
    st.bind(1, id).bind(2, fold(valueName(name)));
    st.step();
    // This counts the rows of the delete just stepped, so no match means the value did not exist.
    if (sqlite3_changes(gState.db) == 0) return ERROR_FILE_NOT_FOUND;
    return ERROR_SUCCESS;
  });
}

LONG RegDeleteKey(HKEY key, const char* subKey) {
  return run(true, [&]() -> LONG {
    std::int64_t id = 0;
    LONG code = resolve(key, subKey, id);
    if (code != ERROR_SUCCESS) return code;
    // The four fixed rows are never removed, and a key with subkeys is refused; its values go with
    // the row.
    if (isProtected(id) || hasSubkeys(id)) return ERROR_ACCESS_DENIED;
    deleteKeyRow(id);
    return ERROR_SUCCESS;
  });
}

LONG RegDeleteTree(HKEY key, const char* subKey) {
  return run(true, [&]() -> LONG {
    std::int64_t id = 0;
    LONG code = resolve(key, subKey, id);
    if (code != ERROR_SUCCESS) return code;
    // Without a subKey, the handle's own key is emptied but kept, so a hive such as
    // HKEY_CURRENT_USER can be cleared but not removed.
    bool keepRoot = !subKey || !*subKey;
    std::vector<std::int64_t> ids = subtree(id);
    for (std::int64_t k : ids) {
      // Any protected key inside the tree refuses the whole call before anything is deleted.
      // Deleting SOFTWARE under HKEY_LOCAL_MACHINE finds rows 3 and 4 and fails.
      if (isProtected(k) && !(keepRoot && k == id)) return ERROR_ACCESS_DENIED;
    }
    if (keepRoot) {
      Stmt st("DELETE FROM vals WHERE key = ?1");
      st.bind(1, id);
      st.step();
    }
    for (std::int64_t k : ids) {
      if (!(keepRoot && k == id)) deleteKeyRow(k);
    }
    return ERROR_SUCCESS;
  });
}

LONG RegEnumKeyEx(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD*, char* keyClass, DWORD* classSize,
                  void*) {
  return run(false, [&]() -> LONG {
    LONG code;
    std::int64_t id = keyOf(key, code);
    if (code != ERROR_SUCCESS) return code;
    // Subkeys come in folded-name order, one per call at OFFSET index. Indexes 0, 1, 2 and so on
    // walk them until ERROR_NO_MORE_ITEMS, and a key added or removed between calls shifts the
    // rest.
    Stmt st("SELECT name FROM keys WHERE parent = ?1 ORDER BY fold LIMIT 1 OFFSET ?2");
    st.bind(1, id).bind(2, static_cast<std::int64_t>(index));
    if (!st.step()) return ERROR_NO_MORE_ITEMS;
    code = copyName(st.text(0), name, nameSize);
    // Keys carry no class, so a given class buffer gets an empty string and size 0.
    if (code == ERROR_SUCCESS && keyClass && classSize && *classSize > 0) {
      keyClass[0] = '\0';
      *classSize = 0;
    }
    return code;
  });
}

LONG RegEnumValue(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD*, DWORD* type, BYTE* data,
                  DWORD* dataSize) {
  return run(false, [&]() -> LONG {
    LONG code;
    std::int64_t id = keyOf(key, code);
    if (code != ERROR_SUCCESS) return code;
    // Values come in row-id order, which is the order they were first set; an update keeps the row
    // and so keeps the position.
    Stmt st("SELECT name, type, data FROM vals WHERE key = ?1 ORDER BY id LIMIT 1 OFFSET ?2");
    st.bind(1, id).bind(2, static_cast<std::int64_t>(index));
    if (!st.step()) return ERROR_NO_MORE_ITEMS;
    // A name that does not fit returns before type and data are written.
    code = copyName(st.text(0), name, nameSize);
    if (code != ERROR_SUCCESS) return code;
    if (type) *type = static_cast<DWORD>(st.integer(1));
    return copyData(st.blob(2), data, dataSize);
  });
}

// ---- Batches -----------------------------------------------------------------------------------

LONG CheckSubKey(std::string_view subKey, std::string* why) {
  auto refuse = [&](LONG code, std::string text) {
    if (why) *why = std::move(text);
    return code;
  };
  // A null byte would cut the path short for the C string calls, so it is refused before
  // splitting.
  if (subKey.find('\0') != std::string_view::npos) return refuse(ERROR_BAD_PATHNAME, "the key name holds a null byte");
  // The key functions' own split decides, so that what passes here passes there.
  std::vector<std::string_view> parts;
  const LONG code = splitKeyPath(subKey, parts);
  if (code == ERROR_BAD_PATHNAME) return refuse(code, "the key name has an empty level");
  if (code != ERROR_SUCCESS) {
    return refuse(code, "a level of the key name is longer than " + std::to_string(kMaxKeyNameLength) + " bytes");
  }
  return ERROR_SUCCESS;
}

LONG CheckValueName(std::string_view name, std::string* why) {
  std::string text;
  if (name.find('\0') != std::string_view::npos) {
    text = "the value name holds a null byte";
  } else if (name.size() > kMaxValueNameLength) {
    text = "the value name is longer than " + std::to_string(kMaxValueNameLength) + " bytes";
  } else {
    return ERROR_SUCCESS;
  }
  if (why) *why = std::move(text);
  return ERROR_INVALID_PARAMETER;
}

BatchValue TextValue(std::string name, std::string_view text) {
  // One null is appended, as WriteString stores text: "ab" becomes 3 bytes.
  BatchValue v{std::move(name), REG_SZ, std::vector<BYTE>(text.begin(), text.end())};
  v.data.push_back(0);
  return v;
}

LONG WriteBatch(const std::vector<BatchKey>& keys) {
  for (const auto& k : keys) {
    std::string why;
    // A hive with no name is not a predefined handle. These checks run before run, so a bad entry
    // writes nothing. The failure text is built here, with the hive and path, because run is never
    // entered to set it.
    LONG code = HiveName(k.hive).empty() ? ERROR_INVALID_HANDLE : CheckSubKey(k.subKey, &why);
    for (std::size_t i = 0; code == ERROR_SUCCESS && i < k.values.size(); ++i) code = CheckValueName(k.values[i].name, &why);
    if (code != ERROR_SUCCESS) {
      tlsLastError = (why.empty() ? FormatError(code) : why) + " (" +
                     (HiveName(k.hive).empty() ? std::string("?") : HiveName(k.hive)) + "\\" + k.subKey + ")";
      return code;
    }
  }
  return run(true, [&]() -> LONG {
    for (const auto& k : keys) {
      LONG code;
      std::int64_t id = keyOf(k.hive, code);
      if (code != ERROR_SUCCESS) return code;
      std::vector<std::string_view> parts;
      code = splitKeyPath(k.subKey.c_str(), parts);
      if (code != ERROR_SUCCESS) return code;
      // Keys later in the batch find the ones made earlier, since all share one transaction; a
      // value name repeated within a key keeps the last data.
      id = createPath(id, parts);
      for (const auto& v : k.values) putValue(id, v.name, v.type, v.data.data(), v.data.size());
    }
    return ERROR_SUCCESS;
  });
}

}  // namespace reg
