// The one application state of the process; see state.h for its fields.
#include "core/state.h"

AppState& App()
{
    static AppState state;
    return state;
}
