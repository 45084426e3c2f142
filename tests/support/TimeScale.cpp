/*
 * Hands out the scale factor fixed when the tests are built.
 */
#include "support/TimeScale.h"

namespace support {

int TimeScale() { return VORLANE_TEST_TIME_SCALE; }

}  // namespace support
