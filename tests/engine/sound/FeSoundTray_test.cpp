#include "engine/sound/FeSoundTray.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/FeG.h"
#include "engine/core/FeSave.h"
#include "engine/sound/SoundFrontEnd.h"

using namespace feather;

namespace {

TEST(FeSoundTrayTest, HidingStoresTheVolumeSettingsInTheSavedRecord) {
    FeG::save = std::make_shared<FeSave>();
    FeG::save->data = std::make_shared<nlohmann::ordered_json>(nlohmann::ordered_json::object());
    FeG::sound = std::make_shared<SoundFrontEnd>();
    FeG::sound->volume = 0.4;
    FeG::sound->muted = true;

    auto tray = std::make_shared<FeSoundTray>();
    EXPECT_FALSE(tray->active);
    tray->show(true);
    EXPECT_TRUE(tray->active);
    EXPECT_TRUE(tray->visible);
    for (int frame = 0; frame < 600 && tray->active; ++frame)
        tray->update(1000.0 / 60.0);
    EXPECT_FALSE(tray->active);
    EXPECT_FALSE(tray->visible);
    EXPECT_DOUBLE_EQ((*FeG::save->data)["volume"].get<double>(), 0.4);
    EXPECT_TRUE((*FeG::save->data)["mute"].get<bool>());

    FeG::save.reset();
    FeG::sound.reset();
}

} // namespace
