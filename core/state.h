// The application state: the settings every part of the program reads, with their values at
// start (the profile replaces most of them when it is read), the path buffers, the window
// handles, the flags that tie the window thread to the scan and transfer workers, and the
// lists the state holds. Owned by the user-interface thread unless a field says otherwise.
// The profile keys named beside the settings are where the profile stores them.
#pragma once

#include "platform/doscalls.h"
#include "platform/pmdef.h"

#include <string>

struct ItemList;

struct AppState {
    // --- path buffers (their size is the maximum path length + 2 since the start-up query)
    ULONG pathBufferSize = 262;  // maximum path length + 2, for the parts that fill the buffers
    std::string currentPath;     // directory shown: drive letter first, ends with a backslash
    std::string workPath;        // a destination, a picked path, a new name, a clipboard line
    std::string profilePath;     // first the program's directory, then the profile file
    std::string typeAhead;       // characters typed so far in a type-ahead search
    std::string programPath;     // the first command-line word, for a second window
    std::string cameFrom;        // after going up: the directory left ("LIB\"), which the
                                 // next listing gives the cursor; empty otherwise

    // --- settings (16-bit values 0 or 1 unless said otherwise)
    std::string fileMask = "*";                // MASK: the mask(s) selecting the entries shown
    ItemList* maskPatterns = nullptr;          // one item per mask when the mask holds several
    USHORT maskFromCommandLine = 0;            // the command line gave a mask (not stored)
    USHORT searchAttributes = 0x31;            // FILEATTRIB: 0x31, or 0x37 with system and hidden
    USHORT shortDisplay = 1;                   // SHORTDISPLAY: 1 names only, 0 with size, date, time
    USHORT sortOrder = 1;                      // SORT: 0 name, 1 extension, 2 date, 3 size, 4 path
    USHORT treeMode = 0;                       // "Show all Files in Current Tree" (not stored)
    USHORT showDirSizes = 0;                   // "Show Sizes of Sub-Directories" (not stored)
    USHORT rememberDirectories = 0;            // REMEMBERDIR
    USHORT dragDropDefault = 1;                // DDDEFAULT: 1 Workplace Shell, 0 configurable
    USHORT sortTopToBottom = 1;                // SORTTBDEFAULT: 1 top to bottom, 0 left to right
    USHORT dragCopyDefault = 0;                // DDACTDEFAULT: 1 copy, 0 move
    USHORT replaceExisting = 0;                // REPEXISTDEFAULT
    USHORT replaceOlder = 0;                   // REPOLDERDEFAULT
    USHORT replaceReadOnly = 0;                // REPRODEFAULT
    USHORT deleteReadOnly = 0;                 // DELRODEFAULT
    USHORT promptDirectoryDelete = 1;          // DIRDELDEFAULT
    USHORT deleteToTrash = 0;                  // TRASH: deletes go to the desktop's trash
    std::string tempFilePrefix = "C:\\$$OST";  // CFPREFIX
    std::string hostCopyCommand;               // HOSTCOPYCOMMAND, passed through to the profile
    std::string fontText;                      // FONT: the 16-bit build's font choice, passed through
    USHORT followDisk = 1;                     // FOLLOWDISK: the listing follows changes on disk
    USHORT firstSize = 1;                      // cleared by the first WM_SIZE
    USHORT anotherInstance = 0;                // other copies were running at start
    USHORT transferActive = 0;                 // a copy/move runs
    USHORT deleteActive = 0;                   // a delete job runs
    USHORT copyChoice = 0;                     // 1 copy, 0 move, for the next transfer
    USHORT replaceExistingChoice = 0;          // the chooser's "Replace Existing Files" for the next transfer
    USHORT replaceOlderChoice = 0;             // the chooser's "Replace Older Files" for the next transfer
    USHORT dragFlag = 0;                       // a drag asked for the command: an unmarked cursor entry alone
    std::string presetDestination;             // where the next destination chooser starts, "" for none
    USHORT scanBusy = 0;                       // a scan is requested or runs; guarded by scanMutex

    // --- key snapshot: 1 while the key or button was down at the last snapshot
    USHORT ctrlDown = 0;
    USHORT shiftDown = 0;
    USHORT altDown = 0;
    USHORT spaceDown = 0;
    USHORT button1Down = 0;
    USHORT button2Down = 0;

    // --- handles
    HAB anchorBlock = 0;
    HMQ messageQueue = 0;
    HWND frameWindow = 0;
    HWND clientWindow = 0;
    HWND scrollBar = 0;       // the frame's vertical scroll bar
    HPS clientPS = 0;         // the client's micro presentation space
    HWND helpInstance = 0;    // 0 when there is none
    HWND startupDialog = 0;   // 0 once closed
    HWND sizeInfoDialog = 0;  // the modeless Size Information dialog, 0 while closed

    // --- semaphores
    HEV scanGo = 0;            // posted by the scan requests
    HEV scanStarted = 0;       // posted once by the scan thread when it starts
    HEV scanDone = 0;          // posted at the end of every scan
    HEV sizeWindowClosed = 0;  // posted by the Size Information dialog when it closes
    HEV logLock = 0;           // the debug log's lock, created posted
    HMTX scanMutex = 0;        // guards scanBusy

    // --- lists held by the state, created and filled by their own modules
    ItemList* fileList = nullptr;
    ItemList* driveList = nullptr;
    ItemList* commandHistory = nullptr;
    ItemList* quickDirList = nullptr;
    ItemList* customMenuList = nullptr;
    ItemList* associationList = nullptr;
    ItemList* dropWindowList = nullptr;
    ItemList* commandEntries = nullptr;
    ItemList* dragList = nullptr;
    ItemList* tempFileList = nullptr;  // temporary command files awaiting clean-up
};

// The one application state of the process.
AppState& App();
