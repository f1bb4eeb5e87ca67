// The command language. Until it is in place a command runs nothing and only gives its
// entries back.
#include "commands/command.h"

#include "app/state.h"
#include "items/item.h"

void ProcessCommand(const std::string& text)
{
    (void)text;
    AppState& app = App();
    if (app.commandEntries != nullptr)
        ItemListFree(&app.commandEntries);
}
