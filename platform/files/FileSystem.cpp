#include "platform/files/FileSystem.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace platform {

namespace {

std::string uniqueSuffix() {
    // Distinct per process and per call, so concurrent writers in one folder never share a temporary.
    // removeStaleTemporaries knows this pattern.
    static std::atomic<unsigned> counter{0};
    return ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
}

// The writing process of a temporary named "<file>.tmp<pid>_<n>", or nothing for any other name.
std::optional<long> temporaryOwner(const std::string& name, const std::string& file) {
    const std::string prefix = file + ".tmp";
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    const std::string rest = name.substr(prefix.size());
    const auto underscore = rest.find('_');
    if (underscore == 0 || underscore == std::string::npos || underscore + 1 == rest.size() || underscore > 9)
        return std::nullopt;
    for (std::size_t i = 0; i < rest.size(); ++i)
        if (i != underscore && (rest[i] < '0' || rest[i] > '9')) return std::nullopt;
    return std::stol(rest.substr(0, underscore));
}

// The first folder from `base` along `relative` whose entries cannot be examined. A missing entry is
// no such folder: what is not there is not unreadable.
std::string firstUnreadableFolder(const std::string& base, const fs::path& relative) {
    fs::path folder(base);
    for (const auto& part : relative) {
        const fs::path next = folder / part;
        struct stat info {};
        if (::lstat(next.c_str(), &info) != 0) {
            if (errno == ENOENT || errno == ENOTDIR) break;
            return folder.lexically_normal().string();
        }
        folder = next;
    }
    return folder.lexically_normal().string();
}

} // namespace

std::string FileSystem::executableDirectory() {
    char* base = SDL_GetBasePath();
    if (!base) {
        std::string cwd = workingDirectory();
        return cwd.empty() || cwd.back() == '/' ? cwd : cwd + "/";
    }
    std::string result(base);
    SDL_free(base);
    return result;
}

std::string FileSystem::workingDirectory() {
    std::error_code ec;
    auto path = fs::current_path(ec);
    return ec ? std::string() : path.string();
}

bool FileSystem::exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool FileSystem::isDirectory(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool FileSystem::isRegularFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(fs::status(path, ec));
}

bool FileSystem::isRegularFileNotLink(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(fs::symlink_status(path, ec));
}

bool FileSystem::existsOrLink(const std::string& path) {
    std::error_code ec;
    const auto status = fs::symlink_status(path, ec);
    return fs::exists(status) || fs::is_symlink(status);
}

namespace {

const char* kindOf(mode_t mode) {
    if (S_ISREG(mode)) return "a regular file";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "no file";
}

} // namespace

std::string FileSystem::whatIsAt(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? "nothing" : "something that cannot be looked at";
    if (!S_ISLNK(info.st_mode)) return kindOf(info.st_mode);
    if (::stat(path.c_str(), &info) != 0) return "a link that leads nowhere";
    return std::string("a link to ") + kindOf(info.st_mode);
}

std::FILE* FileSystem::openRegularFile(const std::string& path, Refusal* refusal) {
    const auto refuse = [refusal](Refusal why) -> std::FILE* {
        if (refusal != nullptr) *refusal = why;
        return nullptr;
    };
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return refuse(errno == ENOENT || errno == ENOTDIR ? Refusal::MISSING : Refusal::UNREADABLE);
    if (!S_ISREG(info.st_mode)) return refuse(Refusal::NOT_A_FILE);
    // Without O_NONBLOCK a FIFO swapped in since the look would hold the open until a writer came; the
    // opened descriptor is then looked at itself, so nothing between the two looks goes unseen.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return refuse(errno == ENOENT || errno == ENOTDIR ? Refusal::MISSING : Refusal::UNREADABLE);
    struct stat opened {};
    const bool regular = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode);
    const int flags = regular ? ::fcntl(fd, F_GETFL) : -1;
    std::FILE* file =
        flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 ? ::fdopen(fd, "rb") : nullptr;
    if (file == nullptr) {
        ::close(fd);
        return refuse(regular ? Refusal::UNREADABLE : Refusal::NOT_A_FILE);
    }
    if (refusal != nullptr) *refusal = Refusal::NONE;
    return file;
}

std::optional<std::string> FileSystem::readFile(const std::string& path, std::size_t maxBytes,
                                                Refusal* refusal) {
    const auto refuse = [refusal](Refusal why) -> std::optional<std::string> {
        if (refusal != nullptr) *refusal = why;
        return std::nullopt;
    };
    Refusal opening = Refusal::NONE;
    std::FILE* in = openRegularFile(path, &opening);
    if (in == nullptr) return refuse(opening);
    // The string's memory may be refused (a bound on the address space): the file is closed all the same.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> closing(in, &std::fclose);
    // One read into a string of the file's size: pictures and fonts are read whole at start-up, and a
    // stream copy would grow its buffer step by step, then copy it once more.
    std::string content;
    struct stat info {};
    if (::fstat(::fileno(in), &info) == 0 && info.st_size > 0) {
        if (static_cast<std::uint64_t>(info.st_size) > maxBytes) return refuse(Refusal::TOO_LARGE);
        content.resize(static_cast<std::size_t>(info.st_size));
    }
    content.resize(std::fread(content.data(), 1, content.size(), in));
    // A file that grew since its size was taken is read to its end all the same, up to the bound.
    char more[4096];
    bool tooLarge = false;
    for (std::size_t got; !tooLarge && (got = std::fread(more, 1, sizeof more, in)) > 0;) {
        tooLarge = got > maxBytes - content.size();
        if (!tooLarge) content.append(more, got);
    }
    const bool failed = std::ferror(in) != 0;
    if (tooLarge) return refuse(Refusal::TOO_LARGE);
    if (failed) return refuse(Refusal::UNREADABLE);
    if (refusal != nullptr) *refusal = Refusal::NONE;
    return content;
}

std::optional<std::int64_t> FileSystem::modificationTime(const std::string& path) {
    std::error_code ec;
    auto time = fs::last_write_time(path, ec);
    if (ec) return std::nullopt;
    auto system = fs::file_time_type::clock::to_sys(time);
    return std::chrono::duration_cast<std::chrono::milliseconds>(system.time_since_epoch()).count();
}

std::optional<std::vector<std::string>> FileSystem::listDirectory(const std::string& path) {
    std::error_code ec;
    fs::directory_iterator it(path, ec);
    if (ec) return std::nullopt;
    std::vector<std::string> names;
    for (const auto& entry : it)
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool FileSystem::createDirectories(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    return fs::is_directory(path, ec);
}

bool FileSystem::writeFile(const std::string& path, const std::string& content, std::string* failure) {
    const auto fail = [failure](const std::string& reason) {
        if (failure != nullptr) *failure = reason;
        return false;
    };
    fs::path target(path);
    if (target.has_parent_path() && !createDirectories(target.parent_path().string()))
        return fail("Cannot make the folder " + target.parent_path().string());
    // The temporary is made here and now, never opened where something already lies: a file or a link
    // planted at its name would otherwise receive the bytes, or be renamed over the destination.
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 10000 && fd < 0; ++attempt) {
        temp = path + uniqueSuffix();
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) return fail(std::strerror(errno));
    }
    if (fd < 0) return fail("No free name for a temporary file");
    std::string reason;
    for (std::size_t done = 0; reason.empty() && done < content.size();) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else
            reason = n < 0 ? std::strerror(errno) : "Nothing could be written";
    }
    // Checked after closing too: a short file never replaces the old one.
    if (::close(fd) != 0 && reason.empty()) reason = std::strerror(errno);
    if (reason.empty()) {
        std::error_code ec;
        fs::rename(temp, target, ec);
        if (ec) reason = ec.message();
    }
    if (!reason.empty()) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        return fail(reason);
    }
    return true;
}

bool FileSystem::copyFile(const std::string& from, const std::string& to) {
    auto content = readFile(from);
    return content && writeFile(to, *content);
}

int FileSystem::removeStaleTemporaries(const std::string& path) {
    const fs::path target(path);
    const std::string file = target.filename().string();
    if (file.empty()) return 0;
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code ec;
    int removed = 0;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const auto owner = temporaryOwner(name, file);
        if (!owner) continue;
        const bool gone = *owner == static_cast<long>(::getpid()) ||
                          (::kill(static_cast<pid_t>(*owner), 0) != 0 && errno == ESRCH);
        std::error_code ignored;
        if (gone && it->is_regular_file(ignored) && fs::remove(it->path(), ignored)) ++removed;
    }
    return removed;
}

bool FileSystem::deleteFile(const std::string& path) {
    std::error_code ec;
    return fs::remove(path, ec) && !ec;
}

bool FileSystem::renameFile(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    return !ec;
}

namespace {

// `relative` as it names a place inside its base, judged on the text alone: not absolute, no ".." step,
// and something other than the base itself. Nothing otherwise.
std::optional<fs::path> lexicallyInside(const std::string& relative) {
    if (relative.empty()) return std::nullopt;
    const fs::path rel(relative);
    if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) return std::nullopt;
    for (const auto& part : rel)
        if (part == "..") return std::nullopt;
    fs::path normal = rel.lexically_normal();
    if (normal.empty() || normal == ".") return std::nullopt;
    return rel;
}

} // namespace

std::optional<std::string> FileSystem::resolveInside(const std::string& base, const std::string& relative) {
    const auto rel = lexicallyInside(relative);
    if (!rel) return std::nullopt;
    return (fs::path(base) / *rel).lexically_normal().string();
}

InsideResolver::InsideResolver(std::string base) : _base(std::move(base)) {}

std::optional<std::string> InsideResolver::resolve(const std::string& relative,
                                                   std::string* unreadableFolder) {
    const auto rel = lexicallyInside(relative);
    if (!rel) return std::nullopt;
    const fs::path joined = fs::path(_base) / *rel;
    // Whether the path's folder can be searched, looked at once for all the paths that lie in it: a
    // missing one is no such folder, since what is not there is not unreadable.
    const std::string folderKey = joined.parent_path().string();
    auto folder = _folders.find(folderKey);
    if (folder == _folders.end()) {
        struct stat info {};
        const bool searchable =
            ::stat((joined.parent_path() / ".").c_str(), &info) == 0 || errno == ENOENT || errno == ENOTDIR;
        folder = _folders.emplace(folderKey, searchable ? std::string() : firstUnreadableFolder(_base, *rel))
                     .first;
    }
    if (!folder->second.empty()) {
        if (unreadableFolder != nullptr) *unreadableFolder = folder->second;
        return std::nullopt;
    }
    return joined.lexically_normal().string();
}

} // namespace platform
