// The program's resources as the window system takes them: every dialog, menu and
// accelerator template and the string table. The program (and each test that shows its
// windows) registers them once at start: WinRegisterResources(OstrelResources()).
#pragma once

#include "platform/pmres.h"

const ResourceSet& OstrelResources();
