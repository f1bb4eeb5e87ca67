// The print spooler's device query (SplQueryDevice) over the desktop's printing system (CUPS):
// a printer's logical address is the local device or file its queue prints to, in drive form;
// a queue that prints over the network has none.
#pragma once

#include "platform/os2def.h"

constexpr ULONG NERR_BufTooSmall = 2123;
constexpr ULONG NERR_DestNotFound = 2152;

// Where a dropped object is to be printed, as a printer object names it.
struct PRINTDEST {
    ULONG cb = sizeof(PRINTDEST);
    LONG lType = 0;
    const char* pszToken = nullptr;
    LONG lCount = 0;
    void* pdopData = nullptr;
    ULONG fl = 0;
    const char* pszPrinter = nullptr;  // the printer (queue) name
};

// Level 3 of a device: its name and logical address (the strings follow in the buffer).
struct PRDINFO3 {
    const char* pszPrinterName = nullptr;
    const char* pszUserName = nullptr;
    const char* pszLogAddr = nullptr;  // "Z:\dev\lp0", or "" when it prints over the network
    USHORT uJobId = 0;
    USHORT fsStatus = 0;
    const char* pszStatus = nullptr;
    const char* pszComment = nullptr;
    const char* pszDrivers = nullptr;
    USHORT time = 0;
    USHORT usTimeOut = 0;
};

// Level 3 only. With too small a buffer (or none): NERR_BufTooSmall and *needed the size.
ULONG SplQueryDevice(const char* computer, const char* printer, ULONG level, void* buffer, ULONG bufferSize,
                     ULONG* needed);
