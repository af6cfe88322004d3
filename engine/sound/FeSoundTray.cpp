/*
 * Builds the volume tray from bitmaps and a text field, then runs it as a small cycle driven by
 * `_timer`, `y` and `active`. `show` puts the tray at the top, starts a one-second hold and sets
 * the bars from the front end's volume and mute. Each `update` then either counts down the hold or
 * slides the tray up, and the frame that takes it fully out of view hides it and saves both
 * values.
 */
#include "engine/sound/FeSoundTray.h"

#include <algorithm>
#include <cmath>

#include "engine/core/base/FeG.h"
#include "engine/core/base/FeGameArea.h"
#include "engine/core/base/FeSave.h"
#include "engine/graphics/FeAssets.h"
#include "engine/sound/FeSound.h"
#include "engine/sound/SoundFrontEnd.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Stage.h"
#include "platform/drawing/BitmapData.h"
#include "platform/sound/Sound.h"
#include "platform/text/TextField.h"
#include "platform/text/TextFormat.h"

namespace feather {

namespace {
constexpr int kBoxHeight = 30;
constexpr int kBarCount = 10;
} // namespace

FeSoundTray::FeSoundTray() {
    _defaultScale = 2.0;
    _width = 80;
    visible = false;
    scaleX = scaleY = _defaultScale;

    _box = std::make_shared<platform::Bitmap>(
        std::make_shared<platform::BitmapData>(_width, kBoxHeight, true, 0x7F000000));
    screenCenter();
    addChild(_box);

    _text = std::make_shared<platform::TextField>();
    _text->set_width(_width);
    _text->set_height(kBoxHeight);
    _text->multiline = true;
    _text->set_wordWrap(true);
    _text->selectable = false;
    _text->embedFonts = true;
    platform::TextFormat format(FeAssets::FONT_DEFAULT, 10.0, 0xFFFFFFu);
    format.align = "center";
    _text->set_defaultTextFormat(format);
    addChild(_text);
    _text->set_text("VOLUME");
    _text->y = 16;

    // Bar i is i + 1 high and starts at 14 - i, so all share a bottom edge at 15: the first spans
    // 14 to 15, the last 5 to 15.
    for (int i = 0; i < kBarCount; ++i) {
        auto bar = std::make_shared<platform::Bitmap>(
            std::make_shared<platform::BitmapData>(4, i + 1, false, 0xFFFFFFFF));
        bar->x = 10 + 6 * i;
        bar->y = 14 - i;
        addChild(bar);
        _bars.push_back(bar);
    }

    y = -get_height();
    visible = false;
}

double FeSoundTray::get_height() const {
    double bottom = _box ? _box->y + _box->bitmapData->height : 0.0;
    if (_text) bottom = std::max(bottom, _text->y + _text->get_height());
    for (const auto& bar : _bars)
        bottom = std::max(bottom, bar->y + bar->bitmapData->height);
    return bottom * scaleY;
}

void FeSoundTray::update(double MS) {
    // The frame that uses up the hold also returns here, so the slide starts one frame later.
    if (_timer > 0.0) {
        _timer -= MS / 1000.0;
        return;
    }
    // Already out of view: leaving here keeps the save below from running again.
    if (y <= -get_height()) return;
    // Two game heights a second: with a height of 480, a 16 ms frame moves it 15.36.
    y -= (MS / 1000.0) * FeG::height * 2.0;
    if (y > -get_height()) return;
    visible = false;
    active = false;
    // Saved once per disappearance, with the values of this moment.
    if (FeG::save && FeG::save->data && FeG::sound) {
        (*FeG::save->data)["mute"] = FeG::sound->muted;
        (*FeG::save->data)["volume"] = FeG::sound->volume;
        FeG::save->flush();
    }
}

void FeSoundTray::show(bool Silent) {
    if (!Silent && FeG::sound) {
        if (auto beep = FeAssets::getSound("feather/sounds/beep")) {
            if (auto sound = FeG::sound->load(beep)) sound->play();
        }
    }
    _timer = 1.0;
    y = 0.0;
    visible = true;
    active = true;
    int lit = 0;
    // Rounds to the nearest bar, so a volume of 0.7999 after repeated 0.1 steps still lights 8,
    // not 7.
    if (FeG::sound && !FeG::sound->muted) lit = static_cast<int>(std::floor(FeG::sound->volume * 10.0 + 0.5));
    for (int i = 0; i < static_cast<int>(_bars.size()); ++i)
        _bars[static_cast<std::size_t>(i)]->alpha = i < lit ? 1.0 : 0.5;
}

void FeSoundTray::screenCenter() {
    scaleX = scaleY = _defaultScale;
    auto* stage = FeG::get_stage();
    const double stageWidth = stage ? stage->get_stageWidth() : 0.0;
    const double gameX = FeG::gameArea ? FeG::gameArea->x : 0.0;
    x = (stageWidth - _width * _defaultScale) / 2.0 - gameX;
}

} // namespace feather
