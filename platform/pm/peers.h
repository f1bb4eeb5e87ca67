// Internal to the window layer: messages to the windows of other instances of the program.
// Each instance listens on its own Unix socket in the private runtime directory; a message
// sent or posted to a foreign window whose process is an instance travels over it, and a
// DD_DROP_LIST block travels as its sealed memfd, with the Shift, Ctrl and Alt held by its
// sender. Only the few messages instances exchange cross: the instance query (768), the drop
// list (769) and a posted WM_COMMAND of Refresh (289); the rest is refused with a line for the
// program's log (WinSetRefusalReport).
#pragma once

#include "platform/pmdef.h"

#include <cstdint>
#include <functional>
#include <string>

namespace pm {

// The messages that may cross between instances.
constexpr ULONG kPeerQueryInstance = 768;
constexpr ULONG kPeerDropList = 769;

// How long a sender waits for the answer of anything but a drop list: a peer that does not
// answer the query in this time is no target.
constexpr int kPeerQueryTimeoutMs = 1000;

// The socket of a process: "<runtime directory>/peer-<pid>"; "" without a runtime directory.
std::string PeerSocketPath(PID process);

// Starts listening once per process (the first frame calls it); later calls do nothing.
// False when there is no socket (no runtime directory): other instances then see no target.
bool StartPeerListener();
// Closes and removes this process's socket (also done at exit).
void StopPeerListener();

// Sends or posts a message to the window `target` (its X11 window id) of the instance
// `process`. A send waits for the answer: a query at most kPeerQueryTimeoutMs, a drop list
// until the peer has answered or ended. 0 when the peer is missing, of another user, ended
// or silent. For a drop list, mp1 is the base of a block of DosAllocSharedMem and mp2 the
// sender's window; other messages carry mp1 and mp2 as numbers.
enum class PeerDelivery { Send, Post };
MRESULT PeerMessage(PID process, std::uint32_t target, ULONG msg, MPARAM mp1, MPARAM mp2, PeerDelivery delivery);

// The X11 window id that stands for one of our windows towards other instances (its
// top-level window), 0 when it has none.
std::uint32_t PeerWindowId(HWND hwnd);

// Where a received message goes: the client of our frame whose X11 window id is `target`
// (the frame itself when it has no client), 0 when none. Tests replace it.
std::function<HWND(std::uint32_t target)>& PeerTargetLookup();

// What a listener refused and why, counted for tests (the socket owner, the packet form, the
// message, the block).
struct PeerRefusals {
    unsigned wrongUser = 0;
    unsigned badPacket = 0;
    unsigned badMessage = 0;
    unsigned badBlock = 0;
    unsigned noTarget = 0;
};
PeerRefusals& PeerRefusalCounts();

}  // namespace pm
