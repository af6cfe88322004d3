#pragma once
#include <memory>
#include <set>
#include <string>

#include "engine/core/base/FeTypedGroup.h"
#include "game/core/PlayerSlot.h"

namespace feather {
class FeSprite;
class FeText;
} // namespace feather

namespace game {

class PlayState;

// The page of instructions over a darkened screen with which every match and every visit to the court
// editor begins: a heading, one animated picture for each kind of controller the human players use, side
// by side, and a line about other keyboard layouts when the keyboard is among them. The first key press,
// or A, X or START on any pad, slides the page away; once the background has faded the match starts.
class HowToPlay : public feather::FeTypedGroup<feather::FeBasic> {
public:
    enum class Mode { Play, Editor };

    static constexpr int PICTURE_WIDTH = 450;
    static constexpr int PICTURE_HEIGHT = 627;
    static constexpr const char* HEADING_FONT = "assets/fonts/Geomanist-Ultra.otf";
    static constexpr const char* KEYBOARD_FONT = "assets/fonts/Geomanist-Medium.otf";
    static constexpr const char* KEYBOARD_LINE = "For alternate keyboard layouts, substitute Z with Y or W";
    static constexpr double BACKGROUND_ALPHA = 0.9;

    // `controllers`: the devices the human players use; a player on both shows both pictures, and the
    // keyboard's stands left.
    HowToPlay(Mode mode, const std::set<Controller>& controllers, const std::string& heading,
              const std::shared_ptr<PlayState>& playState);
    ~HowToPlay() override = default;

    // "assets/images/howto" + mode + kind + ".png".
    static std::string pictureId(Mode mode, bool keyboard);

    // Told once when the overlay has gone; the state owns the overlay, so it is not kept alive from here.
    std::weak_ptr<PlayState> playState;
    std::shared_ptr<feather::FeText> headingText;
    // Only while a player uses the keyboard.
    std::shared_ptr<feather::FeText> keyboardText;
    // The heading, the pictures and the keyboard line, in that order.
    std::shared_ptr<feather::FeTypedGroup<feather::FeSprite>> sprites;
    std::shared_ptr<feather::FeSprite> bg;
    bool skipped = false;

    void update(double elapsed) override;
    void destroy() override;
    // The page slides up and fades; the background fades more slowly and, once gone, starts the match.
    virtual void skip();

private:
    void addPicture(Mode mode, bool keyboard, double x);
};

} // namespace game
