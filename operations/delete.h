// Deleting the marked entries: the Delete command (279, Ctrl+D and the Del key), its
// confirmation and the delete job. Window thread only.
#pragma once

// Command 279: the marked entries confirmed and handed to a delete job; refused with a box
// while a job runs.
void StartDelete();
