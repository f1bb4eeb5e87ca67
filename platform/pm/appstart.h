// The window system's start around the making of the application object (appstart.cpp).
#pragma once

#include <QIcon>

namespace pm {

// Called just before the application object is made, while no other thread runs: starts the
// work that can go on beside it.
void PrepareApplicationStart();
// Called just after: waits for that work and puts the environment back as it was given.
void FinishApplicationStart();
// Makes the application's style the default one but for the icon of the menu bar's extension
// button, which it draws rather than reads from a picture file (see appstart.cpp). Only for
// the application the window system makes itself.
void InstallStartStyle();
// The icon of that button: two chevrons pointing right, or down when vertical.
QIcon ExtensionIcon(bool vertical);

}  // namespace pm
