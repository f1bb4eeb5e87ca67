// The Delete command. Until the delete job is in place the command deletes nothing.
#include "operations/delete.h"

void StartDelete() {}
