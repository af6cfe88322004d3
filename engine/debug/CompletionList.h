#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/debug/DebugListeners.h"
#include "platform/display/Sprite.h"

namespace platform {
class Event;
}

namespace feather {

class CompletionListEntry;
class CompletionListScrollBar;

// The console's pop-up of suggestions: fixed-height rows showing a window of a longer list of texts,
// a scroll bar beside them and a selection moved with Up and Down; Enter accepts, Escape dismisses.
// The filter keeps the texts that contain it, whatever their case, those that begin with it first.
class CompletionList : public platform::Sprite {
public:
    // capacity: the number of rows.
    explicit CompletionList(int32_t capacity);
    ~CompletionList() override;

    // Called with the selected text when Enter is pressed.
    std::function<void(const std::string&)> completed;
    // Called with the selected text (none when there is none) whenever the selection is redrawn.
    std::function<void(const std::optional<std::string>&)> selectionChanged;
    std::function<void()> closed;
    std::optional<std::string> filter;
    std::vector<std::string> items;
    std::vector<std::shared_ptr<CompletionListEntry>> entries;
    std::vector<std::string> originalItems;
    int32_t selectedIndex = 0;
    int32_t lowerVisibleIndex = 0;
    int32_t upperVisibleIndex = 0;
    std::shared_ptr<CompletionListScrollBar> scrollBar;
    int32_t actualHeight = 0;

    virtual void show(double X, const std::vector<std::string>& Items);
    // Puts the list's bottom edge at y.
    virtual void setY(double Y);
    virtual void close();
    virtual void createPopupEntries(int32_t count);
    virtual void createScrollBar();
    virtual void onKeyDown(platform::Event& event);
    virtual void updateIndices(int32_t modifier);
    // The index kept within the items: -1 when there are none.
    virtual int32_t bound(int32_t index);
    virtual void updateEntries();
    virtual void updateLabels();
    virtual void updateSelectedItem();
    virtual void setItems(const std::optional<std::vector<std::string>>& Items);
    virtual std::vector<std::string> filterItems(const std::optional<std::string>& Filter);
    virtual std::vector<std::string>& sortItems(const std::string& Filter, std::vector<std::string>& Items);
    // 2 when text begins with start, 1 when it does after its leading underscores, else 0.
    virtual int32_t startsWithExt(const std::string& text, const std::string& start);
    virtual std::optional<std::string> set_filter(const std::optional<std::string>& value);

private:
    int32_t itemCount() const { return static_cast<int32_t>(items.size()); }
    int32_t entryCount() const { return static_cast<int32_t>(entries.size()); }
    DebugListeners _stageKeys;
    bool _closing = false;
};

} // namespace feather
