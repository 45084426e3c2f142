// Layering fixture: a contract stands on core, never on the frame or a window.
#include "core/WindowRegistry.h"
#include "contracts/Machines.h"
#include "frame/frmMain.h"
#include "audit/frmMDIAuditSystem.h"
#include "ui/Form.h"
