// Reading /proc/self/mountinfo and classifying file-system types. See mounts.h.
#include "platform/dos/mounts.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

namespace dos {
namespace {

// mountinfo writes blank, tab, newline and backslash in paths as "\ooo".
std::string DecodeOctalEscapes(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    auto isOctal = [](char c) { return c >= '0' && c <= '7'; };
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size() && isOctal(text[i + 1]) && isOctal(text[i + 2]) &&
            isOctal(text[i + 3])) {
            out += static_cast<char>(((text[i + 1] - '0') << 6) | ((text[i + 2] - '0') << 3) | (text[i + 3] - '0'));
            i += 3;
            continue;
        }
        out += text[i];
    }
    return out;
}

std::vector<std::string_view> SplitFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && line[pos] == ' ')
            ++pos;
        size_t end = line.find(' ', pos);
        if (end == std::string_view::npos)
            end = line.size();
        if (end > pos)
            fields.push_back(line.substr(pos, end - pos));
        pos = end;
    }
    return fields;
}

bool ParseDevice(std::string_view text, unsigned& major, unsigned& minor)
{
    size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon + 1 >= text.size())
        return false;
    auto number = [](std::string_view digits, unsigned& value) {
        value = 0;
        for (char c : digits) {
            if (c < '0' || c > '9')
                return false;
            value = value * 10 + static_cast<unsigned>(c - '0');
        }
        return true;
    };
    return number(text.substr(0, colon), major) && number(text.substr(colon + 1), minor);
}

// Fields: id, parent id, major:minor, root, mount point, options, optional fields..., "-",
// type, source, super options.
bool ParseLine(std::string_view line, MountRecord& record)
{
    std::vector<std::string_view> fields = SplitFields(line);
    auto separator = std::find(fields.begin(), fields.end(), std::string_view("-"));
    if (separator == fields.end() || separator - fields.begin() < 6 || fields.end() - separator < 3)
        return false;
    if (!ParseDevice(fields[2], record.major, record.minor))
        return false;
    record.id = std::strtoull(std::string(fields[0]).c_str(), nullptr, 10);
    record.root = DecodeOctalEscapes(fields[3]);
    record.mountPoint = DecodeOctalEscapes(fields[4]);
    record.mountOptions = std::string(fields[5]);
    record.fsType = DecodeOctalEscapes(separator[1]);
    record.source = DecodeOctalEscapes(separator[2]);
    record.superOptions = separator + 3 < fields.end() ? std::string(separator[3]) : std::string();
    return !record.mountPoint.empty() && record.mountPoint[0] == '/';
}

bool HasOption(const std::string& options, std::string_view wanted)
{
    std::string_view rest(options);
    while (!rest.empty()) {
        size_t comma = rest.find(',');
        if (rest.substr(0, comma) == wanted)
            return true;
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
    return false;
}

bool PathIsUnder(const std::string& path, const std::string& prefix)
{
    if (prefix == "/")
        return !path.empty() && path[0] == '/';
    return path.compare(0, prefix.size(), prefix) == 0 && (path.size() == prefix.size() || path[prefix.size()] == '/');
}

}  // namespace

std::vector<MountRecord> ParseMountInfo(const std::string& text)
{
    std::vector<MountRecord> mounts;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        MountRecord record;
        if (ParseLine(line, record))
            mounts.push_back(std::move(record));
    }
    return mounts;
}

std::vector<MountRecord> ReadMounts()
{
    std::ifstream in("/proc/self/mountinfo");
    if (!in)
        return {};
    std::ostringstream text;
    text << in.rdbuf();
    return ParseMountInfo(text.str());
}

const MountRecord* FindMountOf(const std::vector<MountRecord>& mounts, const std::string& hostPath)
{
    const MountRecord* best = nullptr;
    for (const MountRecord& mount : mounts) {
        if (!PathIsUnder(hostPath, mount.mountPoint))
            continue;
        // ">=" so that of mounts stacked on one point the later, visible one wins.
        if (best == nullptr || mount.mountPoint.size() >= best->mountPoint.size())
            best = &mount;
    }
    return best;
}

bool MountIdOf(const std::string& hostPath, unsigned long long& id)
{
    struct statx status {};
    if (::statx(AT_FDCWD, hostPath.c_str(), AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &status) != 0)
        return false;
    if ((status.stx_mask & STATX_MNT_ID) != 0) {
        id = status.stx_mnt_id;
        return true;
    }
    // Kernels before 5.8: the mount table names the mount that holds the resolved path.
    char resolved[PATH_MAX];
    if (::realpath(hostPath.c_str(), resolved) == nullptr)
        return false;
    const std::vector<MountRecord> mounts = ReadMounts();
    const MountRecord* mount = FindMountOf(mounts, resolved);
    if (mount == nullptr) {
        errno = ENOENT;
        return false;
    }
    id = mount->id;
    return true;
}

bool IsNetworkFileSystem(const std::string& fsType)
{
    // GVfs's FUSE view (fuse.gvfsd-fuse, once fuse.gvfs-fuse-daemon) holds the desktop's
    // network mounts: sftp, smb, dav and the like.
    static constexpr std::array<std::string_view, 26> kNetwork = {
        "nfs",           "nfs4",           "cifs",          "smb3",       "smbfs",
        "smb",           "fuse.sshfs",     "sshfs",         "9p",         "afs",
        "ceph",          "fuse.ceph",      "glusterfs",     "fuse.glusterfs", "davfs",
        "fuse.davfs",    "fuse.davfs2",    "fuse.rclone",   "fuse.s3fs",  "lustre",
        "gpfs",          "ncpfs",          "coda",          "fuse.smbnetfs", "fuse.gvfsd-fuse",
        "fuse.gvfs-fuse-daemon",
    };
    return std::find(kNetwork.begin(), kNetwork.end(), fsType) != kNetwork.end();
}

bool IsPseudoFileSystem(const std::string& fsType)
{
    static constexpr std::array<std::string_view, 22> kPseudo = {
        "proc",        "sysfs",    "devtmpfs",   "devpts",  "cgroup",    "cgroup2",          "securityfs", "pstore",
        "debugfs",     "tracefs",  "configfs",   "fusectl", "mqueue",    "hugetlbfs",        "bpf",        "autofs",
        "binfmt_misc", "efivarfs", "rpc_pipefs", "nsfs",    "selinuxfs", "overlay-internal",
    };
    return std::find(kPseudo.begin(), kPseudo.end(), fsType) != kPseudo.end();
}

bool IsUserVolume(const MountRecord& mount)
{
    if (IsPseudoFileSystem(mount.fsType))
        return false;
    if (IsNetworkFileSystem(mount.fsType))
        return true;
    for (const char* place : {"/media/", "/run/media/", "/mnt/"}) {
        if (mount.mountPoint.rfind(place, 0) == 0)
            return true;
    }
    return false;
}

bool IsReadOnlyMount(const MountRecord& mount)
{
    return HasOption(mount.mountOptions, "ro") || HasOption(mount.superOptions, "ro");
}

}  // namespace dos
