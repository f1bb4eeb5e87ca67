// Network drives the user maps from the program: the Map Network Drive dialog (610, command
// 620 in the Options menu), the mappings kept in the profile under keys of our own, their
// return at start, and unmapping, which takes back only what this program mounted. The
// mounting is the platform's (DosMountNetworkLocation) and runs on a thread of its own, so
// neither the dialog nor the start waits for a server; the window hears of each outcome
// through UM_NET_DRIVE_MAPPED.
#pragma once

#include "platform/pmdef.h"

#include <string>

// The profile's application for the mappings; one key per letter ("F"), the value the
// engine's number, a blank and the location: "2 sftp://u@host/srv". The 16-bit program never
// reads or writes it.
inline constexpr const char* NETWORK_DRIVES_APPLICATION = "OSTREL32_NETWORK_DRIVES";

// Command 620: the dialog, then the mounting off the window thread.
void MapNetworkDrive(HWND client);
// At start: every mapping the profile keeps is mounted again on a thread of its own.
void RestoreNetworkDrives(HWND client);
// UM_NET_DRIVE_MAPPED: a mounting or unmounting finished; the window takes back its records
// (mp1 unused).
MRESULT NetworkDriveMapped(HWND client, MPARAM mp1);

// The profile value of a mapping and back; false for a value that is none.
std::string NetworkDriveValue(unsigned long engine, const std::string& location);
bool ParseNetworkDriveValue(const std::string& value, unsigned long& engine, std::string& location);
