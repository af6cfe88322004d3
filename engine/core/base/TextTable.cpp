#include "engine/core/base/TextTable.h"

namespace feather {

TextTable::TextTable(Hash hash) : _hash(hash), _tree(Before{&_steps}) {}

std::optional<std::size_t> TextTable::findOrAdd(std::string_view text, std::size_t number) {
    // A view without data would read as a free slot.
    if (text.data() == nullptr) text = std::string_view("", 0);
    if ((_count + 1) * 2 > _slots.size()) grow();
    const std::uint64_t full = _hash(text);
    const auto hash = static_cast<std::uint32_t>(full ^ (full >> 32));
    const std::size_t mask = _slots.size() - 1;
    Slot* free = nullptr;
    for (std::size_t i = 0, at = hash & mask; i < RUN; ++i, at = (at + 1) & mask) {
        ++_steps;
        Slot& slot = _slots[at];
        if (slot.text.data() == nullptr) {
            free = &slot;
            break;
        }
        if (slot.hash == hash && slot.text == text) return slot.number;
    }
    // A text of four bytes at the least per string: no record in memory writes 2^32 of them.
    const auto kept = static_cast<std::uint32_t>(number);
    // A text in the tree found its run full when it came; a growth since may have freed a slot of it, so
    // the tree is asked whenever it holds anything.
    if (!_tree.empty() || free == nullptr) {
        const auto at = _tree.lower_bound(text);
        if (at != _tree.end() && !_tree.key_comp()(text, at->first)) return at->second;
        if (free == nullptr) {
            _tree.emplace_hint(at, text, kept);
            return std::nullopt;
        }
    }
    *free = Slot{text, hash, kept};
    ++_count;
    return std::nullopt;
}

TextTable::Slot* TextTable::freeSlotOfRun(std::uint32_t hash) {
    const std::size_t mask = _slots.size() - 1;
    for (std::size_t i = 0, at = hash & mask; i < RUN; ++i, at = (at + 1) & mask) {
        ++_steps;
        if (_slots[at].text.data() == nullptr) return &_slots[at];
    }
    return nullptr;
}

void TextTable::grow() {
    std::vector<Slot> old = std::move(_slots);
    _slots.assign(old.empty() ? 64 : old.size() * 2, Slot{});
    _count = 0;
    for (const Slot& slot : old) {
        if (slot.text.data() == nullptr) continue;
        if (Slot* free = freeSlotOfRun(slot.hash)) {
            *free = slot;
            ++_count;
        } else {
            _tree.emplace(slot.text, slot.number);
        }
    }
}

} // namespace feather
