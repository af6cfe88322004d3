#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/base/FeTypedGroup.h"
#include "engine/core/loop/FeState.h"

namespace feather {
class FeText;
}

namespace game {

class ExtendedSprite;
class TeamSelector;

// The versus "Team select": one row per player slot, each bound to the keyboard or to the pad with the
// row's number. Players join the yellow or the pink side; once both sides have players a start press
// writes the choices into the player slots and opens the court selection.
class TeamSelectState : public feather::FeState {
public:
    static constexpr const char* HEADING = "Team select";
    static constexpr const char* NEEDS_BOTH_TEAMS = "* Requires players on both teams *";
    static constexpr const char* READY = "Press start when everybody's ready";
    static constexpr const char* OPEN_SOUND = "pop";

    TeamSelectState();
    ~TeamSelectState() override = default;

    std::shared_ptr<feather::FeText> headingText;
    std::shared_ptr<feather::FeText> lowerText;
    std::shared_ptr<feather::FeTypedGroup<TeamSelector>> teamSelectors;
    std::int32_t numPlayers = 0;
    std::int32_t numYellow = 0;
    std::int32_t numPink = 0;
    double rowStart = 0;
    double rowHeight = 0;
    // While set, finish and back do nothing: a press held over from the last screen must not act here.
    bool haltInput = true;

    void create() override;
    void update(double elapsed) override;

    // Numbers each side's birds 0, 1, 2, 3, 3, ... in slot order and shows every row's picture again.
    virtual void calculateAssetIDs();
    virtual void updateTeamCount();
    // Copies every row's device, colour, side and picture into its player slot.
    virtual void updatePlayerData();
    // Leaves for the court selection when both sides have players, or with `force` when any has.
    virtual void finish(bool force = false);
    virtual void back();
    // Steps the row with that number from no side to yellow to pink and back to no side.
    virtual void toggleBot(std::int32_t gamepadID);
    virtual void updateTeamRequirements();

protected:
    // Gives every row not played by the computer the pad with its number, else the keyboard while no
    // earlier row has it, else nothing (dimmed, and off its side).
    void assignDevices();
    // The prompt's text and colour, in the prompt's font.
    void setPrompt(const char* text, std::uint32_t colour);
    std::shared_ptr<ExtendedSprite> makeBot(double y);
    // The row with slot number `i`, or none.
    std::shared_ptr<TeamSelector> row(std::int32_t i) const;
    void startInputDelay();

private:
    // The prompt as last drawn.
    const char* _promptText = nullptr;
    std::uint32_t _promptColour = 0;
};

// The career's "Player select": at most two people, both on the yellow side, against one or two computer
// birds shown on the pink side.
class CampaignTeamSelectState : public TeamSelectState {
public:
    static constexpr const char* HEADING = "Player select";
    static constexpr const char* AI_PICTURE = "assets/images/ai.png";
    static constexpr const char* AI_DISABLED_PICTURE = "assets/images/aiDisabled.png";
    static constexpr const char* JOIN_YELLOW = "Push left to join team yellow";
    static constexpr const char* READY_KEYBOARD = "Press enter when ready";
    static constexpr const char* READY_PAD = "Press start when ready";

    CampaignTeamSelectState() = default;
    ~CampaignTeamSelectState() override = default;

    std::shared_ptr<ExtendedSprite> bot1;
    std::shared_ptr<ExtendedSprite> bot2;

    void create() override;
    void finish(bool force = false) override;
    void back() override;
    void updateTeamRequirements() override;
    // No row's number has a connected pad (the rows that are out of play included).
    virtual bool keyboardOnly() const;

private:
    bool _bot2Active = false;
    bool _bot2Shown = false;
};

// Training: the last Reg::numBots rows are computer birds on the pink side.
class TrainingTeamSelectState : public TeamSelectState {
public:
    TrainingTeamSelectState() = default;
    ~TrainingTeamSelectState() override = default;

    void create() override;
    void finish(bool force = false) override;
    void back() override;
};

} // namespace game
