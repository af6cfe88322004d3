// Text layout as its length grows: every run lays out 10,000 characters in all, as one text of 10,000,
// ten of 1,000 or a hundred of 100, so the time of a run is its time per character and the ratio of two
// runs says how that grows with the length (about 1 when layout is linear). Words wrap in a field as wide
// as the game at the montage's size; "unbroken" texts have no space at all, so every line is cut inside
// one long word. The typewriter run shows one more letter of a text of the given length per iteration,
// as the montage does once a frame, against the same at 100 letters. The montage runs time the story
// montage's frames while it types one line, a shipped one, one of 10,000 line breaks or a letter with
// 16,000 accents, against the frame budget; and the longest line a text shows, of letters each with the
// 30 accents in a row a text shows, against one of words as long; and the longest frame of any of the
// texts whose layout once cost the square of their length and of the longest texts of ordinary words
// (bench/support/ClusterTexts.h).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/BenchRatio.h"
#include "bench/support/ClusterTexts.h"
#include "bench/support/FrameBudget.h"
#include "engine/core/base/FeG.h"
#include "engine/text/FeText.h"
#include "engine/text/FeTypeText.h"
#include "game/screens/TrainingMontage.h"
#include "platform/files/FileSystem.h"
#include "platform/text/CombiningMarks.h"
#include "platform/text/Font.h"
#include "platform/text/TextField.h"
#include "platform/text/TextFormat.h"
#include "platform/text/Utf8.h"
#include "shell/ApplicationMain.h"
#include "tests/support/EngineHarness.h"

namespace {

constexpr int kCharactersPerRun = 10000;
constexpr double kWidth = 1920;
constexpr double kSize = 44;

// Deterministic words of 2 to 9 letters, or one word without spaces; `seed` makes each text differ from
// its first letter on, so no layout can reuse another's.
std::string makeText(int length, bool words, std::uint32_t seed) {
    std::string out;
    std::uint32_t state = seed * 2654435761u + 12345u;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    int wordLeft = 2 + static_cast<int>(next() % 8);
    while (static_cast<int>(out.size()) < length) {
        if (words && wordLeft == 0 && static_cast<int>(out.size()) + 1 < length) {
            out += ' ';
            wordLeft = 2 + static_cast<int>(next() % 8);
            continue;
        }
        out += static_cast<char>('a' + next() % 26);
        --wordLeft;
    }
    return out;
}

std::shared_ptr<platform::TextField> makeField() {
    auto field = std::make_shared<platform::TextField>();
    field->set_defaultTextFormat(platform::TextFormat(std::string("Bench Sans"), kSize, 0x000000u, false,
                                                      false, false, std::string(), std::string(),
                                                      std::string("center")));
    field->multiline = true;
    field->set_wordWrap(true);
    field->set_width(kWidth);
    return field;
}

void registerFont() {
    static const bool registered =
        platform::Font::registerFont("Bench Sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    (void)registered;
}

void layoutRun(benchmark::State& state, bool words) {
    registerFont();
    const int length = static_cast<int>(state.range(0));
    const int count = kCharactersPerRun / length;
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i)
        texts.push_back(makeText(length, words, static_cast<std::uint32_t>(i + 1)));
    std::int64_t lines = 0;
    for (auto _ : state) {
        for (const std::string& text : texts) {
            auto field = makeField();
            field->set_text(text);
            lines += field->get_numLines();
            benchmark::DoNotOptimize(field->get_textHeight());
        }
    }
    state.counters["lines"] = static_cast<double>(lines) / static_cast<double>(state.iterations());
}

void BM_LayoutWords(benchmark::State& state) {
    layoutRun(state, true);
}
void BM_LayoutUnbroken(benchmark::State& state) {
    layoutRun(state, false);
}

// One more letter a frame: the field shows a text of the given length and grows it by one letter per
// iteration for 64 letters, then starts over from the given length (one erase of 64 letters in 64 runs).
void BM_TypewriterLetter(benchmark::State& state) {
    registerFont();
    const int length = static_cast<int>(state.range(0));
    constexpr int kSteps = 64;
    const std::string whole = makeText(length + kSteps, true, 7);
    std::vector<std::string> shown;
    for (int k = 0; k <= kSteps; ++k)
        shown.push_back(whole.substr(0, static_cast<std::size_t>(length + k)));
    auto field = makeField();
    field->set_text(shown[0]);
    field->get_textHeight();
    std::size_t k = 0;
    for (auto _ : state) {
        k = (k + 1) % shown.size();
        field->set_text(shown[k]);
        benchmark::DoNotOptimize(field->get_numLines());
        benchmark::DoNotOptimize(field->get_textHeight());
    }
}

// The first opponent's first story line, as the game ships it.
std::string shippedLine() {
    std::ifstream in(platform::FileSystem::executableDirectory() + "assets/campaign/1/data.json");
    const auto data = nlohmann::ordered_json::parse(in, nullptr, false);
    if (!data.is_object() || !data.contains("trainingDialogue") || data["trainingDialogue"].empty())
        return "";
    return data["trainingDialogue"][0].get<std::string>();
}

// The whole game on the headless platform; the montage opens on a story of one line, and the longest
// frame of the line's first two seconds, its first frame included, is the repetition's time; the line
// compares the longest of all repetitions. Each frame is followed by a wait for the rest of its sixtieth
// of a second, as a display would make. Given several lines, a repetition opens the montage on each in
// turn and takes the longest frame of them all.
void montageRun(benchmark::State& state, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        if (line.empty()) {
            state.SkipWithError("no story line beside the bench");
            return;
        }
    }
    qvtest::EngineHarness::Options options;
    options.title = "bench";
    options.flags = 0;
    auto harness = qvtest::EngineHarness::bootGame(options);
    double processor = 0;
    auto step = [&] { return qvbench::pacedFrame(*harness, &processor); };
    step();
    // With several lines, each line's longest frame of all repetitions is a counter of its own, in ms, and
    // beside it the most processor time the frame thread spent on one of its frames, which a machine busy
    // with other work changes far less.
    std::vector<double> longestOf(lines.size(), 0.0);
    std::vector<double> processorOf(lines.size(), 0.0);
    qvbench::timeLongest(state, [&] {
        double longest = 0;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            const std::string& line = lines[k];
            double longestOfLine = 0;
            auto montage = std::make_shared<game::TrainingMontage>(
                0, nlohmann::ordered_json{{"trainingDialogue", nlohmann::ordered_json::array({line})}});
            feather::FeG::switchState(montage);
            int typed = -1;
            for (int frame = 0; frame < 600 && typed < 2 * 60; ++frame) {
                const double took = step();
                if (typed < 0 && montage->dialogueText && !montage->dialogueText->get_finalText().empty())
                    typed = 0;
                if (typed < 0) continue;
                longestOfLine = std::max(longestOfLine, took);
                processorOf[k] = std::max(processorOf[k], processor);
                ++typed;
            }
            if (typed < 2 * 60) throw qvbench::Missed("the montage did not type its line for two seconds");
            longest = std::max(longest, longestOfLine);
            longestOf[k] = std::max(longestOf[k], longestOfLine);
        }
        return longest;
    });
    if (lines.size() > 1)
        for (std::size_t k = 0; k < lines.size(); ++k) {
            state.counters["line" + std::to_string(k) + "_ms"] = longestOf[k] * 1000;
            state.counters["line" + std::to_string(k) + "_cpu_ms"] = processorOf[k] * 1000;
        }
}
void montageRun(benchmark::State& state, const std::string& line) {
    montageRun(state, std::vector<std::string>{line});
}

void BM_MontageShippedLineLongestFrame(benchmark::State& state) {
    montageRun(state, shippedLine());
}
void BM_Montage10000BreaksLongestFrame(benchmark::State& state) {
    montageRun(state, std::string(10000, '\n') + "end");
}
// Letters each followed by `accents` accents, `characters` characters in all.
std::string accented(int characters, int accents) {
    std::string line;
    for (int i = 0; i < characters; ++i)
        platform::appendUtf8(line, i % (accents + 1) == 0 ? U'a' : U'\u0301');
    return line;
}
void BM_Montage16000AccentsLongestFrame(benchmark::State& state) {
    montageRun(state, accented(16001, 16000));
}
void BM_MontageLongestLineOfWordsLongestFrame(benchmark::State& state) {
    montageRun(state, makeText(feather::FeText::MAX_SHOWN_CHARACTERS, true, 3));
}
void BM_MontageLongestLineOf30AccentsLongestFrame(benchmark::State& state) {
    montageRun(state,
               accented(feather::FeText::MAX_SHOWN_CHARACTERS, platform::CombiningMarks::MOST_IN_A_ROW));
}
void BM_MontageClusterTextsLongestFrame(benchmark::State& state) {
    montageRun(state, qvbench::longTexts());
}
using qvbench::BM_FrameBudget;

BENCHMARK(BM_MontageShippedLineLongestFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Montage10000BreaksLongestFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Montage16000AccentsLongestFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MontageLongestLineOfWordsLongestFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_MontageLongestLineOf30AccentsLongestFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_MontageClusterTextsLongestFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FrameBudget)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK(BM_LayoutWords)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutUnbroken)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypewriterLetter)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // The process as the game's own start makes it: its heap set up for frame-sized pictures.
    game::ApplicationMain::prepareProcess();
    const int result = qvbench::runWithRatios(
        argc, argv,
        {{"text_layout_1000_per_char_vs_100", "BM_LayoutWords/1000", "BM_LayoutWords/100"},
         {"text_layout_10000_per_char_vs_100", "BM_LayoutWords/10000", "BM_LayoutWords/100"},
         {"text_layout_unbroken_10000_per_char_vs_100", "BM_LayoutUnbroken/10000", "BM_LayoutUnbroken/100"},
         {"text_typewriter_letter_10000_vs_100", "BM_TypewriterLetter/10000", "BM_TypewriterLetter/100"},
         {"montage_shipped_line_longest_frame_vs_budget",
          "BM_MontageShippedLineLongestFrame/iterations:3/manual_time", "BM_FrameBudget/manual_time",
          qvbench::Ratio::Take::LONGEST},
         {"montage_10000_breaks_longest_frame_vs_budget",
          "BM_Montage10000BreaksLongestFrame/iterations:3/manual_time", "BM_FrameBudget/manual_time",
          qvbench::Ratio::Take::LONGEST},
         {"montage_16000_accents_longest_frame_vs_budget",
          "BM_Montage16000AccentsLongestFrame/iterations:3/manual_time", "BM_FrameBudget/manual_time",
          qvbench::Ratio::Take::LONGEST},
         {"montage_longest_line_of_30_accents_longest_frame_vs_of_words",
          "BM_MontageLongestLineOf30AccentsLongestFrame/iterations:3/manual_time",
          "BM_MontageLongestLineOfWordsLongestFrame/iterations:3/manual_time", qvbench::Ratio::Take::LONGEST,
          qvbench::Ratio::Take::LONGEST},
         {"montage_cluster_texts_longest_frame_vs_budget",
          "BM_MontageClusterTextsLongestFrame/iterations:3/manual_time", "BM_FrameBudget/manual_time",
          qvbench::Ratio::Take::LONGEST}});
    platform::Font::reset();
    return result;
}
