#pragma once
// The database rows of what a device holds, read whole: by id for one object, or all of a
// collection in one statement when the collection is built.
#include <cstdint>
#include <memory>
#include <string>

#include "db.h"

namespace lns::detail {

struct NvRow {
  int idx = 0, length = 0, type = 0, selector = 0, cpFlag = 0, lmIdx = -1;
  std::string name, direction, description;
  std::int64_t interfaceId = 0;
};

struct CpRow {
  std::string name, ownerKind, description, fpName;
  std::int64_t interfaceId = 0, ownerIdx = -1;
  int scope = 0, typeIndex = 0, elemSize = 0, elemCount = 1, holder = -1;
};

struct LmRow {
  std::string name, description;
  int idx = 0, type = 0, primaryNv = -1, testResult = 0;
  std::int64_t interfaceId = 0;
};

// The columns of each row, after the id: "SELECT id, <columns> FROM ...".
inline constexpr const char* kNvColumns =
    "idx, length, type, selector, cp_flag, lm_idx, name, direction, description, interface_id";
inline constexpr const char* kCpColumns =
    "name, owner_kind, description, fp_name, interface_id, owner_idx, type_scope, type_index, elem_size, elem_count, "
    "holder_nv";
inline constexpr const char* kLmColumns = "name, description, idx, type, primary_nv, test_result, interface_id";

// A row from the statement's columns, starting at `first`.
NvRow nvRowAt(const Stmt& st, int first);
CpRow cpRowAt(const Stmt& st, int first);
LmRow lmRowAt(const Stmt& st, int first);

// One row by id; lnsErrNotFound when it has gone.
NvRow nvRow(Db& db, std::int64_t id);
CpRow cpRow(Db& db, std::int64_t id);
LmRow lmRow(Db& db, std::int64_t id);

// An object's row as it holds it: read again (by `read`) when there is none or it may have
// changed since it was read (see Db::fresh).
template <class R>
std::shared_ptr<const R> freshRow(Db& db, std::shared_ptr<const R>& held, std::uint64_t& stamp,
                                  R (*read)(Db&, std::int64_t), std::int64_t id) {
  if (!held || !db.fresh(stamp)) {
    held = std::make_shared<const R>(read(db, id));
    stamp = db.stamp();
  }
  return held;
}

}  // namespace lns::detail
