/*
 * Drives a story scene from a queue of lines and one repeating timer. create() goes straight to
 * playTrainingMontage() or, for the last level, first through playEndAnimation(), whose tween
 * calls it on completion. playTrainingMontage() builds the scene, fills the queue and starts the
 * timer; after that nextDialogue() is the single step forward, called by the timer or by a skip
 * from update(). An empty queue stops the timer, fades out and ends in leave(). Callbacks hold
 * weak pointers, so a tween or timer that outlives the state does nothing.
 */
#include "game/screens/TrainingMontage.h"

#include <algorithm>
#include <cmath>

#include "engine/core/base/FeG.h"
#include "engine/effects/FeBackdrop.h"
#include "engine/graphics/animation/FeAnimationController.h"
#include "engine/input/gamepad/FeGamepadInputID.h"
#include "engine/objects/FeCamera.h"
#include "engine/objects/FeSprite.h"
#include "engine/sound/SoundFrontEnd.h"
#include "engine/text/FeText.h"
#include "engine/text/FeTypeText.h"
#include "engine/tweens/FeEase.h"
#include "engine/tweens/FeTimer.h"
#include "engine/tweens/FeTween.h"
#include "game/core/Reg.h"
#include "game/screens/CampaignLevelSelectState.h"
#include "game/screens/MainMenuState.h"
#include "game/screens/Screen.h"
#include "platform/text/TextField.h"

namespace game {

using feather::FeG;

namespace {

// Rounds halves upwards, also below zero: 2.5 gives 3 and -2.5 gives -2, where std::round would
// give -3.
int montageRoundHalfUp(double v) {
    return static_cast<int>(std::floor(v + 0.5));
}

} // namespace

TrainingMontage::TrainingMontage(std::int32_t LevelIndex, nlohmann::ordered_json BotsData)
    : levelIndex(LevelIndex), botsData(std::move(BotsData)) {}

std::vector<std::string> TrainingMontage::openingPictures(std::int32_t levelIndex) {
    std::vector<std::string> pictures{PAVEMENT, SKYLINE, BIRD, BIKE, TRIANGLE};
    // Being static, this compares with the constant, while create() and leave() compare with the
    // member finalLevelIndex; changing that member does not change this list.
    if (levelIndex == FINAL_LEVEL_INDEX) pictures.insert(pictures.begin(), END_PICTURE);
    return pictures;
}

std::vector<std::string> TrainingMontage::openingSounds() {
    return {MUSIC};
}

std::deque<std::string> TrainingMontage::storyLines(const nlohmann::ordered_json& data) {
    std::deque<std::string> lines;
    // Without a list there is no story to tell; the montage still leads on and unlocks the next opponent.
    if (!data.is_object() || !data.contains("trainingDialogue") || !data["trainingDialogue"].is_array())
        return lines;
    // An entry that is not a string is kept as its JSON text, so the number 42 becomes the line
    // "42" instead of throwing in get<std::string>().
    for (const auto& line : data["trainingDialogue"])
        lines.push_back(CampaignLevelSelectState::shownCareerText(
            line.is_string() ? line.get<std::string>() : line.dump(), "A story line"));
    return lines;
}

void TrainingMontage::create() {
    feather::FeState::create();
    Screen::setUpCamera(Reg::black);
    if (FeG::camera) FeG::camera->fade(Reg::black, Screen::FADE_SECONDS, true);
    if (levelIndex == finalLevelIndex) {
        playEndAnimation();
        // While this is set, update() neither scrolls nor accepts a skip, because the scene and
        // its text do not exist yet.
        waitForEndAnimation = true;
    } else {
        playTrainingMontage();
    }
    // Started after either branch, so the music already plays under the end picture and is not
    // started again when the montage follows.
    if (FeG::sound) FeG::sound->play(std::string(MUSIC), 1, false);
}

void TrainingMontage::playEndAnimation() {
    auto picture = std::make_shared<feather::FeSprite>(0, 0);
    picture->loadGraphic(std::string(END_PICTURE));
    // Centred by its size before the scale is set; the tween then grows it from 0.95 to 1 around
    // that place.
    picture->set_x(0.5 * FeG::width - picture->width / 2);
    picture->set_y(0.5 * FeG::height - picture->height / 2);
    picture->scale->set(0.95, 0.95);
    picture->set_antialiasing(true);
    add(picture);

    // shared_from_this() needs a shared_ptr that already owns the state, so this must not be
    // reached from the constructor.
    std::weak_ptr<TrainingMontage> weak = std::static_pointer_cast<TrainingMontage>(shared_from_this());
    std::weak_ptr<feather::FeSprite> weakPicture = picture;
    feather::FeTweenOptions options;
    options.ease = feather::FeEase::quadOut;
    options.onComplete = [weak, weakPicture](const std::shared_ptr<feather::FeTween>&) {
        auto self = weak.lock();
        if (!self) return;
        // Cleared before the montage is built, so scrolling and skipping work from the next update
        // on.
        self->waitForEndAnimation = false;
        if (auto shown = weakPicture.lock()) shown->kill();
        self->playTrainingMontage();
    };
    feather::FeTween::num(0.95, 1, END_PICTURE_SECONDS, options, [weakPicture](double value) {
        if (auto shown = weakPicture.lock()) shown->scale->set(value, value);
    });
}

void TrainingMontage::playTrainingMontage() {
    const double W = FeG::width, H = FeG::height;
    // The spot the bubble, its triangle and the text are all placed around; a screen of 1280 by
    // 720 puts it at (540, 180).
    dialoguePos = feather::FePoint::get(0.5 * W - 100, 0.25 * H);

    // The scene is added from back to front: sky colour, street, skyline, birds, then the
    // triangle, the bubble and its text.
    background = std::make_shared<feather::FeSprite>(0, 0);
    background->makeGraphic(FeG::width, montageRoundHalfUp(0.4 * H), Reg::darkBlue);
    add(background);

    pavement = std::make_shared<feather::FeBackdrop>(std::string(PAVEMENT), 0, 0, true, false);
    pavement->set_y(0.5 * H);
    add(pavement);

    skyline = std::make_shared<feather::FeBackdrop>(std::string(SKYLINE), 0, 0, true, false);
    skyline->set_y(0.05 * H);
    skyline->set_x(skyline->width);
    add(skyline);

    bird = std::make_shared<feather::FeSprite>(0.6 * W, 0.5 * H);
    bird->loadGraphic(std::string(BIRD), true, BIRD_WIDTH, BIRD_HEIGHT);
    bird->animation->add("flap", std::vector<int32_t>{0, 1}, 10, true);
    bird->animation->play("flap");
    add(bird);
    feather::FeTweenOptions swing;
    swing.type = feather::FeTween::PINGPONG;
    swing.ease = feather::FeEase::quadInOut;
    // Moves the bird down by 2% of the screen height and back, half a second each way.
    feather::FeTween::tween(bird, nlohmann::ordered_json{{"y", bird->y + 0.02 * H}}, 0.5, swing);

    bike = std::make_shared<feather::FeSprite>(0.3 * W, 0.4 * H);
    bike->loadGraphic(std::string(BIKE), true, BIKE_WIDTH, BIKE_HEIGHT);
    // Twelve entries at 10 per second make a 1.2 second cycle: frames 0 and 2 alternate for the
    // first half, 1 and 3 for the second.
    bike->animation->add("flap", std::vector<int32_t>{0, 2, 0, 2, 0, 2, 1, 3, 1, 3, 1, 3}, 10, true);
    bike->animation->play("flap");
    add(bike);

    triangle = std::make_shared<feather::FeSprite>(0, 0);
    triangle->loadGraphic(std::string(TRIANGLE));
    triangle->set_x(dialoguePos->x - triangle->width / 2);
    triangle->set_y(dialoguePos->y + 40);
    add(triangle);

    dialogueBg = std::make_shared<feather::FeSprite>(dialoguePos->x, dialoguePos->y);
    dialogueBg->makeGraphic(BUBBLE_SIZE, BUBBLE_SIZE, Reg::yellow);
    add(dialogueBg);

    // The field is as wide as the screen and starts half a screen left of the spot, so its centred
    // text has its middle on the spot.
    dialogueText = std::make_shared<feather::FeTypeText>(dialoguePos->x - 0.5 * W, dialoguePos->y - 20,
                                                         FeG::width, std::string(), 44);
    dialogueText->setFormat(std::string(FONT), 44, Reg::black, std::string("center"));
    add(dialogueText);

    dialogue = storyLines(botsData);

    std::weak_ptr<TrainingMontage> weak = std::static_pointer_cast<TrainingMontage>(shared_from_this());
    timer = std::make_shared<feather::FeTimer>();
    // The loop count 0 repeats until nextDialogue() cancels the timer. The first tick comes after
    // 0.1 seconds; nextDialogue() then sets the interval to LINE_SECONDS.
    timer->start(
        FIRST_LINE_SECONDS,
        [weak](const std::shared_ptr<feather::FeTimer>&) {
            if (auto self = weak.lock()) self->nextDialogue();
        },
        0);
}

void TrainingMontage::nextDialogue() {
    // Skipping stays off until the new line is fully typed, and for good once the queue is empty,
    // so a key press during the fade cannot start a second one.
    canSkip = false;
    if (dialogue.empty()) {
        // Without this the repeating timer would come back here during the fade and begin another.
        if (timer) timer->cancel();
        std::weak_ptr<TrainingMontage> weak = std::static_pointer_cast<TrainingMontage>(shared_from_this());
        auto out = [weak] {
            if (auto self = weak.lock()) self->leave();
        };
        if (FeG::camera)
            FeG::camera->fade(Reg::black, Screen::FADE_SECONDS, false, out, true);
        else
            leave();
        return;
    }
    // Taken out before pop_front() destroys the element that front() refers to.
    const std::string line = std::move(dialogue.front());
    dialogue.pop_front();

    // The whole line is set first so that it can be measured; resetText() below then prepares it
    // for typing.
    dialogueText->set_text(line);
    // The bubble fits the text as its picture shows it: a line of a damaged story may measure far more
    // than any picture of it is allowed to be.
    const double pictureSide = feather::FeText::maxPictureSide();
    // Without a text field both sizes count as 0, which leaves a bubble of just the margins, 160
    // by 80.
    const double textWidth =
        std::min(dialogueText->textField ? dialogueText->textField->get_textWidth() : 0, pictureSide);
    const double textHeight =
        std::min(dialogueText->textField ? dialogueText->textField->get_textHeight() : 0, pictureSide);
    // The margins are 80 at each side and 40 above and below: text of 400 by 50 gets a bubble of
    // 560 by 130.
    placeBubble(montageRoundHalfUp(textWidth) + 160, montageRoundHalfUp(textHeight) + 80);
    dialogueText->set_y(dialoguePos->y - textHeight / 2);

    std::weak_ptr<TrainingMontage> weak = std::static_pointer_cast<TrainingMontage>(shared_from_this());
    dialogueText->resetText(line);
    dialogueText->start(SECONDS_PER_CHARACTER, true, false, std::vector<int>{}, [weak] {
        if (auto self = weak.lock()) self->canSkip = true;
    });
    // Restarts the wait with the line, typing time included: 100 characters take about 1 of the 4
    // seconds.
    if (timer) timer->reset(LINE_SECONDS);
}

void TrainingMontage::placeBubble(int Width, int Height) {
    const double left = dialoguePos->x - Width / 2.0;
    const double top = dialoguePos->y - Height / 2.0;
    const double W = FeG::width, H = FeG::height;
    if (left >= 0 && top >= 0 && left + Width <= W && top + Height <= H) {
        dialogueBg->setGraphicSize(Width, Height);
        dialogueBg->set_x(dialoguePos->x - dialogueBg->width / 2);
        dialogueBg->set_y(dialoguePos->y - dialogueBg->height / 2);
        return;
    }
    // The bubble is one colour all over: cut to the screen it shows the same, and a bubble of a line of
    // many lines costs a screen to draw rather than a picture of several screens scaled past its edges.
    const double cutLeft = std::clamp(left, 0.0, W - 1);
    const double cutTop = std::clamp(top, 0.0, H - 1);
    const double cutRight = std::clamp(left + Width, cutLeft + 1, W);
    const double cutBottom = std::clamp(top + Height, cutTop + 1, H);
    dialogueBg->setGraphicSize(static_cast<int>(std::lround(cutRight - cutLeft)),
                               static_cast<int>(std::lround(cutBottom - cutTop)));
    // Scaled about its middle, as the bubble of a line that fits the screen.
    dialogueBg->set_x(0.5 * (cutLeft + cutRight) - dialogueBg->width / 2);
    dialogueBg->set_y(0.5 * (cutTop + cutBottom) - dialogueBg->height / 2);
}

void TrainingMontage::skipLine() {
    nextDialogue();
    // The next line's clock starts now; once the last line has gone the clock stays stopped.
    if (timer && timer->active) timer->reset();
}

void TrainingMontage::leave() {
    if (levelIndex == finalLevelIndex)
        Screen::switchFrom(this, std::make_shared<MainMenuState>(MainMenuState::GameType::Campaign));
    else
        Screen::switchFrom(this, std::make_shared<CampaignLevelSelectState>(levelIndex, true));
}

void TrainingMontage::update(double elapsed) {
    if (!waitForEndAnimation) {
        // Pixels per frame, as the scene was drawn for a steady frame rate.
        if (pavement) pavement->set_x(pavement->x + 16);
        if (skyline) skyline->set_x(skyline->x + 4);
        static const std::vector<int> skipButtons{feather::FeGamepadInputID::A, feather::FeGamepadInputID::X};
        if (canSkip && Screen::padJustPressed(skipButtons)) {
            skipLine();
            return;
        }
        if (canSkip && Screen::keyJustPressed()) skipLine();
    }
    // Runs during the end picture too; only the scrolling and the skipping wait for it.
    feather::FeState::update(elapsed);
}

void TrainingMontage::destroy() {
    feather::FeState::destroy();
    // Dropped after the base class has run its own destroy(); update() and nextDialogue() test
    // several of these pointers for null.
    dialogueBg = triangle = background = bird = bike = nullptr;
    skyline = pavement = nullptr;
    dialogueText = nullptr;
    timer = nullptr;
}

} // namespace game
