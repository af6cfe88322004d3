#pragma once
#include <filesystem>
#include <string>

namespace qvtest {

// A saved record whose last write failed, in the game running in a window: what its end, however it
// comes, must still write.
class UnwrittenRecord {
public:
    UnwrittenRecord() = delete;

    // The record's folder, as the game finds it under XDG_DATA_HOME=<data>.
    static std::filesystem::path folder(const std::filesystem::path& data);
    // That folder made before the game starts, with a temporary a killed save left: the game removes it
    // just before it reads the record, which tells waitForFolder that the read is done.
    static std::filesystem::path prepare(const std::filesystem::path& data);
    // Waits up to `seconds` for the game to have that folder as it starts and, in one prepared, to have
    // read the record: a folder put in the record's place before then would be read as the record.
    static bool waitForFolder(const std::filesystem::path& folder, int seconds);
    // A folder where the record was makes the game's next save fail; keys lead it to a save, repeated
    // until one has been tried (true) or twenty rounds have gone by. The record's place is then clear, so
    // that the next write succeeds.
    static bool make(const std::filesystem::path& folder, const std::string& display = "");
    // The record in `folder` read back whole, with the progress the game had not yet written (the
    // second opponent unlocked); `output` is the game's, shown with a failure.
    static void expectWritten(const std::filesystem::path& folder, const std::string& output);
};

} // namespace qvtest
