// The console's product catalogue constants: the identity under which it logs its
// errors on the server and which the error report, splash and about box show.
#pragma once

#include <cstdint>
#include <string>

#include "core/Version.h"

class KbxCat {
  public:
    std::string CategoryName() const { return "ordane.product.console.bin"; }
    int16_t CategoryId() const { return 662; }
    std::string CategoryVersion() const { return "0.1.18.13"; }
    std::string ApplicName() const { return "ordane.product.console.app"; }
    int16_t ApplicId() const { return 661; }
    std::string ApplicVersion() const { return kConsoleVersion; }
    // year/month/day/hours:minutes
    std::string BuildDate() const { return "2008/09/02/16:48"; }
};
