// Names of the return codes, for log lines. The errno table itself is declared in dosint.h
// (dos::ApiretFromErrno) and lives in errors.cpp.
#pragma once

#include "platform/dos/dosint.h"

namespace dos {

// "ERROR_FILE_NOT_FOUND" for 2 and so on; "ERROR_UNKNOWN" for a code the table lacks.
const char* ApiretName(APIRET code);

}  // namespace dos
