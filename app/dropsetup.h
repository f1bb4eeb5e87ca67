// The services the drag and drop code calls through pointers (dragdrop/dropservices.h).
#pragma once

// Installs them; the main window's creation calls it before any drag or drop can happen.
void InstallDropServices();
