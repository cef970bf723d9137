/*
 * Turns database rows of network variables, configuration properties and objects into NvRow, CpRow
 * and LmRow. A row can be read from a given column of any statement, or fetched by id with a query
 * built once from the header's column lists. The At readers take columns in exactly the order of
 * kNvColumns, kCpColumns and kLmColumns, so each list and its reader must change together.
 */
#include "rows.h"

#include "lns/errors.h"

namespace lns::detail {

namespace {
// Narrows a 64-bit column to int for the small numeric fields.
int small(const Stmt& st, int col) { return static_cast<int>(st.i(col)); }

std::string byId(const char* columns, const char* table) {
  // The id is matched but not selected, so the row's fields start at column 0, which is where the
  // by-id readers below start.
  return std::string("SELECT ") + columns + " FROM " + table + " WHERE id = ?";
}
}  // namespace

NvRow nvRowAt(const Stmt& st, int c) {
  NvRow r;
  r.idx = small(st, c);
  r.length = small(st, c + 1);
  r.type = small(st, c + 2);
  r.selector = small(st, c + 3);
  r.cpFlag = small(st, c + 4);
  r.lmIdx = small(st, c + 5);
  r.name = st.s(c + 6);
  r.direction = st.s(c + 7);
  r.description = st.s(c + 8);
  r.interfaceId = st.i(c + 9);
  return r;
}

CpRow cpRowAt(const Stmt& st, int c) {
  CpRow r;
  r.name = st.s(c);
  r.ownerKind = st.s(c + 1);
  r.description = st.s(c + 2);
  r.fpName = st.s(c + 3);
  r.interfaceId = st.i(c + 4);
  r.ownerIdx = st.i(c + 5);
  r.scope = small(st, c + 6);
  r.typeIndex = small(st, c + 7);
  r.elemSize = small(st, c + 8);
  r.elemCount = small(st, c + 9);
  r.holder = small(st, c + 10);
  return r;
}

LmRow lmRowAt(const Stmt& st, int c) {
  return LmRow{st.s(c),         st.s(c + 1),      small(st, c + 2), small(st, c + 3),
               small(st, c + 4), small(st, c + 5), st.i(c + 6)};
}

NvRow nvRow(Db& db, std::int64_t id) {
  // The query text is built on the first call only; a missing row raises lnsErrNotFound instead of
  // returning defaults.
  static const std::string sql = byId(kNvColumns, "nvs");
  Stmt st(db, sql, {id});
  if (!st.step()) raise(lnsErrNotFound, "The network variable no longer exists");
  return nvRowAt(st, 0);
}

CpRow cpRow(Db& db, std::int64_t id) {
  static const std::string sql = byId(kCpColumns, "cps");
  Stmt st(db, sql, {id});
  if (!st.step()) raise(lnsErrNotFound, "The configuration property no longer exists");
  return cpRowAt(st, 0);
}

LmRow lmRow(Db& db, std::int64_t id) {
  static const std::string sql = byId(kLmColumns, "lmobjects");
  Stmt st(db, sql, {id});
  if (!st.step()) raise(lnsErrNotFound, "The LonMark object no longer exists");
  return lmRowAt(st, 0);
}

}  // namespace lns::detail
