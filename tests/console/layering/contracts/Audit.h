// Layering fixture: a contract stands on core, never on the frame or a window.
#include "audit/frmMDIAuditSystem.h"
#include "contracts/Machines.h"
#include "core/WindowRegistry.h"
#include "frame/frmMain.h"
#include "ui/Form.h"
