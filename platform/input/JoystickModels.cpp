#include "platform/input/JoystickModels.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

constexpr std::uint16_t SONY = 0x054C;
constexpr std::uint16_t NINTENDO = 0x057E;
constexpr std::uint16_t OUYA_VENDOR = 0x2836;

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool has(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

} // namespace

int JoystickModels::codeFor(const std::string& name, std::uint16_t vendor, std::uint16_t product) {
    const std::string n = lower(name);
    // The adapter passes a Wii remote on under Nintendo's numbers; only its name tells it apart.
    if (has(n, "mayflash") && (has(n, "wii") || has(n, "dolphinbar"))) return MAYFLASH_WII_REMOTE;
    if ((vendor == NINTENDO && (product == 0x0306 || product == 0x0330)) || has(n, "wii remote") ||
        has(n, "rvl-cnt"))
        return WII_REMOTE;
    // The DualShock 4 (both revisions) and its wireless adapter.
    if ((vendor == SONY && (product == 0x05C4 || product == 0x09CC || product == 0x0BA0)) ||
        has(n, "dualshock 4") || has(n, "ps4"))
        return PS4;
    if (vendor == OUYA_VENDOR || has(n, "ouya")) return OUYA;
    if (has(n, "xinput") || has(n, "x-box") || has(n, "xbox")) return XINPUT;
    return UNKNOWN;
}

} // namespace platform
