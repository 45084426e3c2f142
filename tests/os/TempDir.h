// The shared temporary folder (tests/support), under the name these tests use.
#pragma once

#include "support/TempDir.h"

using TempDir = support::TempDir;
