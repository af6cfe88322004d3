/*
 * Builds the version text from three numbers and the shared static sha, which its registered reset
 * entry empties.
 */
#include "engine/core/base/FeVersion.h"

#include "engine/core/base/FeStatics.h"

namespace feather {

std::string FeVersion::sha;
const FeStatics::Entry versionShaReset{FeStatics::Stage::Values, [] { FeVersion::sha.clear(); }};
const char* const FeVersion::ENGINE_NAME = "Feather";

std::string FeVersion::toString() const {
    std::string text = std::string(ENGINE_NAME) + " " + std::to_string(major) + "." + std::to_string(minor) +
                       "." + std::to_string(patch);
    // With 4, 2, 0 and an empty sha the text is "Feather 4.2.0"; otherwise an @ and at most seven
    // characters of sha follow.
    if (!sha.empty()) {
        text += '@';
        text.append(sha, 0, 7);
    }
    return text;
}

} // namespace feather
