// Internal to platform/: the one test that a directory is this user's own before a socket, a
// registry entry or any other per-user file is put in it. Used by the DOS box device and its
// stand-in (dosbox.cpp) and by the switch-list registry (pm/switchregistry.cpp); the trash
// has its own, looser rule for volumes' trash directories (trash.cpp).
#pragma once

#include <string>

namespace dos {

// Makes the directory (mode 0700) when it is missing, then answers whether it is private:
// a real directory, not a link to one, owned by this user and closed to group and others.
// A directory that fails is left as it is, never opened up or taken over.
bool PrivateDirectory(const std::string& path);

}  // namespace dos
