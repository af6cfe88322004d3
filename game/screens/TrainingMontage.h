#pragma once
#include "engine/core/loop/FeState.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math/FeOwned.h"
#include "engine/math/FePoint.h"

namespace feather {
class FeBackdrop;
class FeSprite;
class FeTimer;
class FeTypeText;
} // namespace feather

namespace game {

// The story after a won career match: in front of a scrolling skyline and street a yellow bird flaps
// beside a bird on a bike while a speech bubble types the beaten opponent's story lines one after the
// other. Then it fades out to the opponent selection with the next opponent unlocked; after the last
// opponent it first shows the end picture and leads back to the title.
class TrainingMontage : public feather::FeState {
public:
    static constexpr std::int32_t FINAL_LEVEL_INDEX = 7;
    static constexpr const char* PAVEMENT = "assets/campaignImages/training_pavement.png";
    static constexpr const char* SKYLINE = "assets/campaignImages/training_skyline.png";
    static constexpr const char* BIRD = "assets/campaignImages/training_bird_yellow.png";
    static constexpr const char* BIKE = "assets/campaignImages/training_bird_bike.png";
    static constexpr const char* TRIANGLE = "assets/campaignImages/training_speech_bubble_triangle.png";
    static constexpr const char* END_PICTURE = "assets/campaignImages/theKingIsDead.png";
    static constexpr const char* MUSIC = "trainingMusic";
    static constexpr const char* FONT = "assets/fonts/Geomanist-Ultra.otf";
    static constexpr int BIRD_WIDTH = 190, BIRD_HEIGHT = 146;
    static constexpr int BIKE_WIDTH = 473, BIKE_HEIGHT = 427;
    static constexpr int BUBBLE_SIZE = 300;
    static constexpr double FIRST_LINE_SECONDS = 0.1;
    static constexpr double LINE_SECONDS = 4.0;
    static constexpr double SECONDS_PER_CHARACTER = 0.01;
    static constexpr double END_PICTURE_SECONDS = 4.0;

    explicit TrainingMontage(std::int32_t levelIndex = 0, nlohmann::ordered_json botsData = nullptr);
    ~TrainingMontage() override = default;

    std::int32_t levelIndex = 0;
    nlohmann::ordered_json botsData;
    // The lines not yet shown.
    std::deque<std::string> dialogue;
    std::shared_ptr<feather::FeSprite> dialogueBg;
    std::shared_ptr<feather::FeSprite> triangle;
    std::shared_ptr<feather::FeTimer> timer;
    std::shared_ptr<feather::FeSprite> background;
    std::shared_ptr<feather::FeBackdrop> skyline;
    std::shared_ptr<feather::FeBackdrop> pavement;
    std::shared_ptr<feather::FeSprite> bird;
    std::shared_ptr<feather::FeSprite> bike;
    std::shared_ptr<feather::FeTypeText> dialogueText;
    feather::FeOwned<feather::FePoint> dialoguePos;
    bool canSkip = false;
    bool waitForEndAnimation = false;
    std::int32_t finalLevelIndex = FINAL_LEVEL_INDEX;

    void create() override;
    void update(double elapsed) override;
    void destroy() override;

    virtual void playEndAnimation();
    virtual void playTrainingMontage();
    // Shows the next line, or fades out when none is left.
    virtual void nextDialogue();

    // The pictures the montage after the opponent of `levelIndex` opens with (the end picture first after
    // the last opponent), and the music it starts.
    static std::vector<std::string> openingPictures(std::int32_t levelIndex);
    static std::vector<std::string> openingSounds();

    // The story lines of an opponent's description, as text, in order; none when it has no list.
    static std::deque<std::string> storyLines(const nlohmann::ordered_json& botsData);

private:
    // Sizes and places the bubble, `Width` by `Height` around the bubble's spot.
    void placeBubble(int Width, int Height);
    void skipLine();
    void leave();
};

} // namespace game
