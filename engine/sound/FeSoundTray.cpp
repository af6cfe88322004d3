#include "engine/sound/FeSoundTray.h"

#include "engine/core/FeG.h"
#include "engine/core/FeSave.h"
#include "engine/sound/SoundFrontEnd.h"
#include "platform/Lib.h"
#include "platform/Stage.h"

namespace feather {

namespace {
constexpr double kDisplaySeconds = 1.0;
constexpr double kSlideHeight = 30.0;
} // namespace

FeSoundTray::FeSoundTray() {
    visible = false;
    scaleX = scaleY = _defaultScale;
}

void FeSoundTray::update(double MS) {
    if (_timer > 0.0) {
        _timer -= MS / 1000.0;
        return;
    }
    if (y > -kSlideHeight * _defaultScale) {
        y -= (MS / 1000.0) * kSlideHeight * _defaultScale * 4.0;
        if (y > -kSlideHeight * _defaultScale) return;
    }
    visible = false;
    active = false;
    if (FeG::save && FeG::save->data && FeG::sound) {
        (*FeG::save->data)["volume"] = FeG::sound->volume;
        (*FeG::save->data)["mute"] = FeG::sound->muted;
        FeG::save->flush();
    }
}

void FeSoundTray::screenCenter() {
    scaleX = scaleY = _defaultScale;
    auto stage = platform::Lib::stage();
    double width = stage ? stage->get_stageWidth() : 0.0;
    x = (width - 80.0 * _defaultScale) / 2.0;
}

void FeSoundTray::show(bool Silent) {
    if (!Silent && FeG::sound) FeG::sound->play("feather/sounds/beep.ogg");
    _timer = kDisplaySeconds;
    y = 0.0;
    visible = true;
    active = true;
}

} // namespace feather
