// The programs' resources as the window system takes them: every dialog, menu and
// accelerator template, the string table and the pictures. The program (and each test that
// shows its windows) registers its set once at start: WinRegisterResources(OstrelResources()).
// OSTRELPM's set is OSTREL32's with the 16-bit overlay in place of the scripts it replaces.
#pragma once

#include "platform/pmres.h"

// OSTREL32: the common scripts, the string table and the pictures.
const ResourceSet& OstrelResources();

// OSTRELPM: the common scripts with each overlay script (resources/ostrelpm/NAME.dlg16 or
// .mnu16) in place of the common script of the same name, without the start-up and
// installation dialogs, and without pictures.
const ResourceSet& OstrelPmResources();
