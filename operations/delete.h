// Deleting the marked entries: the Delete command (279, Ctrl+D and the Del key), its
// confirmation and the delete job. Window thread only.
#pragma once

// Command 279.
void StartDelete();
