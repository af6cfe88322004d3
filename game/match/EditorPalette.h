#pragma once
#include "engine/core/base/FeTypedGroup.h"
#include "engine/objects/FeSprite.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace feather {
class FeText;
}

namespace game {

class ExtendedSprite;

// The five tile choices of a drawing cursor as colour swatches, with the name of the chosen one. It
// shows itself when a choice is made and fades out on its own, or at once while the user draws.
class EditorPalette : public feather::FeTypedGroup<feather::FeSprite> {
public:
    static constexpr const char* FONT = "assets/fonts/Geomanist-Black.otf";

    EditorPalette(double X, double Y);
    ~EditorPalette() override = default;

    double x = 0;
    double y = 0;
    std::vector<std::shared_ptr<ExtendedSprite>> squares;
    int32_t fadeTimer = 0;
    int32_t fadeTimerMax = 120;
    std::shared_ptr<feather::FeText> tileText;
    std::vector<uint32_t> colours;
    std::vector<std::string> names;
    int32_t selectedIndex = 0;

    void update(double elapsed) override;
    void destroy() override;

    virtual void setPosition(double X, double Y);
    virtual void select(int32_t index);
    virtual void deselect(int32_t index);
    virtual void hide();

private:
    void startGoalFlicker();
    void stopGoalFlicker();
};

} // namespace game
