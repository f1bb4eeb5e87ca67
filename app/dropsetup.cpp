// Gives the drag and drop code the services of the modules that depend on it: the copy
// engine's list transfer, the command language, the quick-change list and the main window's
// hit tests. Called once from the main window's creation.
#include "app/dropsetup.h"

#include "app/selection.h"
#include "commands/command.h"
#include "config/quickdir.h"
#include "dragdrop/dropservices.h"
#include "operations/transfer.h"

void InstallDropServices()
{
    DropServices services;
    services.startListTransfer = StartListTransfer;
    services.processCommand = ProcessCommand;
    services.pushQuickDir = PushQuickDir;
    services.entryAt = EntryAt;
    services.driveButtonAt = DriveButtonAt;
    SetDropServices(services);
}
