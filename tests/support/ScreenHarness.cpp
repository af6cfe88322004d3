/*
 * Gives screen tests a sound front end that notes ids before playing as usual, and a way to step
 * frames until preview pictures are settled. The recorder replaces the global front end, so sounds
 * asked for earlier are not in its list.
 */
#include "tests/support/ScreenHarness.h"

#include "engine/sound/FeSound.h"
#include "engine/sound/FeSoundGroup.h"
#include "game/screens/LevelPreview.h"
#include "platform/files/PictureLoad.h"

namespace qvtest {

std::shared_ptr<feather::FeSound> RecordingSoundFrontEnd::play(const feather::FeSoundSource& EmbeddedSound,
                                                               double Volume, bool Looped,
                                                               std::shared_ptr<feather::FeSoundGroup> Group,
                                                               bool AutoDestroy,
                                                               std::function<void()> OnComplete) {
    // A source that holds something other than a string id still plays but leaves no record.
    if (const auto* id = std::get_if<std::string>(&EmbeddedSound)) played.push_back(*id);
    return feather::SoundFrontEnd::play(EmbeddedSound, Volume, Looped, std::move(Group), AutoDestroy,
                                        std::move(OnComplete));
}

int RecordingSoundFrontEnd::count(const std::string& id) const {
    int n = 0;
    for (const auto& p : played)
        n += p == id ? 1 : 0;
    return n;
}

std::shared_ptr<RecordingSoundFrontEnd> ScreenHarness::recordSounds() {
    auto recorder = std::make_shared<RecordingSoundFrontEnd>();
    // Carried over before the swap below, while the old front end is still reachable through the
    // global.
    if (feather::FeG::sound) {
        recorder->music = feather::FeG::sound->music;
        recorder->soundTrayEnabled = feather::FeG::sound->soundTrayEnabled;
    }
    feather::FeG::sound = recorder;
    return recorder;
}

void ScreenHarness::settlePictures(int limit) {
    // With nothing pending no frame runs; at the limit it returns even if pictures are still
    // pending.
    for (int frame = 0; frame < limit && game::PreviewLoader::pending() > 0; ++frame) {
        platform::PictureLoad::waitForAll();
        step();
    }
}

} // namespace qvtest
