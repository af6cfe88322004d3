#pragma once
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

// The operating system's files. Paths are UTF-8 text; failures are reported by the results, never thrown.
class FileSystem {
public:
    FileSystem() = delete;

    // The executable's folder, with a trailing separator; the working directory when unknown.
    static std::string executableDirectory();
    static std::string workingDirectory();

    static bool exists(const std::string& path);
    // A folder, or a link to one.
    static bool isDirectory(const std::string& path);
    // A regular file, or a symbolic link that leads to one: what a read opens.
    static bool isRegularFile(const std::string& path);
    // A regular file itself: a symbolic link (even to a regular file) gives false. What is written or
    // deleted in place must be this, so that a write never lands where a link leads.
    static bool isRegularFileNotLink(const std::string& path);
    // Something is there, a dangling symbolic link included.
    static bool existsOrLink(const std::string& path);
    // What lies at `path`, for a line that says why it was not read: "a regular file", "a folder", "a
    // named pipe", "a device", "a socket", "nothing" (or "something that cannot be looked at"); a link is "a
    // link to " what it leads to, or "a link that leads nowhere".
    static std::string whatIsAt(const std::string& path);
    // Why a file was not opened for reading.
    enum class Refusal : std::uint8_t { NONE, MISSING, NOT_A_FILE, TOO_LARGE, UNREADABLE };
    // Opens a regular file (links followed) for reading. A FIFO, a device or a folder is never opened,
    // nor is one put in the file's place between the look and the open: opening a FIFO waits for a
    // writer, for ever if none comes. Null, with the reason in `refusal` when one is given, otherwise.
    static std::FILE* openRegularFile(const std::string& path, Refusal* refusal = nullptr);
    // The whole of a regular file, opened as openRegularFile opens it. A file of more than `maxBytes`
    // is refused as TOO_LARGE, and no more of it than that is read.
    static std::optional<std::string> readFile(const std::string& path, std::size_t maxBytes = SIZE_MAX,
                                               Refusal* refusal = nullptr);
    // Milliseconds since the epoch of the last change; nothing for a missing file.
    static std::optional<std::int64_t> modificationTime(const std::string& path);
    // Entry names (no folders' paths), sorted; nothing when the folder cannot be read.
    static std::optional<std::vector<std::string>> listDirectory(const std::string& path);

    // Writes go to a temporary file in the destination's folder which is then renamed over the
    // destination, so a crash never leaves half a file. Missing parent folders are created. A failed
    // write puts the system's reason ("No space left on device") into `failure` when one is given.
    static bool writeFile(const std::string& path, const std::string& content,
                          std::string* failure = nullptr);
    static bool copyFile(const std::string& from, const std::string& to);
    static bool deleteFile(const std::string& path);
    static bool renameFile(const std::string& from, const std::string& to);
    static bool createDirectories(const std::string& path);
    // Removes what writes to `path` left behind when their process died mid-write: only files named as
    // writeFile names its temporaries for that path, of processes that are gone (or of this one, which
    // writes synchronously). Returns how many went.
    static int removeStaleTemporaries(const std::string& path);

    // `base` joined with `relative`, when the relative path stays inside `base`: not absolute, no ".."
    // step, and not `base` itself. Judged on the path as given, never on where links in `base` lead: a
    // folder of it may be a link to another disk, as an installation or a player may make it.
    static std::optional<std::string> resolveInside(const std::string& base, const std::string& relative);
};

// resolveInside for many paths under one base (a manifest of hundreds of assets is checked at every
// start), which also finds the folders among them that cannot be searched (no permission, a loop of
// links), each looked at once, so a caller can say once what happened instead of blaming every path.
class InsideResolver {
public:
    explicit InsideResolver(std::string base);
    // resolveInside's answer, or nothing when the path's folder cannot be searched: the first folder from
    // the base along the path whose entries cannot be examined is then written to `unreadableFolder`.
    std::optional<std::string> resolve(const std::string& relative, std::string* unreadableFolder = nullptr);

private:
    std::string _base;
    // A folder as joined to the base, and the folder that keeps it from being searched (empty: none).
    std::unordered_map<std::string, std::string> _folders;
};

} // namespace platform
