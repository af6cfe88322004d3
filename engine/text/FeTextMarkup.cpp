/*
 * Turns marked-up UTF-8 text into plain text plus the stretches each rule formats. Parsing works
 * on decoded characters, so positions count code points, not bytes. Markers are first located in
 * the untouched input, then stripped from a copy, and finally the recorded positions are moved
 * back to fit the stripped text.
 */
#include "engine/text/FeTextMarkup.h"

#include "platform/text/Utf8.h"

#include <cstddef>

namespace feather {

namespace {

// An empty marker must never match: removeAll would then advance by zero and loop forever.
bool matchesAt(const std::vector<char32_t>& text, std::size_t at, const std::vector<char32_t>& marker) {
    if (marker.empty() || at + marker.size() > text.size()) return false;
    for (std::size_t k = 0; k < marker.size(); ++k)
        if (text[at + k] != marker[k]) return false;
    return true;
}

std::vector<char32_t> removeAll(const std::vector<char32_t>& text, const std::vector<char32_t>& marker) {
    std::vector<char32_t> out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (matchesAt(text, i, marker)) {
            i += marker.size();
        } else {
            out.push_back(text[i++]);
        }
    }
    return out;
}

} // namespace

FeTextMarkup::Result FeTextMarkup::parse(const std::string& input,
                                         const std::vector<std::shared_ptr<FeTextFormatMarkerPair>>& rules) {
    const std::vector<char32_t> chars = platform::decodeUtf8(input);
    std::vector<std::int32_t> starts;
    std::vector<std::int32_t> ends;
    std::vector<std::int32_t> markerLengths;
    std::vector<std::shared_ptr<FeTextFormat>> formats;

    for (const auto& rule : rules) {
        if (!rule || rule->marker.empty() || !rule->format) continue;
        const std::vector<char32_t> marker = platform::decodeUtf8(rule->marker);
        bool open = false;
        // One character at a time, so overlapping occurrences count as separate markers.
        for (std::size_t i = 0; i < chars.size(); ++i) {
            if (!matchesAt(chars, i, marker)) continue;
            if (!open) {
                starts.push_back(static_cast<std::int32_t>(i));
                formats.push_back(rule->format);
                markerLengths.push_back(static_cast<std::int32_t>(marker.size()));
            } else {
                ends.push_back(static_cast<std::int32_t>(i));
            }
            open = !open;
        }
        // An unclosed marker gets end -1, which the shifting below leaves alone. It also keeps
        // ends in step with starts, so index i means the same stretch in all four lists.
        if (open) ends.push_back(-1);
    }

    std::vector<char32_t> cleaned = chars;
    for (const auto& rule : rules) {
        if (!rule || rule->marker.empty()) continue;
        cleaned = removeAll(cleaned, platform::decodeUtf8(rule->marker));
    }

    // Each removed marker shifts every position behind it.
    auto lowerAbove = [&](std::int32_t limit, std::int32_t by) {
        for (auto& s : starts)
            if (s > limit) s -= by;
        for (auto& e : ends)
            if (e != -1 && e > limit) e -= by;
    };
    // With marker "*", "a*b*c" gives start 1 and end 3. Removing the opener lowers the end to 2;
    // the closer then moves nothing, leaving [1, 2), the "b" of "abc". The comparison is strict,
    // so a marker does not shift its own position.
    for (std::size_t i = 0; i < starts.size(); ++i) {
        lowerAbove(starts[i], markerLengths[i]);
        if (ends[i] != -1) lowerAbove(ends[i], markerLengths[i]);
    }

    Result result;
    for (char32_t c : cleaned)
        platform::appendUtf8(result.text, c);
    for (std::size_t i = 0; i < starts.size(); ++i)
        result.stretches.push_back(Stretch{formats[i], starts[i], ends[i]});
    return result;
}

} // namespace feather
