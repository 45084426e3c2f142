// Everything a window of the console needs of the forms model.
#pragma once

#include "ui/CommonControls.h"
#include "ui/Control.h"
#include "ui/Controls.h"
#include "ui/DTPicker.h"
#include "ui/EventLoop.h"
#include "ui/Form.h"
#include "ui/Grid.h"
#include "ui/ListView.h"
#include "ui/Screen.h"
#include "ui/Services.h"
#include "ui/TabStrip.h"
#include "ui/ToolBarManager.h"
#include "ui/TreeView.h"
#include "ui/View.h"
