#pragma once
#include <cstdint>
#include <string_view>

namespace feather {

// SipHash-1-3 of a text under a key of 128 bits. A table keyed by texts from outside (the saved record,
// which a player may edit or be handed) hashes them under a key drawn once per process: without the key
// nobody can choose texts that fall together in the table, and the same texts hash apart in every run.
class KeyedHash {
public:
    struct Key {
        std::uint64_t k0 = 0;
        std::uint64_t k1 = 0;
    };

    KeyedHash() = delete;

    static std::uint64_t hash(std::string_view text, const Key& key);
    // Under the process's own key.
    static std::uint64_t hash(std::string_view text);
    // Drawn from the system's random source on first use. Only how fast a table finds its texts depends
    // on it, never what it answers, so it is left out of the random sources that tests script.
    static const Key& processKey();
};

} // namespace feather
