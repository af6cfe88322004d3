#pragma once
#include <memory>

#include "game/core/PlayerSlot.h"
#include "game/match/ExtendedSprite.h"

namespace game {

// A spectator of the win sequence: it settles after its delay and bobs for as long as the match lives.
class CrowdMember : public ExtendedSprite {
    // Made only through `create`: the timer that starts the spectator moving holds its handle.
    class Build {
        Build() = default;
        friend class CrowdMember;
    };

public:
    CrowdMember(Build, double x, double y, Team team);
    ~CrowdMember() override = default;

    // A spectator in the colours of `team` at (x, y) that starts moving `delay` seconds from now.
    static std::shared_ptr<CrowdMember> create(double x, double y, Team team, double delay);
    // The same spectator made ahead of its win: it stands still until `start`.
    static std::shared_ptr<CrowdMember> make(double x, double y, Team team);
    // Starts the delay after which it moves; once.
    void start(double delay);

    void update(double elapsed) override;
    virtual void playArmsAnim();

private:
    void startMoving();

    double _baseY = 0;
    bool _started = false;
};

} // namespace game
