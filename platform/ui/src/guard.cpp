/*
 * Runs callbacks so that no exception escapes them: runHandler tracks nesting in g_depth and turns
 * any exception into a com::Error shown as a run-time error box. g_reporting sends an error raised
 * while a box is up, or a failing MsgBox, to stderr instead.
 */
#include "ui/guard.h"

#include <cstdio>
#include <string>

#include "ui/seams.h"

namespace ui {

namespace {
int g_depth = 0;
bool g_reporting = false;
}  // namespace

int handlerDepth() { return g_depth; }

void reportUnhandledError(const com::Error& error) noexcept {
  std::string text = "Run-time error '" + std::to_string(error.number()) + "':\n\n" + error.description();
  // An error inside the box of another one is written out, not boxed again.
  if (!g_reporting) {
    g_reporting = true;
    try {
      MsgBox(text, vbCritical | vbOKOnly, {});
      g_reporting = false;
      return;
    } catch (...) {
    }
    g_reporting = false;
  }
  std::fprintf(stderr, "%s\n", text.c_str());
}

void runHandler(const std::function<void()>& handler) noexcept {
  ++g_depth;
  try {
    handler();
  } catch (...) {
    com::Error e;
    try {
      e = com::errorFromCurrentException();
    } catch (...) {
      e = com::Error(5, "Unknown error");
    }
    reportUnhandledError(e);
  }
  --g_depth;
}

}  // namespace ui
