#include "engine/core/base/FeStatics.h"

#include <vector>

namespace feather {
namespace {

struct StaticReset {
    FeStatics::Stage stage;
    FeStatics::Reset reset;
};

// Entries register while statics are initialised, from any file in any order: the list is made on
// first use rather than being a static of its own that might not exist yet. It is never destroyed, so
// it can still be run while the other statics are being destroyed.
std::vector<StaticReset>& staticResets() {
    static auto* list = new std::vector<StaticReset>();
    return *list;
}

} // namespace

FeStatics::Entry::Entry(Stage stage, Reset reset) {
    staticResets().push_back({stage, reset});
}

void FeStatics::resetAll() {
    for (Stage stage : {Stage::Game, Stage::Shared, Stage::Values})
        for (const StaticReset& entry : staticResets())
            if (entry.stage == stage) entry.reset();
}

} // namespace feather
