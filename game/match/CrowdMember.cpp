#include "game/match/CrowdMember.h"

namespace game {

CrowdMember::CrowdMember(double x, double y, const std::string&, double) : ExtendedSprite(x, y) {
    _baseY = y;
}
void CrowdMember::update(double elapsed) {
    ExtendedSprite::update(elapsed);
}
void CrowdMember::playArmsAnim() {}

} // namespace game
