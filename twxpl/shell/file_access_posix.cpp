#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "shell/file_access.h"

namespace {

// As many links in a row as Linux follows.
constexpr int kMaxLinks = 40;

class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes now, so that a failure to close can be seen; 0 or errno.
    int Close() {
        const int result = close(fd_);
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }

  private:
    int fd_;
};

// What is at a path that is not a regular file, for the log.
std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a named pipe (FIFO)";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    return S_ISSOCK(mode) ? "a socket" : "not a regular file";
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file that `path` names once the symbolic links in its place are followed; the last may
// name a file that does not exist yet. Links in the folders on the way are the system's to follow.
bool FollowLinks(const std::string& path, std::string& target, std::string& failure) {
    target = path;
    for (int links = 0; links <= kMaxLinks; ++links) {
        struct stat status;
        if (lstat(target.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            return true;
        }
        char named[PATH_MAX];
        const ssize_t length = readlink(target.c_str(), named, sizeof named);
        if (length < 0 || static_cast<std::size_t>(length) >= sizeof named) {
            failure = length < 0 ? std::strerror(errno) : "the symbolic link is too long";
            return false;
        }
        const std::string next(named, static_cast<std::size_t>(length));
        const std::size_t slash = target.rfind('/');
        target = next[0] == '/' || slash == std::string::npos ? next
                                                              : target.substr(0, slash + 1) + next;
    }
    failure = std::strerror(ELOOP);
    return false;
}

// A file marked read-only (no write permission for anyone) is refused even where the process
// could write it, as root can.
bool ReadOnly(const std::string& path, const struct stat& status) {
    return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
           faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0;
}

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t result = write(fd, bytes.data() + written, bytes.size() - written);
        if (result < 0 && errno != EINTR) {
            return false;
        }
        written += result > 0 ? static_cast<std::size_t>(result) : 0;
    }
    return true;
}

// The owner where the process may give it, else at least the group where the user belongs to it;
// then the permissions, since changing the owner may clear the set-id bits.
bool TakeOwnerAndPermissions(int fd, const struct stat& old) {
    if (fchown(fd, old.st_uid, old.st_gid) != 0) {
        const int kept_own_group = fchown(fd, static_cast<uid_t>(-1), old.st_gid);
        static_cast<void>(kept_own_group);
    }
    return fchmod(fd, old.st_mode & 07777) == 0;
}

// Writes the new content beside the old file, with the old one's owner and permissions, flushed
// to the disk; removes what it wrote when that fails. Whatever has the new file's name is removed
// first, and the new file is made exclusively: an existing file, a hard or symbolic link, or a
// named pipe there is never opened. The new file starts readable by its owner only, so that the
// secret in it is never readable by others in between.
bool WriteNewFile(const std::string& path, const std::string& bytes, const struct stat* old,
                  std::string& failure) {
    if (unlink(path.c_str()) != 0 && errno != ENOENT) {
        failure = "cannot remove " + path + ": " + std::strerror(errno);
        return false;
    }
    Descriptor file(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                         old != nullptr ? S_IRUSR | S_IWUSR : 0666));
    if (file.get() < 0) {
        failure = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    int error = 0;
    if (old != nullptr && !TakeOwnerAndPermissions(file.get(), *old)) {
        failure = std::string("cannot keep the file's permissions: ") + std::strerror(errno);
    } else if (!WriteAll(file.get(), bytes) || fsync(file.get()) != 0 ||
               (error = file.Close()) != 0) {
        failure = "cannot write " + path + ": " + std::strerror(error != 0 ? error : errno);
    } else {
        return true;
    }
    unlink(path.c_str());
    return false;
}

// The rename is on the disk only once the folder is; a folder that cannot be flushed is left be.
void FlushFolder(const std::string& folder) {
    Descriptor directory(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() >= 0) {
        fsync(directory.get());
    }
}

}  // namespace

FileBytes ReadFileBytes(const std::string& path, std::size_t max_bytes) {
    // Without O_NONBLOCK, opening a named pipe waits for a writer, for ever.
    Descriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) {
        const int error = errno;
        struct stat link;
        if (error != ENOENT && error != ENOTDIR) {
            return {FileRead::Unreadable, "", "", std::strerror(error)};
        }
        // The name is there (a symbolic link) although what it names is not.
        if (lstat(path.c_str(), &link) == 0) {
            return {FileRead::BrokenLink, "", "", ""};
        }
        return {FileRead::Missing, "", "", ""};
    }
    struct stat status;
    if (fstat(file.get(), &status) != 0) {
        return {FileRead::Unreadable, "", "", std::strerror(errno)};
    }
    if (!S_ISREG(status.st_mode)) {
        return {FileRead::NotAFile, "", KindOf(status.st_mode), ""};
    }
    // Read in pieces: a buffer of the limit's size at every read would be the largest block the
    // plugin asks for, and the C library keeps such blocks once they are freed.
    FileBytes content{FileRead::Read, "", "", ""};
    char piece[16 * 1024];
    while (content.bytes.size() <= max_bytes) {
        const ssize_t result = read(file.get(), piece, sizeof piece);
        if (result == 0) {
            break;
        }
        if (result < 0) {
            if (errno == EINTR) {
                continue;
            }
            return {FileRead::Unreadable, "", "", std::strerror(errno)};
        }
        content.bytes.append(piece, static_cast<std::size_t>(result));
    }
    if (content.bytes.size() > max_bytes) {
        content.bytes.resize(max_bytes);
        content.result = FileRead::TooLong;
    }
    return content;
}

Replacement ReplaceFileBytes(const std::string& path, const std::string& bytes,
                             std::string& failure) {
    std::string target;
    if (!FollowLinks(path, target, failure)) {
        return Replacement::Unchanged;
    }
    struct stat old;
    const bool exists = stat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) {
        failure = std::strerror(errno);
        return Replacement::Unchanged;
    }
    if (exists && !S_ISREG(old.st_mode)) {
        failure = "it is " + KindOf(old.st_mode) + ", not a regular file";
        return Replacement::Unchanged;
    }
    if (exists && ReadOnly(target, old)) {
        failure = "the file is read-only";
        return Replacement::ReadOnly;
    }
    const std::string written = target + ".new";
    if (!WriteNewFile(written, bytes, exists ? &old : nullptr, failure)) {
        return Replacement::Unchanged;
    }
    if (rename(written.c_str(), target.c_str()) != 0) {
        failure = std::strerror(errno);
        unlink(written.c_str());
        return Replacement::Unchanged;
    }
    FlushFolder(FolderOf(target));
    return Replacement::Done;
}
