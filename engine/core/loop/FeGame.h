#pragma once
#include "engine/core/base/FeGameArea.h"
#include "engine/core/base/FeStateClass.h"
#include "platform/display/Sprite.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace feather {

class FeState;
class FeSoundTray;
class FeFocusLostScreen;
class PostProcess;

// The engine's game object: turns every enter-frame event into steps and one draw, performs requested
// state switches between steps and pauses while the window has lost focus.
class FeGame : public FeGameArea {
public:
    // A width or height of 0 takes the stage's size. Make it with `FeGame::make`: FeG.init needs the
    // object already shared. It starts when added to the stage (create runs on "addedToStage").
    FeGame(std::int32_t gameWidth = 0, std::int32_t gameHeight = 0, FeStateClass initialState = nullptr,
           double zoom = 1.0, std::int32_t updateFramerate = 60, std::int32_t drawFramerate = 60,
           bool skipSplash = false, bool startFullscreen = false);
    ~FeGame() override;

    // Constructs, binds FeG to the new object (FeG.init) and registers `create` for "addedToStage".
    static std::shared_ptr<FeGame> make(std::int32_t gameWidth = 0, std::int32_t gameHeight = 0,
                                        FeStateClass initialState = nullptr, double zoom = 1.0,
                                        std::int32_t updateFramerate = 60, std::int32_t drawFramerate = 60,
                                        bool skipSplash = false, bool startFullscreen = false);

    std::int32_t focusLostFramerate = 10;
    bool filtersEnabled = true;
    bool _gameJustStarted = false;
    FeStateClass _initialState;
    std::shared_ptr<FeState> _state;
    std::shared_ptr<FeTypedGroupBase> currentState() const override;
    std::int32_t _total = 0;
    std::int32_t _startTime = 0;
    double _accumulator = 0;
    double _elapsedMS = 0;
    double _stepMS = 0;
    double _stepSeconds = 0;
    double _maxAccumulation = 0;
    bool _lostFocus = false;
    std::vector<std::shared_ptr<void>> _filters;
    bool _onFocusFiredOnce = false;
    std::shared_ptr<FeFocusLostScreen> _focusLostScreen;
    std::function<std::shared_ptr<FeSoundTray>()> _customSoundTray;
    std::function<std::shared_ptr<FeFocusLostScreen>()> _customFocusLostScreen;
    bool _skipSplash = false;
    bool _startFullscreen = false;
    std::shared_ptr<FeState> _requestedState;
    bool _resetGame = false;
    std::shared_ptr<platform::Sprite> postProcessLayer;
    std::vector<std::shared_ptr<PostProcess>> postProcesses;

    // Every time reading of the game object goes through this (the platform's millisecond timer).
    std::function<std::int32_t()> getTimer;

    virtual void setFilters(std::vector<std::shared_ptr<void>> filters);
    virtual void create();
    virtual void onFocus();
    virtual void onFocusLost();
    virtual void onResize();
    virtual void resizeGame(std::int32_t width, std::int32_t height);
    virtual void onEnterFrame();
    virtual void resetGame();
    virtual void switchState();
    virtual void gameStart();
    virtual void step();
    virtual void handleReplayRequests() {}
    virtual void update();
    virtual void updateElapsed();
    virtual void updateInput();
    virtual void draw();
    virtual std::int32_t getTicks();

    // Drops the stage listeners and every child; the object is inert afterwards. May run twice.
    void destroy();

private:
    void construct();
    void listenOnStage(const std::string& type, std::function<void()> handler);

    std::int32_t _ctorWidth = 0, _ctorHeight = 0, _ctorUpdateFramerate = 60, _ctorDrawFramerate = 60;
    double _ctorZoom = 1.0;
    int _assetsListener = -1;
    bool _destroyed = false;
    platform::ListenerId _addedListener = 0;
    // Stage registrations, dropped again by destroy.
    std::vector<std::pair<std::string, platform::ListenerId>> _stageListeners;
    platform::Stage* _listenedStage = nullptr;
};

} // namespace feather
