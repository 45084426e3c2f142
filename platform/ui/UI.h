// Everything a window of the console needs of the forms model.
#pragma once

#include "ui/Control.h"
#include "ui/Controls.h"
#include "ui/EventLoop.h"
#include "ui/Form.h"
#include "ui/Screen.h"
#include "ui/Services.h"
#include "ui/View.h"
