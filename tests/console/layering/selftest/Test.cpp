// Layering fixture: the self-tests may use every folder.
#include "audit/frmMDIAuditSystem.h"
#include "contracts/Audit.h"
#include "core/frmLogon.h"
#include "frame/Main.h"
