#pragma once
// Help for a user: the help file opens in the desktop's viewer (xdg-open, started with an
// argument vector, never through a shell). There is no renderer of compiled help of our own: a
// viewer that can show the file is the desktop's business. A file that does not exist gives one
// message naming it.
#include <functional>
#include <string>
#include <vector>

#include "ui/seams.h"

namespace ui {

// Starts a program with its arguments, detached; answers whether it started.
using HelpLauncher = std::function<bool(const std::string& program, const std::vector<std::string>& args)>;

// What the production help seam does with a request. Commands that only close the viewer do
// nothing. Answers whether a viewer was started.
bool OpenHelpFile(const HelpRequest& request, const HelpLauncher& launch);

}  // namespace ui
