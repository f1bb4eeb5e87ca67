// The destination chooser. Until its dialog is in place nothing is chosen.
#include "operations/destination.h"

#include "app/state.h"

ULONG ChooseDestination()
{
    AppState& app = App();
    app.workPath.clear();
    return ID_DEST_CANCEL;
}
