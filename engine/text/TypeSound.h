#pragma once
#include "platform/sound/Sound.h"

#include <string>

namespace feather {

// The built-in typing click of the typewriter text: about 50 milliseconds, shipped with the program.
class TypeSound : public platform::Sound {
public:
    static inline const std::string resourceName = "__ASSET__:sound_feather_addons_text_TypeSound";
    // Where the program's resource table keeps the clip, below the executable's built-in folder.
    static inline const std::string resourcePath = "builtin/feather/addons/text/TypeSound.ogg";

    explicit TypeSound(bool forcePlayAsMusic = false);
};

} // namespace feather
