// The saved record near its bound: a save of one text that keeps the record just within the 16 MB that
// are read back, and the refusal of one a byte past it, each made on a frame (the career's opponents
// screen saves on its first frame), against the frame's budget; and the text of a record whose texts
// were chosen against the hash of a table of texts, and the reading of one whose keys were, against
// those of ordinary ones.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/support/BenchRatio.h"
#include "bench/support/FrameBudget.h"
#include "engine/core/base/FeSave.h"
#include "engine/core/base/FeSerializer.h"
#include "engine/core/base/KeyedHash.h"
#include "engine/core/base/TextTable.h"
#include "platform/files/FileSystem.h"
#include "platform/files/SharedObject.h"
#include "shell/ApplicationMain.h"
#include "tests/support/StdHashTexts.h"

namespace {

// The serialized record "oy1:ay<length>:<text>g" takes the text and 16 bytes.
constexpr std::size_t kRecordAround = 16;
constexpr std::size_t kWithin = 16'777'000;
constexpr std::size_t kPast = platform::SharedObject::MAX_FILE_SIZE + 1 - kRecordAround;

// Each iteration one save of the same record, timed on the clock a frame is held by; the first is the
// longest, whose text and file take memory the process has not touched yet. A record written is
// `fileSize` bytes on disk.
void saveRecord(benchmark::State& state, nlohmann::ordered_json record, std::size_t fileSize, bool written) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("qv-record-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    platform::SharedObject::setStorageDirectory(dir.string());
    feather::FeSave save;
    if (!save.bind("feather")) {
        state.SkipWithError("the record could not be bound");
        std::filesystem::remove_all(dir);
        return;
    }
    *save.data = std::move(record);
    qvbench::timeLongest(state, [&save, written] {
        const auto start = std::chrono::steady_clock::now();
        const bool saved = save.flush();
        const auto end = std::chrono::steady_clock::now();
        if (saved != written)
            throw qvbench::Missed(written ? "the record was not written" : "the record was written");
        return std::chrono::duration<double>(end - start).count();
    });
    const auto file = platform::FileSystem::readFile((dir / "feather.sol").string());
    if (written && (!file || file->size() != fileSize))
        state.SkipWithError("the file does not hold the record");
    save.destroy();
    platform::SharedObject::setStorageDirectory("");
    std::filesystem::remove_all(dir);
}

// A record of one text of `length` letters.
void saveText(benchmark::State& state, std::size_t length, bool written) {
    nlohmann::ordered_json record = nlohmann::ordered_json::object();
    record["a"] = std::string(length, 'a');
    saveRecord(state, std::move(record), length + kRecordAround, written);
}

void BM_SaveWithin16MB(benchmark::State& state) {
    saveText(state, kWithin, true);
}

void BM_RefusePast16MB(benchmark::State& state) {
    saveText(state, kPast, false);
}

// A record of a million distinct texts of twelve letters, and one more text that brings its serialized
// form to `size` bytes exactly: each text is looked up among those written before it.
nlohmann::ordered_json millionTexts(std::size_t size) {
    nlohmann::ordered_json record = nlohmann::ordered_json::object();
    nlohmann::ordered_json& texts = record["texts"] = nlohmann::ordered_json::array();
    std::string text(12, 'a');
    for (int n = 0; n < 1'000'000; ++n) {
        int left = n;
        for (int i = 11; i >= 0; --i, left /= 26)
            text[static_cast<std::size_t>(i)] = static_cast<char>('a' + left % 26);
        texts.push_back(text);
    }
    std::size_t length = 0;
    for (int tries = 0; tries < 4; ++tries) {
        record["rest"] = std::string(length, 'r');
        const std::size_t written = feather::FeSerializer::serialize(record).size();
        if (written == size) break;
        length += size - written;
    }
    return record;
}

void BM_SaveMillionTextsWithin16MB(benchmark::State& state) {
    saveRecord(state, millionTexts(platform::SharedObject::MAX_FILE_SIZE),
               platform::SharedObject::MAX_FILE_SIZE, true);
}

void BM_RefuseMillionTextsPast16MB(benchmark::State& state) {
    saveRecord(state, millionTexts(platform::SharedObject::MAX_FILE_SIZE + 1),
               platform::SharedObject::MAX_FILE_SIZE + 1, false);
}

// A record of 100,000 texts that the standard library's hash cannot tell apart, which anyone can make
// against a table keyed by that hash, and one of as many ordinary texts of the same shape, whose text is
// as long: the text of a save is the record's size's alone when the two take as long. Only the text is
// timed, as BM_TextOfTheSave times it: the file written after it is as long for both, and what a busy
// machine's writes of its own add to it would hide what the texts change.
constexpr std::size_t kAimedTexts = 100'000;

void textOfTexts(benchmark::State& state, std::vector<std::string> (*make)(std::size_t)) {
    nlohmann::ordered_json record = nlohmann::ordered_json::object();
    nlohmann::ordered_json& list = record["texts"] = nlohmann::ordered_json::array();
    try {
        for (std::string& text : make(kAimedTexts))
            list.push_back(std::move(text));
    } catch (const std::logic_error& e) {
        state.SkipWithError(e.what());
        return;
    }
    // One text made untimed first, so that neither run pays for memory new to the process.
    feather::FeSerializer::serializeWithin(record, platform::SharedObject::MAX_FILE_SIZE);
    qvbench::timeLongest(state, [&record] {
        const auto start = std::chrono::steady_clock::now();
        const auto text =
            feather::FeSerializer::serializeWithin(record, platform::SharedObject::MAX_FILE_SIZE);
        const auto end = std::chrono::steady_clock::now();
        if (!text) throw qvbench::Missed("the text was not made");
        return std::chrono::duration<double>(end - start).count();
    });
}

void BM_TextOfTextsOfOneStdHash(benchmark::State& state) {
    textOfTexts(state, &qvtest::textsOfOneStdHash);
}

void BM_TextOfTextsOfTheirOwnStdHash(benchmark::State& state) {
    textOfTexts(state, &qvtest::textsOfTheirOwnStdHash);
}

// A record of 100,000 keys that the standard library's hash cannot tell apart, each with a value of its
// own, read from its text as the start of a run reads the saved record, against one of as many ordinary
// keys of the same shape: the reading is the text's size's alone when the two take as long. Only the
// reading is timed: the file it comes from is as long for both.
void readKeys(benchmark::State& state, std::vector<std::string> (*make)(std::size_t)) {
    // Written key by key: the record's own lookups would walk its keys for each one added.
    std::string text = "o";
    try {
        int value = 0;
        for (const std::string& key : make(kAimedTexts))
            text += feather::FeSerializer::serialize(key) + "i" + std::to_string(++value);
    } catch (const std::logic_error& e) {
        state.SkipWithError(e.what());
        return;
    }
    text += "g";
    qvbench::timeLongest(state, [&text] {
        const auto start = std::chrono::steady_clock::now();
        const nlohmann::ordered_json read = feather::FeSerializer::unserialize(text);
        const auto end = std::chrono::steady_clock::now();
        if (read.size() != kAimedTexts) throw qvbench::Missed("the record was not read whole");
        return std::chrono::duration<double>(end - start).count();
    });
}

void BM_ReadKeysOfOneStdHash(benchmark::State& state) {
    readKeys(state, &qvtest::textsOfOneStdHash);
}

void BM_ReadKeysOfTheirOwnStdHash(benchmark::State& state) {
    readKeys(state, &qvtest::textsOfTheirOwnStdHash);
}

// The writer's table of texts at its own worst: a million distinct texts of twelve letters that all hash
// to one value, as texts aimed at the process's key would were it known, against the same texts under
// that key. They come in no order, which would let each find its place in the tree beside the last one.
// Each iteration fills a new table. The test suite's smoke run ("--smoke") fills it with a tenth as many,
// whose tree is slow enough under the sanitizers.
std::size_t tableTexts = 1'000'000;

void fillTable(benchmark::State& state, feather::TextTable::Hash hash) {
    std::vector<std::string> texts;
    texts.reserve(tableTexts);
    std::string text(12, 'a');
    for (std::size_t n = 0; n < tableTexts; ++n) {
        std::size_t left = n;
        for (int i = 11; i >= 0; --i, left /= 26)
            text[static_cast<std::size_t>(i)] = static_cast<char>('a' + left % 26);
        texts.push_back(text);
    }
    std::shuffle(texts.begin(), texts.end(), std::mt19937(7u));
    qvbench::timeLongest(state, [&texts, hash] {
        const auto start = std::chrono::steady_clock::now();
        feather::TextTable table(hash);
        for (std::size_t i = 0; i < texts.size(); ++i)
            if (table.findOrAdd(texts[i], i)) throw qvbench::Missed("a new text was found");
        const auto end = std::chrono::steady_clock::now();
        return std::chrono::duration<double>(end - start).count();
    });
}

void BM_TableOfTextsOfOneHash(benchmark::State& state) {
    fillTable(state, [](std::string_view) -> std::uint64_t { return 0x5eed; });
}

void BM_TableOfTextsUnderTheKey(benchmark::State& state) {
    fillTable(state, [](std::string_view text) { return feather::KeyedHash::hash(text); });
}

// Where a save's time goes, in the table only: the record's text made, and that text written to its
// file (a temporary renamed over the last one) by the platform.
void BM_TextOfTheSave(benchmark::State& state) {
    nlohmann::ordered_json record = nlohmann::ordered_json::object();
    record["a"] = std::string(kWithin, 'a');
    qvbench::timeLongest(state, [&record] {
        const auto start = std::chrono::steady_clock::now();
        const auto text =
            feather::FeSerializer::serializeWithin(record, platform::SharedObject::MAX_FILE_SIZE);
        const auto end = std::chrono::steady_clock::now();
        if (!text || text->size() != kWithin + kRecordAround) throw qvbench::Missed("the text was not made");
        return std::chrono::duration<double>(end - start).count();
    });
}

void BM_FileOfTheSave(benchmark::State& state) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("qv-record-file-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string text(kWithin + kRecordAround, 'a');
    const std::string file = (dir / "feather.sol").string();
    qvbench::timeLongest(state, [&text, &file] {
        const auto start = std::chrono::steady_clock::now();
        const bool written = platform::FileSystem::writeFile(file, text);
        const auto end = std::chrono::steady_clock::now();
        if (!written) throw qvbench::Missed("the file was not written");
        return std::chrono::duration<double>(end - start).count();
    });
    std::filesystem::remove_all(dir);
}

using qvbench::BM_FrameBudget;

BENCHMARK(BM_SaveWithin16MB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_RefusePast16MB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SaveMillionTextsWithin16MB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RefuseMillionTextsPast16MB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TextOfTextsOfOneStdHash)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_TextOfTextsOfTheirOwnStdHash)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ReadKeysOfOneStdHash)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ReadKeysOfTheirOwnStdHash)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_TableOfTextsOfOneHash)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TableOfTextsUnderTheKey)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TextOfTheSave)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_FileOfTheSave)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_FrameBudget)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The process as the game's own start makes it: its heap set up for frame-sized blocks.
    game::ApplicationMain::prepareProcess();
    if (qvbench::takeSmokeFlag(argc, argv)) tableTexts /= 10;
    return qvbench::runWithRatios(
        argc, argv,
        {{"record_save_16mb_longest_vs_budget", "BM_SaveWithin16MB/iterations:10/manual_time",
          "BM_FrameBudget/manual_time", qvbench::Ratio::Take::LONGEST},
         {"record_refusal_16mb_longest_vs_budget", "BM_RefusePast16MB/iterations:10/manual_time",
          "BM_FrameBudget/manual_time", qvbench::Ratio::Take::LONGEST},
         {"record_save_million_texts_longest_vs_budget",
          "BM_SaveMillionTextsWithin16MB/iterations:5/manual_time", "BM_FrameBudget/manual_time",
          qvbench::Ratio::Take::LONGEST},
         {"record_refusal_million_texts_longest_vs_budget",
          "BM_RefuseMillionTextsPast16MB/iterations:5/manual_time", "BM_FrameBudget/manual_time",
          qvbench::Ratio::Take::LONGEST},
         {"record_text_of_one_std_hash_vs_ordinary", "BM_TextOfTextsOfOneStdHash/iterations:10/manual_time",
          "BM_TextOfTextsOfTheirOwnStdHash/iterations:10/manual_time"},
         {"record_read_of_one_std_hash_vs_ordinary", "BM_ReadKeysOfOneStdHash/iterations:10/manual_time",
          "BM_ReadKeysOfTheirOwnStdHash/iterations:10/manual_time"},
         {"record_text_table_of_one_hash_longest_vs_keyed",
          "BM_TableOfTextsOfOneHash/iterations:5/manual_time",
          "BM_TableOfTextsUnderTheKey/iterations:5/manual_time", qvbench::Ratio::Take::LONGEST,
          qvbench::Ratio::Take::LONGEST}});
}
