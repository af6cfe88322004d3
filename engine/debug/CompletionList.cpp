/*
 * Filters a list of texts and shows part of the result in a fixed set of rows. show stores the
 * texts and sets an empty filter; set_filter passes the matches to setItems, which rewinds the
 * window and redraws through updateEntries. Arrow keys move the selection and, when needed, the
 * window. The three indices count positions in the filtered items, not rows, and must change
 * together.
 */
#include "engine/debug/CompletionList.h"

#include <algorithm>
#include <cctype>

#include "engine/debug/CompletionListEntry.h"
#include "engine/debug/CompletionListScrollBar.h"
#include "platform/display/Event.h"
#include "platform/input/KeyboardEvent.h"

namespace feather {

namespace {

constexpr int KEY_ENTER = 13;
constexpr int KEY_ESCAPE = 27;
constexpr int KEY_UP = 38;
constexpr int KEY_DOWN = 40;

std::string lowerCase(std::string text) {
    // std::tolower is undefined for negative values, which bytes of non-ASCII text are where char
    // is signed, hence the cast.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Characters, not bytes: a shorter suggestion is one with fewer characters.
std::size_t characterCount(const std::string& text) {
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a two-byte letter such
    // as C3 A9 counts once.
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

bool beginsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

} // namespace

CompletionList::CompletionList(int32_t capacity) {
    selectedIndex = lowerVisibleIndex = upperVisibleIndex = 0;
    visible = false;
    // The upper index is inclusive: 10 rows show items 0 to 9. The height, here 200, must be known
    // before the scroll bar is made, since it sets the track's length.
    upperVisibleIndex = capacity - 1;
    actualHeight = capacity * CompletionListEntry::HEIGHT;
    createPopupEntries(capacity);
    createScrollBar();
    updateSelectedItem();
    // With no stage running, currentStage returns null and listen does nothing, so a list made
    // then gets no keys from it.
    _stageKeys.listen(DebugListeners::currentStage(), platform::KeyboardEvent::KEY_DOWN,
                      [this](platform::Event& e) { onKeyDown(e); });
}

// The list listens for keys as long as it lives; the stage must not call it afterwards.
CompletionList::~CompletionList() = default;

void CompletionList::show(double X, const std::vector<std::string>& Items) {
    // Set before filtering: an empty result makes setItems close the list, and showing it
    // afterwards would undo that.
    visible = true;
    x = X;
    originalItems = Items;
    set_filter(std::string());
    updateEntries();
}

void CompletionList::setY(double Y) {
    // Rows extend downwards from y, so a 200-pixel list given Y = 300 has its top at 100.
    y = Y - actualHeight;
}

void CompletionList::close() {
    // Resetting the filter can empty the list again, which closes it again: with no texts at all that
    // would never end. The close already under way does it once.
    if (_closing) return;
    _closing = true;
    visible = false;
    set_filter(std::nullopt);
    _closing = false;
    if (closed) closed();
}

void CompletionList::createPopupEntries(int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        auto entry = std::make_shared<CompletionListEntry>();
        entry->y = CompletionListEntry::HEIGHT * i;
        addChild(entry);
        entries.push_back(entry);
    }
}

void CompletionList::createScrollBar() {
    scrollBar = std::make_shared<CompletionListScrollBar>(CompletionListEntry::WIDTH, 0, 5, actualHeight);
    addChild(scrollBar);
}

void CompletionList::onKeyDown(platform::Event& event) {
    if (!visible) return;
    const int keyCode = static_cast<platform::KeyboardEvent&>(event).keyCode;
    switch (keyCode) {
    case KEY_ENTER:
        // Must come before close, which resets the filter and with it items and selectedIndex.
        if (completed && selectedIndex >= 0 && selectedIndex < itemCount())
            completed(items[static_cast<std::size_t>(selectedIndex)]);
        close();
        break;
    case KEY_ESCAPE:
        close();
        break;
    case KEY_UP:
        updateIndices(-1);
        updateEntries();
        break;
    case KEY_DOWN:
        updateIndices(1);
        updateEntries();
        break;
    default:
        updateEntries();
        break;
    }
}

// Moves the selection and shifts the window only when the selection leaves it. With 5 rows on
// items 0 to 4 of 8 and item 4 selected, Down selects item 5 and shows 1 to 5.
void CompletionList::updateIndices(int32_t modifier) {
    selectedIndex = bound(selectedIndex + modifier);
    if (lowerVisibleIndex <= selectedIndex && selectedIndex <= upperVisibleIndex) return;
    lowerVisibleIndex = bound(lowerVisibleIndex + modifier);
    upperVisibleIndex = bound(upperVisibleIndex + modifier);
    // True only without items: bound then makes both ends -1, and the corrections below are
    // skipped.
    if (upperVisibleIndex - lowerVisibleIndex == itemCount()) return;
    // A larger step can clamp one end and shrink the window. Rows on 1 to 5 moved by -3 become 0
    // to 2, and this restores 0 to 4.
    if (lowerVisibleIndex == 0)
        upperVisibleIndex = entryCount() - 1;
    else if (upperVisibleIndex == itemCount() - 1)
        lowerVisibleIndex = itemCount() - entryCount();
}

int32_t CompletionList::bound(int32_t index) {
    // The upper limit is applied last so that -1 wins for an empty list; std::clamp is undefined
    // when its limits cross like that.
    return std::min(std::max(index, 0), itemCount() - 1);
}

void CompletionList::updateEntries() {
    updateLabels();
    updateSelectedItem();
    scrollBar->updateHandle(lowerVisibleIndex, itemCount(), entryCount());
}

void CompletionList::updateLabels() {
    for (int32_t i = 0; i < entryCount(); ++i) {
        const int32_t index = lowerVisibleIndex + i;
        // Rows past the last item are blanked, and so is index -1, where the window starts after
        // an arrow key on an empty list.
        entries[static_cast<std::size_t>(i)]->setItem(
            index >= 0 && index < itemCount() ? items[static_cast<std::size_t>(index)] : std::string());
    }
}

void CompletionList::updateSelectedItem() {
    for (const auto& entry : entries)
        entry->set_selected(false);
    const int32_t row = selectedIndex - lowerVisibleIndex;
    if (row >= 0 && row < entryCount()) entries[static_cast<std::size_t>(row)]->set_selected(true);
    if (selectionChanged)
        selectionChanged(selectedIndex >= 0 && selectedIndex < itemCount()
                             ? std::optional<std::string>(items[static_cast<std::size_t>(selectedIndex)])
                             : std::nullopt);
}

void CompletionList::setItems(const std::optional<std::vector<std::string>>& Items) {
    if (!Items) return;
    // Closing can run a nested setItems with the unfiltered texts, so the empty result must be
    // stored after it, not before.
    if (Items->empty()) close();
    items = *Items;
    selectedIndex = lowerVisibleIndex = 0;
    upperVisibleIndex = entryCount() - 1;
    updateEntries();
}

std::vector<std::string> CompletionList::filterItems(const std::optional<std::string>& Filter) {
    const std::string wanted = lowerCase(Filter.value_or(""));
    std::vector<std::string> kept;
    for (const auto& item : originalItems)
        if (lowerCase(item).find(wanted) != std::string::npos) kept.push_back(item);
    // Matching ignores case but ranking does not: for "vis", "visible" ranks 2, "_visible" 1, and
    // "Visible" is kept with rank 0.
    sortItems(Filter.value_or(""), kept);
    return kept;
}

std::vector<std::string>& CompletionList::sortItems(const std::string& Filter,
                                                    std::vector<std::string>& Items) {
    // Every text begins with an empty filter, so sorting would order them by length; returning
    // here keeps the caller's order.
    if (Filter.empty()) return Items;
    // Higher rank comes first, then fewer characters; the stable sort leaves full ties in their
    // original order.
    std::stable_sort(Items.begin(), Items.end(), [&](const std::string& a, const std::string& b) {
        const int32_t ra = startsWithExt(a, Filter), rb = startsWithExt(b, Filter);
        if (ra != rb) return ra > rb;
        return characterCount(a) < characterCount(b);
    });
    return Items;
}

int32_t CompletionList::startsWithExt(const std::string& text, const std::string& start) {
    if (beginsWith(text, start)) return 2;
    const std::size_t first = text.find_first_not_of('_');
    if (beginsWith(first == std::string::npos ? std::string() : text.substr(first), start)) return 1;
    return 0;
}

std::optional<std::string> CompletionList::set_filter(const std::optional<std::string>& value) {
    if (value == filter) return value;
    setItems(filterItems(value));
    // Stored after setItems, so a selectionChanged handler called from there still sees the
    // previous filter.
    filter = value;
    return value;
}

} // namespace feather
