// Layering fixture: a self-test beside its window may use every folder.
#include "audit/frmMDIAuditSystem.h"
#include "frame/Main.h"
#include "schedules/frmSchedule.h"
#include "selftest/Registry.h"
