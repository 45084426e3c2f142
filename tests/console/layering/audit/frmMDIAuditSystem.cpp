// Layering fixture: a subsystem window that reaches too far.
#include "audit/frmMDIAuditSystem.h"
#include "contracts/Audit.h"
#include "core/WindowRegistry.h"
#include "engine/Engine.h"
#include "frame/frmMain.h"
#include "frame/frmResources.h"
#include "frame/Main.h"
#include "schedules/frmSchedule.h"
#include "ui/UI.h"
// #include "machines/frmAddMachineWizard.h" (a comment includes nothing)
