#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace qvtest {

// Texts of sixteen bytes, eight letters that count them and eight more bytes, which a table keyed by the
// standard library's hash of texts (std::hash) cannot tell apart by hash: the last eight bytes are worked
// back through that hash (libstdc++'s MurmurHash64A, whose every step can be undone) so that every text
// ends on the same value. What anyone can make, in no time, against a table keyed by an unkeyed hash.
// Throws std::logic_error when std::hash is not the hash they were worked back through.
std::vector<std::string> textsOfOneStdHash(std::size_t count);

// As many texts of the same shape, their last eight bytes drawn from a fixed sequence: ordinary texts,
// written with as many escapes as those above, whose hashes fall where they will.
std::vector<std::string> textsOfTheirOwnStdHash(std::size_t count);

} // namespace qvtest
