#pragma once
#include <string>
#include <vector>

#include "engine/text/FeText.h"
#include "platform/text/Utf8.h"

namespace qvbench {

// The texts whose layout once cost the square of their length: a letter followed by accents with an
// invisible character between each two (a word joiner, a zero-width non-joiner, a soft hyphen, a
// Mongolian vowel separator, a byte order mark, a zero-width space), which the shaper takes as one run,
// each as long as a text shows (65,535 characters); a letter followed by 8,000 accents each after a
// space, so that every space is a place to break and a line holds hundreds of characters; and 20,000
// letters each with an accent and a space.
inline std::vector<std::string> clusterTexts() {
    const int most = feather::FeText::MAX_SHOWN_CHARACTERS;
    auto repeated = [](const std::u32string& first, const std::u32string& unit, int length) {
        std::string out;
        for (char32_t c : first)
            platform::appendUtf8(out, c);
        for (int n = static_cast<int>(first.size()); n + static_cast<int>(unit.size()) <= length;
             n += static_cast<int>(unit.size()))
            for (char32_t c : unit)
                platform::appendUtf8(out, c);
        return out;
    };
    std::vector<std::string> texts;
    for (char32_t invisible : {U'\u2060', U'\u200C', U'\u00AD', U'\u180E', U'\uFEFF', U'\u200B'})
        texts.push_back(repeated(U"A", std::u32string{U'\u0301', invisible}, most));
    texts.push_back(repeated(U"A", U"\u0301 ", 16001));
    texts.push_back(repeated(U"", U"A\u0301 ", 60000));
    return texts;
}

// Texts of ordinary words as long as a name or a story line may be, each of them drawn into the largest
// picture a text makes: a word of 100,000 letters (of which a text shows the first 65,536); 8,000 words of
// Hebrew, Latin and Arabic letters in turn, each after a space; and 8,000 words each followed by a space
// and a tab.
inline std::vector<std::string> longWordTexts() {
    std::string letters;
    for (int i = 0; i < 100000; ++i)
        letters += static_cast<char>('a' + i % 26);
    const char* const mixed[] = {"\u05E9\u05DC\u05D5\u05DD", "garden", "\u0633\u0644\u0627\u0645",
                                 "\u05E2\u05D5\u05DC\u05DD", "river",  "\u0643\u062A\u0627\u0628"};
    std::string words;
    for (int i = 0; i < 8000; ++i)
        words += std::string(i > 0 ? " " : "") + mixed[i % 6];
    const char* const plain[] = {"training", "a", "bird", "flies", "over", "the", "court"};
    std::string tabbed;
    for (int i = 0; i < 8000; ++i)
        tabbed += std::string(plain[i % 7]) + " \t";
    return {letters, words, tabbed};
}

// A name or story line of ordinary words and the text it is, named for a bench's figures.
struct NamedText {
    std::string name;
    std::string text;
};

// The longest names and story lines of ordinary words a player may write, as the screens show them or cut
// them: a word of 1,000 letters, all of it shown; a word of 100,000 letters, of which the first 1,000 show;
// 8,000 words of Hebrew letters, 8,000 words of emoji, and 8,000 words each followed by a space and a tab.
inline std::vector<NamedText> careerLongTexts() {
    std::string word;
    for (int i = 0; i < 100000; ++i)
        word += static_cast<char>('a' + i % 26);
    const char* const hebrew[] = {"\u05E9\u05DC\u05D5\u05DD", "\u05E2\u05D5\u05DC\u05DD",
                                  "\u05E1\u05E4\u05E8", "\u05E6\u05D9\u05E4\u05D5\u05E8"};
    const char* const emoji[] = {"\U0001F426\U0001F3C6", "\U0001F389\U0001F525\U0001F426", "\U0001F680",
                                 "\U0001F3C0\U0001F947\U0001F31F\U0001F426"};
    std::string hebrewWords;
    std::string emojiWords;
    for (int i = 0; i < 8000; ++i) {
        hebrewWords += std::string(i > 0 ? " " : "") + hebrew[i % 4];
        emojiWords += std::string(i > 0 ? " " : "") + emoji[i % 4];
    }
    const char* const plain[] = {"training", "a", "bird", "flies", "over", "the", "court"};
    std::string tabbed;
    for (int i = 0; i < 8000; ++i)
        tabbed += std::string(plain[i % 7]) + " \t";
    return {{"word_1000", word.substr(0, 1000)},
            {"word_100000", word},
            {"hebrew_words", hebrewWords},
            {"emoji_words", emojiWords},
            {"tabbed_words", tabbed}};
}

// Every text above: the names and story lines a frame must hold within its budget.
inline std::vector<std::string> longTexts() {
    std::vector<std::string> texts = clusterTexts();
    for (std::string& text : longWordTexts())
        texts.push_back(std::move(text));
    return texts;
}

} // namespace qvbench
