#include "engine/text/FeButtonEvent.h"

#include "engine/sound/FeSound.h"

namespace feather {

void FeButtonEvent::destroy() {
    callback = nullptr;
    if (sound) sound->destroy();
    sound = nullptr;
}

void FeButtonEvent::fire() {
    // Held locally: the callback may destroy this event.
    if (auto run = callback) run();
    if (auto s = sound) s->play(true);
}

} // namespace feather
