#pragma once
// The window layer in one include.
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/application.h"
#include "ui/guard.h"
#include "ui/hosting.h"
#include "ui/menu.h"
#include "ui/seams.h"
#include "ui/timer.h"
#include "ui/twips.h"
#include "ui/windowlist.h"
