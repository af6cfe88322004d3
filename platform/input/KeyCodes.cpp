/*
 * Translates SDL key codes into the display-list key codes and character codes that keyboard
 * events carry. keyCodeFromSdl holds the mapping itself, and charCodeFromSdl relies on it to turn
 * away keys the mapping does not name. charCodeForKeyCode goes the other way by trying each key of
 * mappedSdlKeys in turn, so that list has to stay in step with the mapping.
 */
#include "platform/input/KeyCodes.h"
#include <SDL.h>

namespace platform {

int keyCodeFromSdl(int key) {
    // The ranges work because SDL numbers these keys without gaps: SDLK_c is two past SDLK_a, so
    // it gives 65 + 2 = 67.
    if (key >= SDLK_a && key <= SDLK_z) return 65 + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return 48 + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12) return 112 + (key - SDLK_F1);
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return 97 + (key - SDLK_KP_1);
    switch (key) {
    // SDL places keypad 0 after keypad 9, so it falls outside the range above and needs its own
    // case.
    case SDLK_KP_0:
        return 96;
    case SDLK_PAGEUP:
        return 33;
    case SDLK_PAGEDOWN:
        return 34;
    case SDLK_HOME:
        return 36;
    case SDLK_END:
        return 35;
    case SDLK_INSERT:
        return 45;
    case SDLK_ESCAPE:
        return 27;
    case SDLK_MINUS:
        return 189;
    case SDLK_EQUALS:
        return 187;
    case SDLK_DELETE:
        return 46;
    case SDLK_BACKSPACE:
        return 8;
    case SDLK_LEFTBRACKET:
        return 219;
    case SDLK_RIGHTBRACKET:
        return 221;
    case SDLK_BACKSLASH:
        return 220;
    case SDLK_CAPSLOCK:
        return 20;
    case SDLK_SEMICOLON:
        return 186;
    case SDLK_QUOTE:
        return 222;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return 13;
    // Left and right modifier keys share one code, so the code alone cannot tell which side was
    // pressed.
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return 16;
    case SDLK_COMMA:
        return 188;
    case SDLK_PERIOD:
        return 190;
    case SDLK_SLASH:
        return 191;
    case SDLK_BACKQUOTE:
        return 192;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return 17;
    case SDLK_LALT:
    case SDLK_RALT:
        return 18;
    case SDLK_SPACE:
        return 32;
    case SDLK_UP:
        return 38;
    case SDLK_DOWN:
        return 40;
    case SDLK_LEFT:
        return 37;
    case SDLK_RIGHT:
        return 39;
    case SDLK_TAB:
        return 9;
    case SDLK_PRINTSCREEN:
        return 301;
    case SDLK_KP_MINUS:
        return 109;
    case SDLK_KP_PLUS:
        return 107;
    case SDLK_KP_PERIOD:
        return 110;
    case SDLK_KP_MULTIPLY:
        return 106;
    default:
        return 0;
    }
}

int charCodeFromSdl(int key) {
    if (keyCodeFromSdl(key) == 0) return 0;
    // For printable keys SDL's key code is the ASCII character itself. Tab (9), Return (13) and
    // Escape (27) lie below the range, Delete (127) just above it, and function and keypad keys
    // far above, so they all give 0.
    return (key >= 32 && key < 127) ? key : 0;
}

int charCodeForKeyCode(int keyCode) {
    // The first match wins where several keys share a code. For 65 the walk finds SDLK_a and
    // returns 97; for 13 it stops at SDLK_RETURN, which gives 0.
    for (int key : mappedSdlKeys())
        if (keyCodeFromSdl(key) == keyCode) return charCodeFromSdl(key);
    return 0;
}

const std::vector<int>& mappedSdlKeys() {
    // Built once, on the first call; later calls return a reference to the same list.
    static const std::vector<int> keys = [] {
        std::vector<int> all;
        for (int k = SDLK_a; k <= SDLK_z; ++k)
            all.push_back(k);
        for (int k = SDLK_0; k <= SDLK_9; ++k)
            all.push_back(k);
        for (int k = SDLK_F1; k <= SDLK_F12; ++k)
            all.push_back(k);
        for (int k = SDLK_KP_1; k <= SDLK_KP_9; ++k)
            all.push_back(k);
        // These are the keys of the switch in keyCodeFromSdl. A key added only there would never
        // be found by charCodeForKeyCode.
        for (int k :
             {SDLK_KP_0,        SDLK_PAGEUP,      SDLK_PAGEDOWN,     SDLK_HOME,      SDLK_END,
              SDLK_INSERT,      SDLK_ESCAPE,      SDLK_MINUS,        SDLK_EQUALS,    SDLK_DELETE,
              SDLK_BACKSPACE,   SDLK_LEFTBRACKET, SDLK_RIGHTBRACKET, SDLK_BACKSLASH, SDLK_CAPSLOCK,
              SDLK_SEMICOLON,   SDLK_QUOTE,       SDLK_RETURN,       SDLK_KP_ENTER,  SDLK_LSHIFT,
              SDLK_RSHIFT,      SDLK_COMMA,       SDLK_PERIOD,       SDLK_SLASH,     SDLK_BACKQUOTE,
              SDLK_LCTRL,       SDLK_RCTRL,       SDLK_LALT,         SDLK_RALT,      SDLK_SPACE,
              SDLK_UP,          SDLK_DOWN,        SDLK_LEFT,         SDLK_RIGHT,     SDLK_TAB,
              SDLK_PRINTSCREEN, SDLK_KP_MINUS,    SDLK_KP_PLUS,      SDLK_KP_PERIOD, SDLK_KP_MULTIPLY})
            all.push_back(k);
        return all;
    }();
    return keys;
}

} // namespace platform
