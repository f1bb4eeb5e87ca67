// The control-program services (DOSCALLS) the program calls, re-created on Linux.
// This header declares files and directories, drives, the current drive and directories,
// semaphores, threads, shared memory, the environment and system values. Paths are always
// in drive form ("H:\DOCS\A.TXT"); the drive map in platform/dos/drivemap.cpp turns them into
// host paths. Every call returns one of the codes of os2def.h; none throws.
#pragma once

#include "platform/os2def.h"

#include <atomic>
#include <string>

// ---------------------------------------------------------------------------------------
// Drives, the current drive and the current directory of each drive.
// Drive numbers count from 1 = A. The platform keeps the current drive of the process and
// one current directory per drive itself; the host's working directory is never used.

APIRET DosQueryCurrentDisk(ULONG* driveNumber, ULONG* logicalDriveMap);
APIRET DosSetDefaultDisk(ULONG driveNumber);
// The current directory of the drive (0 = current drive), without drive letter and without
// leading or trailing backslash: "" for the root, "SRC\LIB" below it.
APIRET DosQueryCurrentDir(ULONG driveNumber, std::string& directory);
// A path with or without drive, absolute or relative to that drive's current directory.
APIRET DosSetCurrentDir(const std::string& path);

// ---------------------------------------------------------------------------------------
// Finding directory entries.

using HDIR = ULONG;
constexpr HDIR HDIR_SYSTEM = 1;           // the calling thread's own system handle
constexpr HDIR HDIR_CREATE = 0xFFFFFFFF;  // ask for a new handle

// Searches the directory of fileSpec for names matching its last component (wildcards
// "*" and "?" in the old rules). Hidden, system and directory entries are returned only
// when the search attribute asks for them. searchCount is in/out: entries asked for and
// entries returned (the platform returns at most one per call).
APIRET DosFindFirst(const std::string& fileSpec, HDIR* handle, ULONG attribute, FILEFINDBUF* result,
                    ULONG* searchCount);
APIRET DosFindNext(HDIR handle, FILEFINDBUF* result, ULONG* searchCount);
APIRET DosFindClose(HDIR handle);

// ---------------------------------------------------------------------------------------
// File status, copying, moving, deleting, directories.

APIRET DosQueryPathInfo(const std::string& path, ULONG infoLevel, FILESTATUS3* info);
// FIL_QUERYFULLNAME: the fully qualified drive-form name of an existing path, each component
// spelt as the file system has it and links resolved, so that two names of one file or
// directory give the same full name (a root ends with its backslash, nothing else does).
APIRET DosQueryPathInfo(const std::string& path, ULONG infoLevel, std::string& fullName);
APIRET DosSetPathInfo(const std::string& path, ULONG infoLevel, const FILESTATUS3* info, ULONG options);

constexpr ULONG DCPY_EXISTING = 0x0001;  // replace an existing target
constexpr ULONG DCPY_APPEND = 0x0002;    // append to an existing target
constexpr ULONG DCPY_FAILEAS = 0x0004;   // fail when extended attributes cannot be copied

APIRET DosCopy(const std::string& source, const std::string& target, ULONG options);
// Removes the named temporaries that copies of processes now gone (killed half-way) left in
// the directories they noted in the runtime directory. Called once at start-up.
void DosSweepCopyTemporaries();
APIRET DosMove(const std::string& source, const std::string& target);
APIRET DosDelete(const std::string& path);
APIRET DosCreateDir(const std::string& path, void* extendedAttributes);
APIRET DosDeleteDir(const std::string& path);
// A rename that replaces an existing target in one step (the old target is gone only once
// the new entry stands in its place): a file over a file, a directory over an empty
// directory. Names of one entry (another case of the same name) rename it as DosMove does.
// ERROR_ACCESS_DENIED for a directory over a file or a non-empty directory and the reverse;
// ERROR_NOT_SAME_DEVICE across drives, and for a directory across host file systems.
APIRET DosMoveReplace(const std::string& source, const std::string& target);
// Moves a file, link or directory tree to the desktop's trash (the freedesktop trash: the
// home trash for the home volume, the volume's own .Trash-$uid elsewhere), writing its
// .trashinfo so that a file manager lists and restores it. A link goes as itself.
// ERROR_NOT_SUPPORTED when the volume has no trash the user may use.
APIRET DosMoveToTrash(const std::string& path);
// Write verification: while on, DosCopy and DosMove make their data durable before they
// report success.
APIRET DosSetVerify(BOOL verify);
APIRET DosQueryVerify(BOOL* verify);
// For the calling thread only: while batched is on, DosCopy under write verification leaves
// the syncing to the caller, who makes a batch of copies durable at once with
// DosSyncFileSystem before it reports them done or deletes their sources.
APIRET DosSetVerifyBatched(BOOL batched);
// For the calling thread only: while the flag is set (non-zero), DosCopy, DosCopyToNewName and
// the copy of DosMove across host volumes stop between blocks and answer ERROR_INTERRUPT, the
// temporary they wrote removed and an existing target untouched. Null: no flag.
APIRET DosSetCopyCancel(const std::atomic<USHORT>* flag);
// Writes out every pending change of the file system that holds the path (syncfs).
APIRET DosSyncFileSystem(const std::string& path);
// An id of the host file system that holds the existing path (its device number), the same
// for every path on it: a caller syncs each file system of a batch once.
APIRET DosQueryFileSystemId(const std::string& path, ULONGLONG* id);

// What an entry is, the entry itself: a symbolic link is not followed.
constexpr ULONG ENTRY_NONE = 0;       // (only with an error)
constexpr ULONG ENTRY_FILE = 1;       // a regular file
constexpr ULONG ENTRY_DIRECTORY = 2;  // a directory
constexpr ULONG ENTRY_LINK = 3;       // a symbolic link, whatever it points to
constexpr ULONG ENTRY_SPECIAL = 4;    // a pipe, a socket or a device node: nothing to read to an end
// *size, when given, gets the entry's size in bytes (a link's own).
APIRET DosQueryEntryKind(const std::string& path, ULONG* kind, ULONGLONG* size = nullptr);
// Whether two existing paths name the same entry (same device and inode: case variants, two
// drive letters of one host directory, hard links), or the second is a link to the first.
APIRET DosQuerySameEntry(const std::string& first, const std::string& second, BOOL* same);
// Whether the existing path is the directory itself or lies anywhere below it, through
// links, drive letters and mounts of the same directory alike.
APIRET DosQueryPathInside(const std::string& path, const std::string& directory, BOOL* inside);
// A symbolic link copied as a link with the same text (options 0 or DCPY_EXISTING, which
// replaces an existing file or link in one step). ERROR_INVALID_PARAMETER when the source
// is no link.
APIRET DosCopyLink(const std::string& source, const std::string& target, ULONG options);
// DosCopy of a file to a name in an existing directory that the caller knows to be free in
// every case (a directory it made and filled itself), without looking for a case variant;
// a name taken meanwhile is refused (ERROR_ACCESS_DENIED). Options 0 or DCPY_FAILEAS.
APIRET DosCopyToNewName(const std::string& source, const std::string& targetDirectory, const std::string& name,
                        ULONG options);
// Renames a file or link within one host file system; with DCPY_EXISTING an existing file or
// link is replaced in the same atomic step (a read-only one is refused with
// ERROR_ACCESS_DENIED, a directory too). ERROR_NOT_SAME_DEVICE when the two names lie on
// different host file systems: the caller then copies.
// RENAME_NEW_NAME: the caller knows the target's name to be free in every case (a directory
// it made and filled itself), so it is not searched for.
constexpr ULONG RENAME_NEW_NAME = 0x0100;
APIRET DosRenameEntry(const std::string& source, const std::string& target, ULONG options);

// Applies the wildcard edit string to the source name (meta level 1: "*" and "?" copy
// from the source; "." steps to the source's next component) and returns the result.
APIRET DosEditName(ULONG metaLevel, const std::string& source, const std::string& edit, std::string& target);

// ---------------------------------------------------------------------------------------
// File systems and drive devices.

constexpr ULONG FSIL_ALLOC = 1;   // FSALLOCATE
constexpr ULONG FSIL_VOLSER = 2;  // FSINFO

struct FSALLOCATE {
    ULONG idFileSystem = 0;    // file-system id (host device number, truncated)
    ULONG cSectorUnit = 0;     // sectors per allocation unit
    ULONGLONG cUnit = 0;       // allocation units in all
    ULONGLONG cUnitAvail = 0;  // allocation units free for the user
    ULONG cbSector = 0;        // bytes per sector
};

struct FSINFO {
    FDATE fdateCreation{};  // not known on Linux: zero
    FTIME ftimeCreation{};
    std::string szVolLabel;  // volume label, "" when the volume has none
};

// driveNumber 0 = the current drive.
APIRET DosQueryFSInfo(ULONG driveNumber, ULONG infoLevel, void* buffer, ULONG bufferSize);

constexpr ULONG FSAIL_QUERYNAME = 1;
constexpr ULONG FSAIL_DEVNUMBER = 2;
constexpr ULONG FSAIL_DRVNUMBER = 3;

constexpr USHORT FSAT_CHARDEV = 1;
constexpr USHORT FSAT_PSEUDODEV = 2;
constexpr USHORT FSAT_REMOTEDRV = 3;  // a network volume
constexpr USHORT FSAT_LOCALDRV = 4;   // a volume on a local device

struct FSQBUFFER2 {
    USHORT iType = 0;       // FSAT_* attach type
    std::string szName;     // device name, "X:"
    std::string szFSDName;  // host file-system type ("ext4", "nfs", ...)
    std::string szFSAData;  // host mount source ("/dev/sda1", "server:/export", ...)
};

// bufferLength is in/out as in the old call: a length below 11 still fills iType but answers
// ERROR_BUFFER_OVERFLOW, as the short buffers of the callers expect.
APIRET DosQueryFSAttach(const std::string& deviceName, ULONG ordinal, ULONG infoLevel, FSQBUFFER2* buffer,
                        ULONG* bufferLength);

// Our own: whether a drive's volume answers. A network or FUSE volume can stop answering;
// calls on it wait only as long as the calling thread may (the window thread a few tens of
// milliseconds, others until the volume is silent) and then answer ERROR_NOT_READY.
constexpr ULONG DRIVE_ANSWERS = 0;   // a local volume
constexpr ULONG DRIVE_MAY_HANG = 1;  // a network or FUSE volume, answering so far
constexpr ULONG DRIVE_SILENT = 2;    // its volume has not answered for two seconds
APIRET DosQueryDriveAnswer(ULONG driveNumber, ULONG* answer);
// The function called (from a thread of the platform) whenever a volume stops answering or
// answers again; it asks DosQueryDriveAnswer which.
void DosSetDriveNotice(void (*notice)());
// The calling thread's cancel flag: while it waits on such a volume, the wait ends with
// ERROR_INTERRUPT once *flag is not 0 (a job's Cancel). Null stops it; answers the flag
// the thread had before.
const std::atomic<USHORT>* DosSetCancelFlag(const std::atomic<USHORT>* flag);

// Our own: network locations (sftp://user@host/path, smb://host/share, dav(s)://host/path)
// mounted through GVfs where it is installed, else sshfs for sftp://. Check answers
// ERROR_INVALID_NAME for anything but such a location (no password, blank, quote or shell
// character). Mount blocks while the engine connects; hostRoot is the directory that shows
// the location. Unmount takes back only what Mount made (its engine and directory).
constexpr ULONG NETMOUNT_GVFS = 1;
constexpr ULONG NETMOUNT_SSHFS = 2;
constexpr ULONG NETMOUNT_FOUND = 3;  // already mounted through GVfs by another: never unmounted
APIRET DosCheckNetworkLocation(const std::string& url);
APIRET DosMountNetworkLocation(const std::string& url, std::string& hostRoot, ULONG* engine);
APIRET DosUnmountNetworkLocation(const std::string& url, const std::string& hostRoot, ULONG engine);
// Our own: maps a drive letter to a host directory while the program runs, or takes a mapping
// away (ERROR_INVALID_DRIVE for a letter outside A to Z; the current drive cannot go).
APIRET DosMapDrive(char letter, const std::string& hostRoot);
APIRET DosUnmapDrive(char letter);

using HFILE = ULONG;

constexpr ULONG OPEN_ACTION_FAIL_IF_EXISTS = 0x0000;
constexpr ULONG OPEN_ACTION_OPEN_IF_EXISTS = 0x0001;
constexpr ULONG OPEN_ACTION_REPLACE_IF_EXISTS = 0x0002;
constexpr ULONG OPEN_ACTION_FAIL_IF_NEW = 0x0000;
constexpr ULONG OPEN_ACTION_CREATE_IF_NEW = 0x0010;
constexpr ULONG OPEN_ACCESS_READONLY = 0x0000;
constexpr ULONG OPEN_ACCESS_WRITEONLY = 0x0001;
constexpr ULONG OPEN_ACCESS_READWRITE = 0x0002;
constexpr ULONG OPEN_SHARE_DENYNONE = 0x0040;
constexpr ULONG OPEN_FLAGS_FAIL_ON_ERROR = 0x2000;
constexpr ULONG OPEN_FLAGS_DASD = 0x8000;

// Opens a drive ("X:" with OPEN_FLAGS_DASD) as a device for DosDevIOCtl, or the DOS box
// device "DOS$" for writing (ERROR_FILE_NOT_FOUND when no DOS box runs for this user).
// Ordinary files are reached through the C runtime stand-ins of crt.h.
APIRET DosOpen(const std::string& name, HFILE* handle, ULONG* action, ULONG size, ULONG attribute, ULONG openFlags,
               ULONG openMode, void* extendedAttributes);
APIRET DosClose(HFILE handle);
// Writes to the DOS box device: the box takes the whole text or answers ERROR_NOT_READY while
// a program it started still runs; ERROR_WRITE_FAULT when it cannot be reached or does not
// answer.
APIRET DosWrite(HFILE handle, const void* buffer, ULONG length, ULONG* written);

constexpr ULONG IOCTL_DISK = 8;
constexpr ULONG DSK_GETDEVICEPARAMS = 0x63;

// Device types in byte 33 of the DSK_GETDEVICEPARAMS data packet.
constexpr BYTE DEVTYPE_FIXED = 5;
constexpr BYTE DEVTYPE_OTHER = 7;
constexpr BYTE DEVTYPE_OPTICAL = 8;
constexpr BYTE DEVTYPE_REMOVABLE = 9;
// Bit 0 of the device attributes (bytes 34..35): the medium is not removable.
constexpr USHORT DEVATTR_NONREMOVABLE = 0x0001;

APIRET DosDevIOCtl(HFILE handle, ULONG category, ULONG function, void* parameters, ULONG parametersMax,
                   ULONG* parametersLength, void* data, ULONG dataMax, ULONG* dataLength);

// ---------------------------------------------------------------------------------------
// Semaphores. Time-outs in milliseconds.

using HEV = ULONG;
using HMTX = ULONG;
constexpr ULONG SEM_INDEFINITE_WAIT = 0xFFFFFFFF;
constexpr ULONG SEM_IMMEDIATE_RETURN = 0;
constexpr ULONG DC_SEM_SHARED = 0x01;

APIRET DosCreateEventSem(const char* name, HEV* handle, ULONG attributes, BOOL posted);
APIRET DosCloseEventSem(HEV handle);
APIRET DosPostEventSem(HEV handle);                     // ERROR_ALREADY_POSTED when already posted
APIRET DosResetEventSem(HEV handle, ULONG* postCount);  // ERROR_ALREADY_RESET when already reset
APIRET DosWaitEventSem(HEV handle, ULONG timeout);      // ERROR_TIMEOUT after the time-out
APIRET DosQueryEventSem(HEV handle, ULONG* postCount);

APIRET DosCreateMutexSem(const char* name, HMTX* handle, ULONG attributes, BOOL owned);
APIRET DosCloseMutexSem(HMTX handle);                   // ERROR_SEM_BUSY while owned
APIRET DosRequestMutexSem(HMTX handle, ULONG timeout);  // recursive for its owner
APIRET DosReleaseMutexSem(HMTX handle);                 // ERROR_NOT_OWNER from another thread

// ---------------------------------------------------------------------------------------
// Shared memory that another process can be given. Blocks are memfd mappings; the
// descriptor travels to the other process with the message that names the block.

constexpr ULONG PAG_READ = 0x0001;
constexpr ULONG PAG_WRITE = 0x0002;
constexpr ULONG PAG_COMMIT = 0x0010;
constexpr ULONG OBJ_TILE = 0x0040;
constexpr ULONG OBJ_GIVEABLE = 0x0100;
constexpr ULONG OBJ_GETTABLE = 0x0200;

APIRET DosAllocSharedMem(void** base, const char* name, ULONG size, ULONG flags);
APIRET DosGiveSharedMem(void* base, PID process, ULONG flags);
APIRET DosGetSharedMem(void* base, ULONG flags);
APIRET DosFreeMem(void* base);
// Host side of a block: its descriptor (to send) and its size. -1 when base is no block.
int DosSharedMemDescriptor(void* base, ULONG* size);
// Maps a block received from another process (the descriptor is taken over and sealed
// blocks only are accepted); base receives the view, which DosFreeMem releases.
APIRET DosAttachSharedMem(int descriptor, void** base, ULONG* size);
// The size of the block at base (from base to its end) and its PAG_* access flags;
// ERROR_INVALID_ADDRESS when base is not the base of a block.
APIRET DosQueryMem(const void* base, ULONG* size, ULONG* flags);

// ---------------------------------------------------------------------------------------
// Processes, the environment and system values.

struct PIB {
    PID pib_ulpid = 0;   // this process
    PID pib_ulppid = 0;  // its parent
};
struct TIB {
    TID tib_ordinal = 0;  // the calling thread, counted from 1 = the main thread
};
APIRET DosGetInfoBlocks(TIB** threadInfo, PIB** processInfo);

// A variable of the environment. Host paths in it are shown in drive form; the PATH entries
// are joined by ";". OSTREL_PATH, when unset, stands for the XDG configuration directory
// ($XDG_CONFIG_HOME/ostrel, created when missing) unless OSTREL_NO_DEFAULT_PATH is set.
APIRET DosScanEnv(const std::string& name, std::string& value);

constexpr ULONG QSV_MAX_PATH_LENGTH = 1;
constexpr ULONG QSV_VERSION_MAJOR = 11;
constexpr ULONG QSV_VERSION_MINOR = 12;
constexpr ULONG QSV_MAX_PATH_VALUE = 4096;

APIRET DosQuerySysInfo(ULONG first, ULONG last, void* buffer, ULONG bufferSize);
// The 16-bit system's version: major version in the high byte, minor in the low byte. This
// platform answers as OS/2 1.3 (10, 30), the system the 16-bit program was made for.
APIRET DosGetVersion(USHORT* version);

// The program file that a process's first command-line word names, as a full drive-form path
// ("Z:\OPT\OSTREL\ostrel32"): the word may be a drive-form path, a host path (absolute or
// relative to the host's working directory, blanks allowed) or a bare name found on the host's
// PATH. ERROR_FILE_NOT_FOUND when it names no regular file or no drive holds the file.
APIRET DosQueryProgramFile(const std::string& word, std::string& fullPath);

// The drive form of a host path as a Linux user types one: absolute, relative to the host's
// working directory, or beginning with "~" for the home directory ("/usr/include" gives
// "Z:\usr\include"). "." and ".." are applied first; the path need not exist.
// ERROR_PATH_NOT_FOUND when no drive holds it, ERROR_INVALID_NAME for an empty path.
APIRET DosQueryDriveForm(const std::string& hostPath, std::string& drivePath);

// The sizes, now, of the regular files this process has open for writing anywhere below the
// existing directory (temporary names and unnamed temporary files too): how far the copies
// running into it have come.
APIRET DosQueryBytesBeingWritten(const std::string& directory, ULONGLONG* bytes);

// Sleep for the given milliseconds.
APIRET DosSleep(ULONG milliseconds);
