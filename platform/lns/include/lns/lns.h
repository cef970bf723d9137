#pragma once
// The LNS Object Server stand-in: the object model over one SQLite database per network.
//
// Every object reads the database afresh on each call, so every process of the user sees the
// same network; inside a ReadTransaction (lns/device.h) rows are read once while nothing is
// written. Objects are cheap views (a database and a row); collections are snapshots taken
// when they are handed out. Each class answers late-bound calls by name (letter case ignored)
// and, where callers bind by number, by DISPID. Collections count and index from 1; a number
// selects a position, a text the item of that name.
//
// Simulated devices live in the same database, apart from the database's copy: network
// variable values come from the device; configuration properties have a database copy (what
// reads return) and a device copy (`UploadConfigProperties` copies the device's values into the
// database, `Commit` sends pending database values to the device).
//
// One header per area; this one brings them all.
#include "lns/common.h"
#include "lns/collections.h"
#include "lns/server.h"
#include "lns/system.h"
#include "lns/templates.h"
#include "lns/components.h"
#include "lns/device.h"
#include "lns/variables.h"
#include "lns/properties.h"
#include "lns/lonmark.h"
#include "lns/points.h"
