#include "platform/files/SharedObject.h"

#include "platform/files/FileSystem.h"
#include "platform/files/JsonReader.h"
#include "platform/process/PlatformError.h"
#include "platform/window/Lib.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform {

namespace {

struct Store {
    SharedObject::Encoder encoder;
    SharedObject::Decoder decoder;
    std::string company; // empty: the package given to Lib
    std::string file;
    std::string directory; // empty: SDL's preference folder
};

Store& store() {
    static Store instance;
    return instance;
}

std::optional<std::string> encodeWith(const SharedObject::Encoder& encoder,
                                      const nlohmann::ordered_json& value, std::size_t maxBytes) {
    if (encoder) return encoder(value, maxBytes);
    std::string text = value.dump();
    if (text.size() > maxBytes) return std::nullopt;
    return text;
}

std::optional<std::string> encode(const nlohmann::ordered_json& value, std::size_t maxBytes) {
    return encodeWith(store().encoder, value, maxBytes);
}

std::string tooLargeReason() {
    // Appended to rather than put after a literal: g++ 12 at -O2 and above reads the copy into the front
    // of the number's text as one past the literal's bounds.
    std::string reason = "the record would be larger than ";
    reason += std::to_string(SharedObject::MAX_FILE_SIZE >> 20);
    reason += " MB, more than is read back";
    return reason;
}

nlohmann::ordered_json decode(const std::string& text) {
    if (store().decoder) return store().decoder(text);
    return JsonReader::parseOrThrow(text);
}

bool validPart(const std::string& text, bool allowSlash) {
    for (char c : text) {
        if (c == '\0' || c == '\\' || (!allowSlash && c == '/')) return false;
    }
    return true;
}

enum class RecordReading { MISSING, TEXT, UNREADABLE, TOO_LARGE };

// Reads the record's file into `text`, never more than the bound: a file judged larger by its size is
// not opened, and one that grows past the bound while it is read is given up. Only a regular file is
// opened, so a FIFO or a device in its place can neither block the start nor feed it without end.
RecordReading readRecord(const std::string& path, std::string& text) {
    struct stat info {};
    // What cannot be looked at is taken for missing, as a record never saved.
    if (::stat(path.c_str(), &info) != 0) return RecordReading::MISSING;
    if (!S_ISREG(info.st_mode)) return RecordReading::UNREADABLE;
    if (static_cast<std::uintmax_t>(info.st_size) > SharedObject::MAX_FILE_SIZE)
        return RecordReading::TOO_LARGE;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? RecordReading::MISSING : RecordReading::UNREADABLE;
    // Another file may have taken the name since it was judged.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return RecordReading::UNREADABLE;
    }
    text.clear();
    text.reserve(std::min<std::size_t>(static_cast<std::size_t>(info.st_size), SharedObject::MAX_FILE_SIZE));
    RecordReading result = RecordReading::TEXT;
    char chunk[65536];
    for (;;) {
        // One byte past the bound is asked for, to tell a file of exactly the bound from a larger one.
        const std::size_t room = std::min(sizeof chunk, SharedObject::MAX_FILE_SIZE + 1 - text.size());
        const ssize_t got = ::read(fd, chunk, room);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            result = RecordReading::UNREADABLE;
            break;
        }
        if (got == 0) break;
        if (text.size() + static_cast<std::size_t>(got) > SharedObject::MAX_FILE_SIZE) {
            result = RecordReading::TOO_LARGE;
            break;
        }
        text.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(fd);
    if (result != RecordReading::TEXT) text.clear();
    return result;
}

// Where a chain of links ends, not followed past its last link: the path the record is read from and
// written to. Nothing when the chain loops or runs longer than the system would follow; `blocked` is
// set when a step of it cannot even be looked at.
std::optional<fs::path> linkEnd(const fs::path& link, bool& blocked) {
    fs::path at = link;
    // As many links as the system itself follows in one path.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(at.c_str(), &info) != 0) {
            if (errno != ENOENT && errno != ENOTDIR) blocked = true;
            return at;
        }
        if (!S_ISLNK(info.st_mode)) return at;
        std::error_code ec;
        const fs::path next = fs::read_symlink(at, ec);
        if (ec) {
            blocked = true;
            return std::nullopt;
        }
        // Left as it is: the system resolves each step of it, through any links on the way.
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    return std::nullopt;
}

// The line that says, once, that the record is kept as it was: nothing this run changes will be saved.
void sayKept(const std::string& what, const std::string& path, const std::string& why) {
    std::cout << what << ": " << path << (why.empty() ? std::string() : ": " + why)
              << "; it is kept as it was and this run's progress is not saved" << std::endl;
}

} // namespace

void SharedObject::setCodec(Encoder encoder, Decoder decoder) {
    store().encoder = std::move(encoder);
    store().decoder = std::move(decoder);
}

void SharedObject::setPackage(const std::string& company, const std::string& file) {
    store().company = company;
    store().file = file;
}

void SharedObject::setStorageDirectory(const std::string& directory) {
    store().directory = directory;
}

std::string SharedObject::storageDirectory() {
    if (!store().directory.empty()) return store().directory;
    std::string company = !store().company.empty() ? store().company : Lib::company();
    std::string file = !store().file.empty() ? store().file : Lib::file();
    if (company.empty()) company = "Orbelmark";
    if (file.empty()) file = "Quillvantage";
    char* pref = SDL_GetPrefPath(company.c_str(), file.c_str());
    if (!pref) {
        // Beside the executable, where runs that met the same trouble before kept their records: a
        // portable place that needs nothing of the data folder. Said at each opening (once a run), so the
        // player knows where progress goes and why.
        const std::string beside = FileSystem::executableDirectory();
        std::cout << "Could not make the folder for SharedObject: " << SDL_GetError()
                  << "; records are kept beside the executable in " << beside << std::endl;
        return beside;
    }
    std::string result(pref);
    SDL_free(pref);
    if (!result.empty() && result.back() == '/') result.pop_back();
    return result;
}

std::shared_ptr<SharedObject> SharedObject::getLocal(const std::string& name, const std::string& localPath,
                                                     bool) {
    if (name.empty() || name == "." || name == ".." || !validPart(name, false) ||
        !validPart(localPath, true)) {
        throw PlatformError("Invalid SharedObject name: " + name);
    }
    std::string relative = localPath.empty() ? name + ".sol" : localPath + "/" + name + ".sol";
    while (!relative.empty() && relative.front() == '/')
        relative.erase(0, 1);
    std::string root = storageDirectory();
    const fs::path joined = fs::path(root) / relative;
    struct stat info {};
    const bool link = ::lstat(joined.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
    // Judged on the name as given: the record itself, or a folder on the way, may be a link the player
    // made (progress kept in a synced folder, a data folder on another disk), which may lead anywhere.
    const std::optional<std::string> path = FileSystem::resolveInside(root, relative);
    if (!path) throw PlatformError("Invalid SharedObject name: " + name);

    auto object = std::make_shared<SharedObject>();
    object->_path = *path;
    object->_target = *path;
    object->data = std::make_shared<nlohmann::ordered_json>(nlohmann::ordered_json::object());
    const auto keep = [&object](const std::string& what, const std::string& why) {
        sayKept(what, object->_path, why);
        object->_kept = true;
        return object;
    };
    if (link) {
        // Progress kept elsewhere, perhaps in a synced folder: read and written at the link's end, so the
        // link stays. A link that loops holds no record; the first save puts one in its place.
        bool blocked = false;
        const auto end = linkEnd(*path, blocked);
        // Something on the way to the link's end that this run cannot even look at.
        if (blocked) return keep("Could not read SharedObject", "");
        if (end) {
            std::error_code ec;
            const fs::path folder = end->parent_path();
            if (!fs::is_directory(folder, ec)) {
                // A synced folder not mounted yet: its record may be there later, so the link is not
                // replaced, and nothing is written where the folder should be.
                return keep("Could not read SharedObject",
                            "its link leads into " + folder.string() +
                                (fs::exists(folder, ec) ? ", which is not a folder" : ", which is missing"));
            }
            const fs::path real = fs::canonical(folder, ec);
            object->_target = ((ec ? folder : real) / end->filename()).string();
        }
    }
    const bool linked = object->_target != object->_path;
    // A save killed mid-write leaves its temporary behind; nothing else will ever remove it.
    FileSystem::removeStaleTemporaries(object->_path);
    if (linked) FileSystem::removeStaleTemporaries(object->_target);

    std::string text;
    const RecordReading reading = readRecord(object->_target, text);
    // The player's record may still be in it: this run keeps an empty record and never writes over the
    // file.
    if (reading == RecordReading::UNREADABLE) return keep("Could not read SharedObject", "");
    if (reading == RecordReading::TOO_LARGE)
        return keep("Could not read SharedObject",
                    "larger than " + std::to_string(MAX_FILE_SIZE >> 20) + " MB");
    if (!text.empty()) {
        try {
            auto value = decode(text);
            if (value.is_object()) {
                *object->data = std::move(value);
            } else {
                throw std::runtime_error("Not a record");
            }
        } catch (const std::exception& error) {
            const auto* platformError = dynamic_cast<const PlatformError*>(&error);
            const std::string reason =
                platformError != nullptr ? platformError->text() : std::string(error.what());
            // A link's target is not the game's to move aside, nor to write over.
            if (linked) return keep("Could not unserialize SharedObject", reason);
            std::cout << "Could not unserialize SharedObject: " << reason << std::endl;
            // Keep the unreadable file for the player to recover; the next flush writes a fresh one.
            std::string aside = *path + ".bad";
            for (int n = 1; FileSystem::exists(aside); ++n)
                aside = *path + ".bad" + std::to_string(n);
            FileSystem::renameFile(*path, aside);
        }
    }
    return object;
}

SharedObjectFlushStatus SharedObject::flush(int) {
    if (!data || !data->is_object())
        data = std::make_shared<nlohmann::ordered_json>(nlohmann::ordered_json::object());
    _refusalSaid = false;
    if (_kept) {
        // Said once, when the record was opened.
        _refusalSaid = true;
        throw PlatformError("Could not write SharedObject: " + _path + ": it is kept as it was");
    }
    // What is written must be read back: the reader takes no more than the bound, and a record read
    // within it may still grow past it when written (its texts' reserved characters take three bytes
    // each). The writing stops at the bound; the file keeps the last record that fitted.
    const std::optional<std::string> text = encode(*data, MAX_FILE_SIZE);
    if (!text) {
        sayTooLarge(tooLargeReason());
        throw PlatformError("Could not write SharedObject: " + _path + ": " + tooLargeReason());
    }
    std::string failure;
    // Through a link, the temporary lies beside the target and is renamed onto it: the link stays.
    if (!FileSystem::writeFile(_target, *text, &failure)) {
        throw PlatformError("Could not write SharedObject: " + _path + ": " + failure);
    }
    _tooLargeSaid = false;
    return SharedObjectFlushStatus::FLUSHED;
}

void SharedObject::sayTooLarge(const std::string& reason) {
    if (!_tooLargeSaid)
        std::cout << "Could not write SharedObject: " << _path << ": " << reason
                  << "; the file is kept as it was" << std::endl;
    _tooLargeSaid = true;
    _refusalSaid = true;
}

void SharedObject::clear() {
    if (_kept) return;
    FileSystem::deleteFile(_path);
}

std::size_t SharedObject::get_size() const {
    if (!data) return 0;
    const std::optional<std::string> text = encode(*data, SIZE_MAX);
    return text ? text->size() : 0;
}

} // namespace platform
