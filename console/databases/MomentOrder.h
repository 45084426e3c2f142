// Moments compared in calendar order: a date serial before 30 December 1899
// counts its time of day backwards, so serials alone do not order such moments.
#pragma once

#include "rt/DateTime.h"

namespace databases {

inline double MomentKey(rt::Date d) {
    rt::DateParts p = rt::SplitDate(d);
    return rt::DateSerial(p.year, p.month, p.day).serial +
           (p.hour * 3600.0 + p.minute * 60.0 + p.second) / 86400.0;
}

}  // namespace databases
