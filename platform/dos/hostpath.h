// Small helpers on host paths and file identities shared by the copy, move and volume code of
// the control program. Host paths here are absolute and use "/"; drive-form paths never
// reach these helpers.
#pragma once

#include <sys/stat.h>

#include <string>

namespace dos {

// The directory holding a host path: "/a" for "/a/b", "/" for "/a", "." for a bare name.
inline std::string HostParentOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// A name inside a host directory.
inline std::string HostJoin(const std::string& directory, const std::string& name)
{
    return directory == "/" ? "/" + name : directory + "/" + name;
}

// Two status records of the same file, whatever names led to them.
inline bool SameEntry(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// True when the directory holding target is the given directory or lies inside it, however
// the two are named (links and other mounts of the same directory included).
bool HostLiesInside(const std::string& target, const struct stat& directory);

}  // namespace dos
