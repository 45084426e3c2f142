// Layering fixture: the frame stands on core, not on the windows above it; an engine area header is fine.
#include "audit/frmMDIAuditSystem.h"
#include "contracts/Policies.h"
#include "core/BusyStack.h"
#include "frame/frmMain.h"
#include "engine/Agents.h"
