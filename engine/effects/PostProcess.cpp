/*
 * Keeps a pass's running time, capture flag and buffer size, which falls to 0 by 0 without a
 * stage, and links passes without owning the next.
 */
#include "engine/effects/PostProcess.h"

#include "platform/Lib.h"
#include "platform/Stage.h"

namespace feather {

void PostProcess::set_to(const std::shared_ptr<PostProcess>& next) {
    _to = next;
}

void PostProcess::update(double elapsed) {
    time += elapsed;
}

void PostProcess::capture() {
    capturing = true;
}

void PostProcess::rebuild() {
    auto stage = platform::Lib::stage();
    bufferWidth = stage ? stage->get_stageWidth() : 0;
    bufferHeight = stage ? stage->get_stageHeight() : 0;
}

} // namespace feather
