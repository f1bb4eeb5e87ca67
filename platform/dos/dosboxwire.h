// Internal to the control program and the DOS box stand-in: where the device "DOS$" lives
// and how one hand-over goes. The device is a per-user Unix socket (SOCK_SEQPACKET) named
// "DOS$" in the private runtime directory; a writer sends one message (the text with its
// terminating zero byte) and the box answers with two bytes, little-endian: 0 when it took
// the text, 21 (not ready) while a program it started still runs. Each side accepts only a
// peer of the same user.
#pragma once

#include "platform/doscalls.h"

#include <string>

namespace dos {

inline constexpr const char* kDosBoxDeviceName = "DOS$";
// The longest text one hand-over carries; a longer write is refused before it is sent.
inline constexpr std::size_t kDosBoxMessageMax = 65536;
// How long a writer waits for the box's answer, milliseconds.
inline constexpr int kDosBoxReplyWait = 5000;

// $OSTREL_RUNTIME_DIR when set, else $XDG_RUNTIME_DIR/ostrel, else /tmp/ostrel-<uid>; made
// private (0700) when missing, "" when it is not a private directory of this user.
std::string DosRuntimeDirectory();
// The socket's host path, "" without a runtime directory.
std::string DosBoxSocketPath();
// Whether the connected peer of the socket runs as this user.
bool PeerIsThisUser(int socket);

// The device side of DosOpen and DosClose (dosbox.cpp): whether a name is the device's, its
// opening (write access to an existing device only), and its closing (false when the handle
// is not the device's).
bool IsDosBoxDevice(const std::string& name);
APIRET OpenDosBoxDevice(HFILE* handle, ULONG* action, ULONG openFlags, ULONG openMode);
bool CloseDosBoxDevice(HFILE handle);

}  // namespace dos
