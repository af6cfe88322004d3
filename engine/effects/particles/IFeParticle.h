#pragma once
#include "engine/core/base/IFeSprite.h"

namespace feather {

// What an emitter asks of its particles' class besides being a sprite. C++ interfaces carry no
// fields: the twelve the emitter writes at each launch (lifespan, age, percent, autoUpdateHitbox and
// the eight ranges from velocityRange to elasticityRange) live on the implementing class, as on
// FeParticle, and the emitter, made for that class, reads them there.
class IFeParticle : public IFeSprite {
public:
    // Called as the last step of every launch.
    virtual void onEmit() = 0;
};

} // namespace feather
