// Program entry of ostrel32 while the main window is still being built: it takes the start
// directory from the command line, as the window will, and prints what the window would show
// there — the drive row and the directory's entries — through the same platform services.
#include "platform/doscalls.h"

#include <cctype>
#include <cstdio>
#include <string>

namespace {

// Drive letters of the drive row, as the platform maps them.
void PrintDriveRow() {
    ULONG current = 0;
    ULONG map = 0;
    if (DosQueryCurrentDisk(&current, &map) != NO_ERROR) {
        return;
    }
    std::printf("Drives:");
    for (int number = 1; number <= 26; ++number) {
        if (map & (1u << (number - 1))) {
            std::printf(" [%c:]%s", 'A' + number - 1, static_cast<ULONG>(number) == current ? "*" : "");
        }
    }
    std::printf("\n");
}

// The full drive-form path of the current directory, with a trailing backslash.
std::string CurrentDirectoryPath() {
    ULONG current = 0;
    ULONG map = 0;
    std::string directory;
    DosQueryCurrentDisk(&current, &map);
    DosQueryCurrentDir(0, directory);
    std::string path(1, static_cast<char>('A' + current - 1));
    path += ":\\";
    if (!directory.empty()) {
        path += directory + "\\";
    }
    return path;
}

void PrintEntry(const FILEFINDBUF& entry) {
    const bool directory = (entry.attrFile & FILE_DIRECTORY) != 0;
    std::printf("  %-40s %14s %04d/%02d/%02d %02d:%02d %c%c%c%c\n",
                (entry.achName + (directory ? "\\" : "")).c_str(),
                directory ? "<DIR>" : std::to_string(entry.cbFile).c_str(),
                entry.fdateLastWrite.year + 1980, entry.fdateLastWrite.month, entry.fdateLastWrite.day,
                entry.ftimeLastWrite.hours, entry.ftimeLastWrite.minutes,
                (entry.attrFile & FILE_READONLY) ? 'R' : '-', (entry.attrFile & FILE_HIDDEN) ? 'H' : '-',
                (entry.attrFile & FILE_SYSTEM) ? 'S' : '-', (entry.attrFile & FILE_ARCHIVED) ? 'A' : '-');
}

int PrintListing(const std::string& directory) {
    HDIR handle = HDIR_SYSTEM;
    FILEFINDBUF entry;
    ULONG count = 1;
    APIRET rc = DosFindFirst(directory + "*", &handle, FILE_READONLY | FILE_DIRECTORY | FILE_ARCHIVED, &entry,
                             &count);
    int entries = 0;
    while (rc == NO_ERROR && count == 1) {
        if (entry.achName != "." && entry.achName != "..") {
            PrintEntry(entry);
            ++entries;
        }
        rc = DosFindNext(handle, &entry, &count);
    }
    DosFindClose(handle);
    if (rc != NO_ERROR && rc != ERROR_NO_MORE_FILES) {
        std::printf("Cannot read %s (%u)\n", directory.c_str(), rc);
        return 1;
    }
    if (entries == 0) {
        std::printf("   <NONE> \n");
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        const std::string start = argv[1];
        APIRET rc = NO_ERROR;
        if (start.size() >= 2 && start[1] == ':') {
            rc = DosSetDefaultDisk(static_cast<ULONG>(std::toupper(static_cast<unsigned char>(start[0])) - 'A' + 1));
        }
        if (rc == NO_ERROR) {
            rc = DosSetCurrentDir(start);
        }
        if (rc != NO_ERROR) {
            std::printf("Cannot Change to Directory %s (Error Code = %u)\n", start.c_str(), rc);
        }
    }
    const std::string path = CurrentDirectoryPath();
    std::printf("Ostrel/PM  (4.5) - %s\n", path.c_str());
    PrintDriveRow();
    return PrintListing(path);
}
