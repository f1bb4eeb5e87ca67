// The ids of the programs' dialog templates (resources/dialogs/*.dlg and the 16-bit overlay),
// each with the ids of the controls the code reaches, grouped by dialog in id order. The
// templates carry the same numbers; the one place the code takes them from.
#pragma once

#include "platform/os2def.h"

// ---------------------------------------------------------------------------------------
// Every dialog.

constexpr ULONG DLG_MASK = 300;              // "Directory Mask"
constexpr ULONG DLG_COMMAND = 307;           // "Enter Command"
constexpr ULONG DLG_DESTINATION = 314;       // "Choose Destination"
constexpr ULONG DLG_TRANSFER = 323;          // "Transferring Files" (modeless)
constexpr ULONG DLG_FILE_NAME = 332;         // "New File Name"
constexpr ULONG DLG_CONFIRM_DELETE = 337;    // "Confirm Delete"
constexpr ULONG DLG_NEW_DIRECTORY = 343;     // "New Directory Name"
constexpr ULONG DLG_SIZE_INFORMATION = 349;  // "Ostrel Size Information" (modeless)
constexpr ULONG DLG_ABOUT = 357;             // "About Ostrel/PM"
constexpr ULONG DLG_ATTRIBUTES = 364;        // "Change File Attributes"
constexpr ULONG DLG_PARAMETER = 385;         // "Command Parameter Specification"
constexpr ULONG DLG_QUICK_SWITCH = 397;      // "Quick Switch to a Previous Directory"
constexpr ULONG DLG_SELECT_FONT = 402;       // "Select a Font" (the 16-bit program only)
constexpr ULONG DLG_TEMPORARY_FILES = 461;   // "Placement of Temporary Files"
constexpr ULONG DLG_INI_DIRECTORY = 469;     // "Specify Directory for OSTRELPM.INI"
constexpr ULONG DLG_LIST_EDITOR = 484;       // the list editor of its three uses
constexpr ULONG DLG_DELETING = 502;          // "Deleting Files" (modeless)
constexpr ULONG DLG_DROP_TRANSFER = 509;     // "Drop Transfer"
constexpr ULONG DLG_PREFERENCES = 523;       // "Ostrel/ PM Preferences"
constexpr ULONG DLG_INSTALL = 549;           // "Ostrel/PM Installation" (modeless)
constexpr ULONG DLG_STARTUP = 600;           // "Ostrel/PM Initialization" (modeless)
constexpr ULONG DLG_NETWORK_DRIVE = 610;     // "Map Network Drive" (our own)

// ---------------------------------------------------------------------------------------
// Their controls.

// Directory Mask (300).
constexpr USHORT ID_MASK_ENTRY = 302;
constexpr USHORT ID_MASK_OK = 303;
constexpr USHORT ID_MASK_CANCEL = 304;
constexpr USHORT ID_MASK_SET_ALL = 305;
constexpr USHORT ID_MASK_SYSTEM_HIDDEN = 384;
constexpr ULONG MASK_ENTRY_LIMIT = 259;

// Enter Command (307).
constexpr USHORT ID_COMMAND_HISTORY = 309;
constexpr USHORT ID_COMMAND_ENTRY = 310;
constexpr USHORT ID_COMMAND_OK = 311;
constexpr USHORT ID_COMMAND_CANCEL = 312;
constexpr USHORT ID_COMMAND_DELETE = 515;
constexpr USHORT ID_COMMAND_HELP = 3010;

// Choose Destination (314): its results, OK and Cancel, are its buttons.
constexpr ULONG ID_DEST_OK = 321;
constexpr ULONG ID_DEST_CANCEL = 322;
constexpr USHORT ID_DEST_DRIVES = 317;
constexpr USHORT ID_DEST_DIRECTORIES = 318;
constexpr USHORT ID_DEST_ENTRY = 320;
constexpr USHORT ID_DEST_REPLACE_EXISTING = 409;
constexpr USHORT ID_DEST_REPLACE_OLDER = 506;
constexpr USHORT ID_DEST_COPY = 533;
constexpr USHORT ID_DEST_MOVE = 534;
constexpr USHORT ID_DEST_GROUP = 535;
// OSTRELPM numbers the same two buttons and their group box 531 to 533.
constexpr USHORT ID_DEST_COPY_16 = 531;
constexpr USHORT ID_DEST_MOVE_16 = 532;
constexpr USHORT ID_DEST_GROUP_16 = 533;
constexpr USHORT ID_DEST_HELP = 3000;

// Transferring Files (323).
constexpr USHORT ID_XFER_ACTION = 324;
constexpr USHORT ID_XFER_SOURCE = 325;
constexpr USHORT ID_XFER_TARGET = 327;
constexpr USHORT ID_XFER_CANCEL = 328;
constexpr USHORT ID_XFER_COUNTER = 329;
constexpr USHORT ID_XFER_BYTES = 330;  // "%s of %s, about %s left"
constexpr USHORT ID_XFER_BAR = 331;    // the share of the bytes done, as a bar

// New File Name (332), for clone and rename.
constexpr USHORT ID_FILE_NAME_PROMPT = 333;
constexpr USHORT ID_FILE_NAME_ENTRY = 334;
constexpr USHORT ID_FILE_NAME_OK = 335;
constexpr USHORT ID_FILE_NAME_CANCEL = 336;

// Confirm Delete (337).
constexpr USHORT ID_CONFIRM_LIST = 338;
constexpr USHORT ID_CONFIRM_YES = 341;
constexpr USHORT ID_CONFIRM_NO = 342;
constexpr USHORT ID_CONFIRM_ESCAPE = 312;  // sent by the dialog to itself for Esc

// New Directory Name (343).
constexpr USHORT ID_NEW_DIRECTORY_ENTRY = 345;
constexpr USHORT ID_NEW_DIRECTORY_OK = 346;
constexpr USHORT ID_NEW_DIRECTORY_CANCEL = 347;

// Ostrel Size Information (349): its value controls by row, then OK.
constexpr USHORT ID_SIZE_COUNT = 519;
constexpr USHORT ID_SIZE_BYTES = 546;
constexpr USHORT ID_SIZE_MARKED = 516;
constexpr USHORT ID_SIZE_MARKED_BYTES = 547;
constexpr USHORT ID_SIZE_DRIVE = 517;
constexpr USHORT ID_SIZE_LABEL = 548;
constexpr USHORT ID_SIZE_TOTAL = 518;
constexpr USHORT ID_SIZE_FREE = 352;
constexpr USHORT ID_SIZE_OK = 356;

// About Ostrel/PM (357).
constexpr USHORT ID_ABOUT_PRODUCT = 358;
constexpr USHORT ID_ABOUT_OK = 362;
constexpr USHORT ID_ABOUT_ICON = 400;
constexpr USHORT ID_ABOUT_DATE = 410;
constexpr USHORT ID_ABOUT_PROFILE = 500;

// Change File Attributes (364): per attribute a Set, a Clear and an Ignore button, in that order.
constexpr USHORT ID_ATTR_READONLY_SET = 367;
constexpr USHORT ID_ATTR_ARCHIVE_SET = 371;
constexpr USHORT ID_ATTR_SYSTEM_SET = 375;
constexpr USHORT ID_ATTR_HIDDEN_SET = 379;
constexpr USHORT ID_ATTR_OK = 382;
constexpr USHORT ID_ATTR_CANCEL = 383;

// Command Parameter Specification (385).
constexpr USHORT ID_PARAMETER_COMMAND = 386;
constexpr USHORT ID_PARAMETER_QUESTION = 387;
constexpr USHORT ID_PARAMETER_ENTRY = 388;
constexpr USHORT ID_PARAMETER_OK = 389;
constexpr USHORT ID_PARAMETER_CANCEL = 390;

// Specify Directory for OSTRELPM.INI (469).
constexpr ULONG ID_INI_OK = 470;
constexpr ULONG ID_INI_CANCEL = 471;
constexpr ULONG ID_INI_ENTRY = 472;
constexpr ULONG INI_ENTRY_LIMIT = 260;

// Deleting Files (502, modeless).
constexpr USHORT ID_DELETING_PATH = 504;
constexpr USHORT ID_DELETING_CANCEL = 520;

// Ostrel/PM Installation (549).
constexpr ULONG ID_INSTALL_PATH = 551;

// Ostrel/PM Initialization (600).
constexpr ULONG ID_STARTUP_DATE = 606;    // the build date line
constexpr ULONG ID_STARTUP_STATUS = 607;  // the status line

// Quick Switch to a Previous Directory (397).
constexpr USHORT ID_SWITCH_CANCEL = 394;
constexpr USHORT ID_SWITCH_TO = 395;
constexpr USHORT ID_SWITCH_LIST = 396;
constexpr USHORT ID_SWITCH_ENTRY = 398;
constexpr USHORT ID_SWITCH_DELETE = 482;

// Select a Font (402, the 16-bit program).
constexpr USHORT ID_FONT_LIST = 403;
constexpr USHORT ID_FONT_OK = 405;
constexpr USHORT ID_FONT_IN_USE = 406;
constexpr USHORT ID_FONT_CANCEL = 408;
constexpr USHORT ID_FONT_HELP = 5060;

// Placement of Temporary Files (461).
constexpr USHORT ID_TEMP_DRIVES = 464;
constexpr USHORT ID_TEMP_CHOICE = 465;
constexpr USHORT ID_TEMP_OK = 466;
constexpr USHORT ID_TEMP_CANCEL = 467;

// The list editor (484).
constexpr USHORT ID_EDITOR_LIST_LABEL = 485;
constexpr USHORT ID_EDITOR_LIST = 486;
constexpr USHORT ID_EDITOR_TITLE_LABEL = 487;
constexpr USHORT ID_EDITOR_TITLE = 488;
constexpr USHORT ID_EDITOR_COMMAND = 489;
constexpr USHORT ID_EDITOR_COMMAND_LABEL = 490;
constexpr USHORT ID_EDITOR_ADD = 491;
constexpr USHORT ID_EDITOR_DELETE = 492;
constexpr USHORT ID_EDITOR_TO_TOP = 493;
constexpr USHORT ID_EDITOR_SAVE = 494;
constexpr USHORT ID_EDITOR_CANCEL = 495;
constexpr USHORT ID_EDITOR_HELP = 496;
constexpr USHORT ID_EDITOR_CHANGE = 497;

// Ostrel/ PM Preferences (523).
constexpr USHORT ID_PREF_OK = 524;
constexpr USHORT ID_PREF_CANCEL = 525;
constexpr USHORT ID_PREF_SORT_TOP_TO_BOTTOM = 527;
constexpr USHORT ID_PREF_SORT_LEFT_TO_RIGHT = 528;
constexpr USHORT ID_PREF_DD_WORKPLACE = 529;
constexpr USHORT ID_PREF_DD_CONFIGURABLE = 530;
constexpr USHORT ID_PREF_DD_COPY = 531;
constexpr USHORT ID_PREF_DD_MOVE = 532;
constexpr USHORT ID_PREF_REPLACE_OLDER = 540;
constexpr USHORT ID_PREF_PROMPT_DIRECTORY_DELETE = 541;
constexpr USHORT ID_PREF_REPLACE_READ_ONLY = 542;
constexpr USHORT ID_PREF_REPLACE_EXISTING = 543;
constexpr USHORT ID_PREF_DELETE_READ_ONLY = 545;
constexpr USHORT ID_PREF_DELETE_TO_TRASH = 552;
constexpr USHORT ID_PREF_FOLLOW_DISK = 553;
constexpr USHORT ID_PREF_HELP = 5090;

// Drop Transfer (509). OSTREL32's COPY and MOVE buttons and their group box; the dialog takes
// the running program's from its record (Program().dropRadios), since OSTRELPM numbers them
// 534 to 536.
constexpr ULONG ID_DROP_REPLACE_EXISTING = 511;
constexpr ULONG ID_DROP_REPLACE_OLDER = 512;
constexpr ULONG ID_DROP_OK = 513;
constexpr ULONG ID_DROP_CANCEL = 514;
constexpr ULONG ID_DROP_COPY = 536;
constexpr ULONG ID_DROP_MOVE = 537;
constexpr ULONG ID_DROP_GROUP = 538;
constexpr USHORT ID_DROP_COPY_16 = 534;
constexpr USHORT ID_DROP_MOVE_16 = 535;
constexpr USHORT ID_DROP_GROUP_16 = 536;

// Map Network Drive (610).
constexpr USHORT ID_NETDRIVE_LETTER = 612;    // the drive letter
constexpr USHORT ID_NETDRIVE_LOCATION = 614;  // sftp://user@host/path, smb://host/share, dav(s)://...
constexpr USHORT ID_NETDRIVE_MAP = 615;
constexpr USHORT ID_NETDRIVE_UNMAP = 616;
constexpr USHORT ID_NETDRIVE_CANCEL = 617;
constexpr USHORT NETDRIVE_LOCATION_LIMIT = 1024;
