#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace platform {

enum class SharedObjectFlushStatus { FLUSHED, PENDING };

// A small record kept between runs in "<storage>/<localPath>/<name>.sol". Failures of the store itself
// (a name it cannot keep, a write that fails) throw PlatformError.
class SharedObject {
public:
    // The record's text format, handed in by the engine at start-up (the platform knows nothing of the
    // engine's serializer); until then, and after passing nothing, plain JSON. A reader reports
    // unreadable text by throwing; a PlatformError's whole text is reported, NUL bytes included.
    // The encoder gives nothing when the text would be longer than its bound, without writing it whole.
    using Encoder = std::function<std::optional<std::string>(const nlohmann::ordered_json&, std::size_t)>;
    using Decoder = std::function<nlohmann::ordered_json(const std::string&)>;
    static void setCodec(Encoder encoder, Decoder decoder);

    // Where records are kept: SDL's preference folder for the package's maker and product (those given
    // to Lib::setPackage unless set here); tests may point the store anywhere (an empty text restores
    // the default). Where that folder cannot be made (XDG_DATA_HOME a file, or read-only), records are
    // kept beside the executable, and one line on standard output says so and why.
    static void setPackage(const std::string& company, const std::string& file);
    static void setStorageDirectory(const std::string& directory);
    static std::string storageDirectory();

    // A record's file is never read past this many bytes, far above what a record holds: a larger one
    // would only hold up the start and every save.
    static constexpr std::size_t MAX_FILE_SIZE = std::size_t{16} << 20;

    // Opens (reading the file) the record of that name. A missing or empty file gives an empty record;
    // an unreadable one gives an empty record, is renamed aside with ".bad" so the next flush cannot
    // destroy it, and the line "Could not unserialize SharedObject: <error>" goes to standard output.
    // A file that is there but cannot be read at all, or is larger than MAX_FILE_SIZE, gives an empty
    // record that never writes over it (flush throws, clear leaves it), and one line on standard output
    // says that it is kept as it was and this run's progress is not saved.
    // The file may be a symbolic link that leads anywhere: the record is read and written at the link's
    // end, a file made there if none is, and the link stays. Where the link leads into a folder that is
    // not there (a synced folder not mounted yet), the link is kept as it was, as a file that cannot be
    // read; so is anything at its end that is not a regular file, or text that does not unserialize,
    // since a link's target is not ours to move aside. A link that loops holds no record and is replaced
    // at the first flush. Temporaries that earlier writes of this record left behind, beside the record
    // and beside a link's target, are removed.
    // Throws PlatformError for a name that is empty or would leave the storage folder.
    static std::shared_ptr<SharedObject> getLocal(const std::string& name, const std::string& localPath = "",
                                                  bool secure = false);

    // The record itself; never null, always an object. Holders may keep this pointer: flush writes it.
    std::shared_ptr<nlohmann::ordered_json> data;

    // Writes the whole record (temporary file, then rename). The minimum size is accepted and ignored.
    // Throws PlatformError, whose text names the file and the reason, when the file cannot be written:
    // a record kept as it was; a record whose text would be larger than MAX_FILE_SIZE, which the next
    // start would not read (judged while it is written, so such a text is never made whole; the file
    // keeps the last record that fitted, and one line on standard output says so, once until a flush
    // succeeds again); a write that fails.
    SharedObjectFlushStatus flush(int minDiskSpace = 0);
    // The last flush was refused for a reason this store has said on standard output itself (a record
    // kept as it was, or one too large to be read back): its callers need say no more.
    bool refusalSaid() const { return _refusalSaid; }
    // Deletes the file; the record in memory is kept.
    void clear();
    // The number of bytes the record takes when written.
    std::size_t get_size() const;
    const std::string& path() const { return _path; }

private:
    std::string _path;
    // The file written: the path itself, or the regular file its link leads to.
    std::string _target;
    // The file could not be read: it is left exactly as it is.
    bool _kept = false;
    bool _refusalSaid = false;
    // The line that the record is too large to write has been given since the last write.
    bool _tooLargeSaid = false;

    void sayTooLarge(const std::string& reason);
};

} // namespace platform
