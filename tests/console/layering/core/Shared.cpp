// Layering fixture: core stands on the platform layers alone.
#include "core/Shared.h"
#include "frame/frmMain.h"
#include "rt/Error.h"
#include <policies/PolicyPublic.h>
#include "contracts/Policies.h"
