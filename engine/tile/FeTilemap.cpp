#include "engine/tile/FeTilemap.h"

#include "engine/core/CameraFrontEnd.h"
#include "engine/core/FeG.h"
#include "engine/core/SignalFrontEnd.h"

namespace feather {

FeTilemap::FeTilemap() {
    featherType = 3;
    if (FeG::signals) FeG::signals->gameResized->add({this, &FeTilemap::onGameResized});
    if (FeG::cameras) {
        FeG::cameras->cameraAdded->add({this, &FeTilemap::onCameraChanged});
        FeG::cameras->cameraRemoved->add({this, &FeTilemap::onCameraChanged});
        FeG::cameras->cameraResized->add({this, &FeTilemap::onCameraChanged});
    }
    _listening = true;
}

// The signals hold this map without owning it, so a map dropped without destroy() must still leave them.
FeTilemap::~FeTilemap() {
    detachListeners();
}

void FeTilemap::destroy() {
    detachListeners();
    FeBasic::destroy();
}

void FeTilemap::detachListeners() {
    if (!_listening) return;
    _listening = false;
    if (FeG::signals) FeG::signals->gameResized->remove({this, &FeTilemap::onGameResized});
    if (FeG::cameras) {
        FeG::cameras->cameraAdded->remove({this, &FeTilemap::onCameraChanged});
        FeG::cameras->cameraRemoved->remove({this, &FeTilemap::onCameraChanged});
        FeG::cameras->cameraResized->remove({this, &FeTilemap::onCameraChanged});
    }
}

void FeTilemap::onGameResized(int Width, int Height) {
    _checkBufferChanges = true;
}

void FeTilemap::onCameraChanged(std::shared_ptr<FeCamera> Camera) {
    _checkBufferChanges = true;
}

} // namespace feather
