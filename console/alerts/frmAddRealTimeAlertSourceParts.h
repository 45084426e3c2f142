// What the files of the Add Real-time Event Source wizard share among
// themselves and with nobody else: the recurrence kinds by their short name,
// the place of a page, and the System Audit window to bring up to date.
#pragma once

#include <cstdint>

#include "alerts/frmAddRealTimeAlertSource.h"
#include "contracts/Audit.h"

namespace rtasource {

using Kind = frmAddRealTimeAlertSource::Kind;

// Twips of a page: below the header, the window's width.
inline constexpr int32_t kPageTop = 1095, kPageWidth = 7900, kPageHeight = 4230;

// The System Audit window while it is loaded, else nullptr.
inline frame::IAuditChanges* AuditWindow() {
    auto* audit = frame::LoadedAuditWindow();
    return audit && audit->IsWindowLoaded() ? audit : nullptr;
}

}  // namespace rtasource
