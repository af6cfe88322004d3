#pragma once
#include <memory>
#include <string>

#include "game/match/ExtendedSprite.h"

namespace game {

// A spectator of the win sequence: it settles after its delay and bobs for as long as the match lives.
class CrowdMember : public ExtendedSprite {
public:
    CrowdMember(double x, double y, const std::string& colour, double delay);
    ~CrowdMember() override = default;

    void update(double elapsed) override;
    virtual void playArmsAnim();

private:
    void startMoving();

    double _baseY = 0;
    std::shared_ptr<int> _token = std::make_shared<int>(0);
};

} // namespace game
