#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/base/KeyedHash.h"

namespace feather {

// The texts a serialized text has written in full, by their bytes, each with its number in the reader's
// table. Views of the record's own texts, which outlive the writing, in one block of slots probed in turn:
// a record of a million texts makes no million nodes, and its texts are not copied a second time.
//
// The texts come from a file a player may edit, so how long a lookup takes must not be theirs to choose.
// The hash is keyed per process (KeyedHash), so that nobody can aim texts at one run of slots; and were
// they to land there all the same, a text is looked for in at most RUN slots from where its hash puts it,
// and one that finds those taken is kept in an ordered tree beside them. Whatever the hash gives, a text
// costs at most RUN slots and one descent of a balanced tree (at most 2 log2(n + 1) comparisons of texts).
class TextTable {
public:
    using Hash = std::uint64_t (*)(std::string_view);

    // Past this many slots, a text goes to the tree. With the table at most half full, a run this long
    // almost never occurs by chance: the tree stays empty for texts no one aimed.
    static constexpr std::size_t RUN = 32;

    explicit TextTable(Hash hash = &KeyedHash::hash);
    TextTable(const TextTable&) = delete;
    TextTable& operator=(const TextTable&) = delete;

    // The number `text` was kept under, when it was; else it is kept under `number`, and nothing.
    std::optional<std::size_t> findOrAdd(std::string_view text, std::size_t number);

    // The slots and the texts in the tree looked at so far, growth included: the work that bounds the
    // table's time whatever its texts, which tests count.
    std::size_t steps() const { return _steps; }

private:
    struct Slot {
        std::string_view text; // no data: free
        std::uint32_t hash = 0;
        std::uint32_t number = 0;
    };
    struct Before {
        std::size_t* steps;
        bool operator()(std::string_view a, std::string_view b) const {
            ++*steps;
            return a < b;
        }
    };

    Hash _hash;
    std::vector<Slot> _slots;
    std::size_t _count = 0;
    std::size_t _steps = 0;
    std::map<std::string_view, std::uint32_t, Before> _tree;

    // The first free slot of the run from `hash`, or none when the run is full.
    Slot* freeSlotOfRun(std::uint32_t hash);
    void grow();
};

} // namespace feather
