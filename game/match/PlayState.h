#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/base/FeTypedGroup.h"
#include "engine/core/loop/FeState.h"
#include "game/core/Reg.h"
#include "game/match/BirdStats.h"
#include "game/match/ChargeEffect.h"
#include "game/match/EffectPool.h"
#include "game/match/FieldTween.h"
#include "game/match/StarEffect.h"
#include "game/match/WallEffect.h"
#include "game/screens/NextScreenAssets.h"

namespace platform {
class BitmapData;
}

namespace feather {
class FeBasic;
class FeObject;
class FePoint;
class FeSound;
class FeSprite;
class FeText;
class FeTilemap;
class FeTween;
} // namespace feather

namespace game {

class AIPlayer;
class AimLine;
class AttackEffect;
class Ball;
class BallSpawner;
class CrowdMember;
class Goal;
class Item;
class Menu;
struct MenuItemRecord;
class Player;
class PongPaddle;
struct BirdGraphics;

// The state in which a match is played: the court built from an image, the birds entering from the
// player slots, the ball, goals and scoring, the win and the way out.
class PlayState : public feather::FeState {
public:
    using Grid = std::vector<std::vector<int32_t>>;
    // A free cell next to a given one, as `getNeighbourTiles` lists it.
    struct NeighbourTile {
        int32_t row = 0;
        int32_t col = 0;
        int32_t index = 0;
    };

    static constexpr const char* DEFAULT_LEVEL = "assets/levels/level4.png";
    // The largest court, in cells: with its border ring it fills the 1920 by 1080 game area at 15
    // pixels a cell. Every shipped court (120 by 64) and every court the editor makes (the size of the
    // court it opened) fits; a larger picture is refused as an unreadable one is, since goals, paddles
    // and moving blocks are sized from it without any other bound.
    static constexpr int32_t MAX_COURT_WIDTH = 126;
    static constexpr int32_t MAX_COURT_HEIGHT = 70;
    static bool courtFits(const platform::BitmapData& picture);

    explicit PlayState(std::optional<std::string> levelPath = std::nullopt, int32_t levelIndex = 0);
    ~PlayState() override;

    std::shared_ptr<feather::FeTypedGroup<Player>> players;
    std::shared_ptr<feather::FeTypedGroup<Player>> teamYellow;
    std::shared_ptr<feather::FeTypedGroup<Player>> teamPink;
    std::shared_ptr<feather::FeTypedGroup<feather::FeSprite>> legs;
    std::shared_ptr<feather::FeTypedGroup<feather::FeSprite>> blocks;
    std::shared_ptr<feather::FeTypedGroup<PongPaddle>> pongBlocks;
    std::shared_ptr<feather::FeTypedGroup<Goal>> goals;
    std::shared_ptr<feather::FeTypedGroup<Ball>> balls;
    std::shared_ptr<feather::FeTypedGroup<Item>> items;
    std::shared_ptr<feather::FeTypedGroup<AttackEffect>> attacks;
    // The short effects of a match, made once and launched again; see EffectPool.
    EffectPool<ChargeEffect> chargeEffects;
    EffectPool<StarEffect> starEffects;
    EffectPool<WallEffect> wallEffects;
    std::shared_ptr<feather::FeTypedGroup<CrowdMember>> crowd;
    std::shared_ptr<feather::FeTypedGroup<AimLine>> aimLines;
    int32_t score1 = 0;
    int32_t score2 = 0;
    std::shared_ptr<feather::FeText> score1Text;
    std::shared_ptr<feather::FeText> score2Text;
    int32_t scoreToWin = 5;
    std::shared_ptr<BallSpawner> ballSpawn;
    // The spawner's spins before a ball comes out, kept and run again after each goal; each calls back
    // into this match, so none outlives it.
    ReusedFieldTweens<BallSpawner> ballSpawnSpins;
    static constexpr int32_t MARGIN = 20;
    int32_t marginX = MARGIN;
    int32_t marginY = MARGIN;
    int32_t headerHeight = 0;
    int32_t wallThickness = 50;
    std::string levelPath;
    int32_t levelIndex = 0;
    std::shared_ptr<feather::FeSound> crowdSound;
    // The win's pictures and music, decoded on the asset worker while the match is played.
    std::shared_ptr<NextScreenAssets> ending;
    std::shared_ptr<feather::FeTilemap> map;
    std::shared_ptr<feather::FeTilemap> aiMap;
    // Computer birds that have entered this match: the path points kept spare are sized from them.
    int32_t _pathFindingBirds = 0;
    int32_t blockSize = 15;
    std::shared_ptr<feather::FeSprite> menuBg;
    std::shared_ptr<Menu> pauseMenu;
    bool paused = false;
    std::shared_ptr<platform::BitmapData> bitmapData;
    uint32_t outlineColour = Reg::blue;
    bool ballSpawnerAlwaysVisible = false;

    void create() override;
    void update(double elapsed) override;
    void destroy() override;
    // The crowd and the birds' wings are the match's own sounds, out of the sound front end's reach:
    // they pause with the game when the window loses the focus and go on where they were.
    void onFocusLost() override;
    void onFocus() override;

    virtual void loadLevel();
    // The loaded court image; null when it could not be read, and then `courtUnreadable` says why.
    virtual void levelDataOnLoad(const std::shared_ptr<platform::BitmapData>& content);
    // Why loadLevel found no court image, as a clause about it for the line that says so.
    std::string courtUnreadable;
    virtual int32_t addPlayers(double interval);
    virtual void startMatch();
    // Starts reading what the win shows and plays, whichever side wins; from the start of play.
    virtual void prepareEnding();
    static constexpr const char* TILE_SHEET = "assets/images/tiles.png";
    // What a match (or, with `editor`, the court editor) shows and plays on its first frame: read ahead
    // by the screen that leads to it.
    static std::vector<std::string> openingPictures(bool editor);
    static std::vector<std::string> openingSounds();
    // The transparent pictures of the game area it draws its court's outline (and the editor its guide
    // lines) into, made ahead by the screen that leads to it.
    static std::vector<NextScreenAssets::Blank> openingBlankPictures(bool editor);
    // Those the state `next` makes, from its opening through its birds' entries: none unless it is a match
    // or the court editor.
    static std::vector<NextScreenAssets::Blank> blankPicturesOf(const feather::FeState* next);
    // What this match makes of them (blankPicturesOf).
    virtual std::vector<NextScreenAssets::Blank> blankPicturesMadeAhead() const;
    // The pictures of one colour its birds make as they come in: each bird's aim line its own canvas,
    // and with computer birds among them the one canvas their shot predictions share.
    static std::vector<NextScreenAssets::Blank> entryBlankPictures(std::size_t birds, bool computerBirds);
    // Those of the birds of the enabled slots.
    static std::vector<NextScreenAssets::Blank> slotsEntryBlankPictures();
    // The pictures the birds of the enabled slots load as they come in: read ahead, and kept through the
    // match, by the screen that leads to it. Without `computerSlots` every slot enters as a human bird,
    // as the career's players do.
    static std::vector<std::string> entryPictures(bool computerSlots = true);
    // The pictures of a human bird of the type, side and variant, and of a computer bird of the side and
    // number, as `addPlayer` and `addBot` load them.
    static BirdGraphics playerGraphics(const std::string& birdType, Team team, int32_t assetID);
    static BirdGraphics botGraphics(Team team, int32_t n);
    // Adds the bird's pictures to `pictures`, each once.
    static void addPictures(const BirdGraphics& graphics, std::vector<std::string>& pictures);
    // The memory a match takes, from its first frames through the entry of `birds` birds, that the process
    // may not have used yet: about three frames of the game area's size for the frame's layer and the
    // copies its overlay and court are drawn through, and for each bird a megabyte for its trails, legs,
    // pictures and the effects its entry makes.
    static std::size_t openingHeapBytes(std::size_t birds);
    // The outline's picture before the outline is drawn on it.
    static constexpr uint32_t OUTLINE_BACKGROUND = 0x00FFFFFFu;
    virtual void generateLevel();
    virtual void instructionsOverlay();
    // The devices of the enabled human slots: what the how-to-play overlay explains.
    static std::set<Controller> humanControllers();
    virtual void generateNonTileAreas();
    virtual void generateAIMap(const Grid& grid);
    virtual void addAIBlockedAreas(Grid& grid);
    virtual std::vector<NeighbourTile> getNeighbourTiles(int32_t row, int32_t col, const Grid& grid);
    virtual bool isCollideable(int32_t tile);
    virtual int32_t findHeight(const platform::BitmapData& bitmap, int32_t x, int32_t y, uint32_t colour);
    virtual int32_t findWidth(const platform::BitmapData& bitmap, int32_t x, int32_t y, uint32_t colour);
    virtual int32_t findSmallestWidth(const platform::BitmapData& bitmap, int32_t x, int32_t y,
                                      int32_t height, uint32_t colour);
    virtual void markPixelsTransparent(platform::BitmapData& bitmap, int32_t x, int32_t y, int32_t width,
                                       int32_t height, uint32_t colour);
    virtual void addBlock(double x, double y, int32_t width, int32_t height, uint32_t colour);
    virtual void addGoalBlock(double x, double y, int32_t width, int32_t height, uint32_t colour);
    virtual void addPongBlock(double x, double y, int32_t width, int32_t height, uint32_t colour);
    virtual void addVerticalBlock(double x, double y, int32_t width, int32_t height, uint32_t colour);
    virtual void addCrown();
    // The bird description at the path, read once; the default bird when it cannot be read or parsed.
    virtual BirdStats parseBirdData(const std::string& path);
    // Returns the bird it built.
    virtual std::shared_ptr<Player> addPlayer(const PlayerSlot& slot, const feather::FePoint& point);
    // Without a description the bird plays as the default bird.
    virtual std::shared_ptr<AIPlayer> addBot(const feather::FePoint& point, Team team, uint32_t colour,
                                             int32_t n, const BirdStats& data = DEFAULT_BIRD);
    virtual std::shared_ptr<Player> getNearestTeammate(const std::shared_ptr<Player>& bird);
    virtual void addAttack(double x, double y, const feather::FePoint& velocity, double strength,
                           uint32_t colour, const std::shared_ptr<Player>& owner);
    virtual void resetBall();
    virtual void updateScores();
    virtual void ballTouchBreakable(const std::shared_ptr<feather::FeObject>& tile,
                                    const std::shared_ptr<feather::FeObject>& ball);
    virtual void itemTouchGoal(const std::shared_ptr<Item>& item, const std::shared_ptr<Goal>& goal);
    virtual void playerTouchGoal(const std::shared_ptr<Player>& bird, const std::shared_ptr<Goal>& goal);
    virtual void playerTouchCrowd(const std::shared_ptr<Player>& bird,
                                  const std::shared_ptr<CrowdMember>& member);
    virtual void itemTouchCrowd(const std::shared_ptr<Item>& item,
                                const std::shared_ptr<CrowdMember>& member);
    virtual void scoreGoal(uint32_t goalColour, const std::shared_ptr<Item>& item,
                           const std::shared_ptr<Goal>& goal);
    virtual void tackle(const std::shared_ptr<Player>& tackler, const std::shared_ptr<Player>& target,
                        bool bothTackling = false);
    virtual void playerTouchItem(const std::shared_ptr<Player>& bird, const std::shared_ptr<Item>& item);
    virtual void playerTouchPlayer(const std::shared_ptr<Player>& first,
                                   const std::shared_ptr<Player>& second);
    virtual void attackTouchBall(const std::shared_ptr<AttackEffect>& area,
                                 const std::shared_ptr<Ball>& ball);
    virtual void attackTouchPlayer(const std::shared_ptr<AttackEffect>& area,
                                   const std::shared_ptr<Player>& bird);
    // The sprite is an item or a bird.
    virtual void spriteTouchPong(const std::shared_ptr<feather::FeSprite>& sprite,
                                 const std::shared_ptr<PongPaddle>& paddle);
    virtual void frameHoldPlayer(const std::shared_ptr<Player>& bird, double duration = 0.1);
    virtual void highlightGoal(uint32_t colour);
    virtual void win(Team team);
    virtual void pause();
    virtual void resume();
    // No winner when the players leave through the pause menu. Runs once per match.
    virtual void quit(std::optional<Team> winner = std::nullopt);
    virtual void keepOnScreen(const std::shared_ptr<feather::FeObject>& object);

    // The spectators made so far for the win of `team`, which is one goal away.
    const std::vector<std::shared_ptr<CrowdMember>>& crowdAhead(Team team) const {
        return _crowdAhead[team == Team::YELLOW ? 0 : 1];
    }
    // The win's spectators, spread evenly along the bottom edge from its left end to its right.
    static constexpr int32_t CROWD_SIZE = 19;
    static double crowdX(int32_t i);

protected:
    // False when the match is already on its way out; every `quit`, overridden ones too, starts with it.
    bool beginQuit();
    // Pauses behind a dimmed screen and a menu of these items; nothing when already paused.
    void showPauseMenu(const std::vector<MenuItemRecord>& items);
    // The ball comes out of the marker in the direction where its spin stopped (degrees from up).
    void launchBall(double s);
    // One slot's entry, when its timer runs out.
    void enterSlot(const PlayerSlot& slot);
    // Makes, as a bird of the colour enters, the bursts and path points it can need at once later in the
    // match, and the bird's own boosts, holds and flashes and those of the ball and goals, so that play
    // builds none of them; see prepareForBird in PlayStateEntry.cpp.
    void prepareForBird(Player& bird, uint32_t colour, bool pathFinding);
    void updateCrowdVolume();
    // Makes, a spectator a frame, the crowd of each side one goal from winning; see PlayStateEnd.cpp.
    void prepareCrowd();
    // Stocks the collision tree's pools for the match's overlap calls; see PlayState.cpp.
    void prepareOverlaps();
    void collideAndOverlap();
    void removeSpentEffects();
    void retireLayers();

    bool _quitting = false;
    // The spectators made ahead for a side's win, by side (yellow, pink), in the order the win lines them up.
    std::vector<std::shared_ptr<CrowdMember>> _crowdAhead[2];
    // Pause layers of a finished pause, removed at the start of the next frame.
    std::vector<std::shared_ptr<feather::FeBasic>> _retired;
};

// The match being played, or null when the current state is no match.
PlayState* currentPlayState();

} // namespace game
