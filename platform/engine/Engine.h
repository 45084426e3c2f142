// The engine library in one include.
#pragma once

#include "engine/Agents.h"
#include "engine/Alerts.h"
#include "engine/Application.h"
#include "engine/Base.h"
#include "engine/Databases.h"
#include "engine/ErrorInfo.h"
#include "engine/Helpers.h"
#include "engine/Network.h"
#include "engine/Platforms.h"
#include "engine/Policy.h"
#include "engine/Reporting.h"
#include "engine/Schedule.h"
#include "engine/Settings.h"
#include "engine/StatusList.h"
#include "engine/Users.h"
