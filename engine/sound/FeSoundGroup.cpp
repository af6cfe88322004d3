#include "engine/sound/FeSoundGroup.h"

#include <algorithm>

#include "engine/sound/FeSound.h"

namespace feather {

FeSoundGroup::FeSoundGroup(double Volume) {
    FeSoundGroup::set_volume(Volume);
}

bool FeSoundGroup::contains(const FeSound* Sound) const {
    return std::any_of(sounds.begin(), sounds.end(),
                       [Sound](const std::weak_ptr<FeSound>& s) { return s.lock().get() == Sound; });
}

bool FeSoundGroup::add(const std::shared_ptr<FeSound>& Sound) {
    if (!Sound || contains(Sound.get())) return false;
    // Listed first, so the sound's set_group calling back here finds it a member already.
    sounds.push_back(Sound);
    Sound->set_group(shared_from_this());
    return true;
}

bool FeSoundGroup::remove(const std::shared_ptr<FeSound>& Sound) {
    if (!Sound || !contains(Sound.get())) return false;
    std::erase_if(sounds, [&Sound](const std::weak_ptr<FeSound>& s) { return s.lock() == Sound; });
    if (Sound->group.get() == this) Sound->set_group(nullptr);
    return true;
}

double FeSoundGroup::set_volume(double Volume) {
    volume = Volume;
    // A member may have been freed since it joined: it is dropped here rather than touched.
    std::erase_if(sounds, [](const std::weak_ptr<FeSound>& s) { return s.expired(); });
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        if (auto sound = sounds[i].lock()) sound->updateTransform();
    }
    return Volume;
}

} // namespace feather
