/*
 * Fades the camera out and leaves the match from the fade's callback, or at once when there is no
 * camera.
 */
#include "game/match/MatchExit.h"

#include "engine/core/base/FeG.h"
#include "engine/objects/FeCamera.h"
#include "engine/sound/FeSound.h"
#include "game/core/Reg.h"

namespace game {

void fadeOutOfMatch(const std::shared_ptr<feather::FeSound>& crowdSound,
                    std::function<std::shared_ptr<feather::FeState>()> next) {
    using feather::FeG;
    FeG::timeScale = 1;
    // Held weakly, so a pending fade does not keep the sound alive; the state still switches
    // without it.
    std::weak_ptr<feather::FeSound> crowd = crowdSound;
    auto leave = [crowd, next = std::move(next)] {
        if (auto sound = crowd.lock()) {
            sound->stop();
            sound->kill();
        }
        FeG::switchState(next());
    };
    if (FeG::camera)
        FeG::camera->fade(Reg::black, 0.25, false, leave);
    else
        leave();
}

} // namespace game
