// The count of bytes a thread has written (its write, copy_file_range and splice calls), as
// the kernel keeps it per thread, readable from another thread: the progress of a copy
// inside one large file, which the copying thread cannot report while its call runs.
#include "platform/doscalls.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

// ---------------------------------------------------------------------------------------
// DosOpenWriteCount: a handle on the calling thread's count.

APIRET DosOpenWriteCount(ULONG* handle) {
    if (handle == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    *handle = static_cast<ULONG>(::syscall(SYS_gettid));
    return NO_ERROR;
}

// ---------------------------------------------------------------------------------------
// DosQueryWriteCount

APIRET DosQueryWriteCount(ULONG handle, ULONGLONG* bytes) {
    if (handle == 0 || bytes == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    const std::string path = "/proc/self/task/" + std::to_string(handle) + "/io";
    std::FILE* file = std::fopen(path.c_str(), "re");
    if (file == nullptr) {
        return ERROR_INVALID_HANDLE;  // the thread has ended
    }
    char line[128];
    APIRET rc = ERROR_NOT_SUPPORTED;
    while (std::fgets(line, sizeof line, file) != nullptr) {
        unsigned long long value = 0;
        if (std::sscanf(line, "wchar: %llu", &value) == 1) {
            *bytes = value;
            rc = NO_ERROR;
            break;
        }
    }
    std::fclose(file);
    return rc;
}
