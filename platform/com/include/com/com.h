#pragma once
// The automation layer in one include.
#include "com/collection.h"
#include "com/dispatch.h"
#include "com/enum.h"
#include "com/error.h"
#include "com/event.h"
#include "com/format.h"
#include "com/object.h"
#include "com/text.h"
#include "com/variant.h"
