#pragma once

namespace platform {

// Loudness and balance handed to a channel; a channel keeps its own copy.
class SoundTransform {
public:
    explicit SoundTransform(double vol = 1.0, double panning = 0.0) : volume(vol), pan(panning) {}

    double volume = 1.0; // 0 silent .. 1 full; larger values amplify
    double pan = 0.0;    // -1 left .. 1 right
};

} // namespace platform
