// Layering fixture: the self-tests may use every folder, but take the engine by area as every console file does.
#include "audit/frmMDIAuditSystem.h"
#include "contracts/Audit.h"
#include "core/frmLogon.h"
#include "frame/Main.h"
#include <engine/Engine.h>
