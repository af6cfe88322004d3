#include "engine/text/FeTypeText.h"

#include "engine/core/FeG.h"
#include "engine/input/FeKeyboard.h"
#include "engine/math/FeRandom.h"
#include "engine/sound/FeSound.h"
#include "engine/sound/SoundFrontEnd.h"
#include "engine/text/TypeSound.h"
#include "platform/TextField.h"
#include "platform/Utf8.h"

#include <algorithm>

namespace feather {

namespace {

int lengthOf(const std::string& text) {
    return static_cast<int>(platform::decodeUtf8(text).size());
}

std::string firstChars(const std::string& text, int count) {
    std::string out;
    const auto chars = platform::decodeUtf8(text);
    const int n = std::clamp(count, 0, static_cast<int>(chars.size()));
    for (int i = 0; i < n; ++i)
        platform::appendUtf8(out, chars[static_cast<std::size_t>(i)]);
    return out;
}

} // namespace

FeTypeText::FeTypeText(double X, double Y, int Width, const std::string& Text, int Size, bool EmbeddedFont)
    : FeText(X, Y, Width, std::string(), Size, EmbeddedFont) {
    _finalText = Text;
}

void FeTypeText::destroy() {
    completeCallback = nullptr;
    eraseCallback = nullptr;
    sounds.clear();
    _sound = nullptr;
    FeText::destroy();
}

void FeTypeText::start(std::optional<double> Delay, bool ForceRestart, bool AutoErase,
                       std::optional<std::vector<int>> SkipKeys, std::function<void()> Callback) {
    if (Delay) delay = *Delay;
    _typing = true;
    _erasing = false;
    paused = false;
    _waiting = false;
    if (ForceRestart) {
        set_text("");
        _length = 0;
    }
    autoErase = AutoErase;
    if (SkipKeys) skipKeys = *SkipKeys;
    if (Callback) completeCallback = std::move(Callback);
    insertBreakLines();
    if (useDefaultSound) loadDefaultSound();
}

void FeTypeText::insertBreakLines() {
    if (!textField) return;
    const std::string shown = text;
    std::u32string chars;
    for (char32_t c : platform::decodeUtf8(_finalText))
        chars.push_back(c);
    auto encode = [](const std::u32string& s) {
        std::string out;
        for (char32_t c : s)
            platform::appendUtf8(out, c);
        return out;
    };
    // From the end towards the start: a space becomes a break wherever the field wraps there anyway.
    std::size_t last = chars.size();
    while (last > 0) {
        const std::size_t space = chars.find_last_of(U' ', last - 1);
        if (space == std::u32string::npos || space == 0) break;
        last = space;
        set_text(prefix + _finalText);
        const int before = textField->get_numLines();
        std::u32string candidate = chars;
        candidate[space] = U'\n';
        const std::string candidateText = encode(candidate);
        set_text(prefix + candidateText);
        const int after = textField->get_numLines();
        if (before == after) {
            chars = std::move(candidate);
            _finalText = candidateText;
        }
    }
    set_text(shown);
}

void FeTypeText::erase(std::optional<double> Delay, bool ForceRestart,
                       std::optional<std::vector<int>> SkipKeys, std::function<void()> Callback) {
    _erasing = true;
    _typing = false;
    paused = false;
    _waiting = false;
    if (Delay) eraseDelay = *Delay;
    if (ForceRestart) {
        _length = lengthOf(_finalText);
        set_text(_finalText);
    }
    if (SkipKeys) skipKeys = *SkipKeys;
    if (Callback) eraseCallback = std::move(Callback);
    if (useDefaultSound) loadDefaultSound();
}

void FeTypeText::resetText(const std::string& Text) {
    set_text("");
    _finalText = Text;
    _typing = false;
    _erasing = false;
    paused = false;
    _waiting = false;
    _length = 0;
}

void FeTypeText::setTypingVariation(double Amount, bool On) {
    _typingVariation = On;
    _typeVarPercent = std::clamp(Amount, 0.0, 1.0);
}

void FeTypeText::onComplete() {
    _timer = 0;
    _typing = false;
    if (auto callback = completeCallback) callback();
    if (autoErase) {
        if (waitTime <= 0) {
            _erasing = true;
        } else {
            _waitTimer = waitTime;
            _waiting = true;
        }
    }
}

void FeTypeText::onErased() {
    _timer = 0;
    _erasing = false;
    if (auto callback = eraseCallback) callback();
}

void FeTypeText::skip() {
    if (_erasing || _waiting) {
        _length = 0;
        _waiting = false;
    } else if (_typing) {
        _length = lengthOf(_finalText);
    }
}

void FeTypeText::loadDefaultSound() {
    if (FeG::sound) _sound = FeG::sound->load(std::make_shared<TypeSound>());
}

void FeTypeText::update(double elapsed) {
    if (!textField) return; // destroyed
    if (!skipKeys.empty() && FeG::keys && FeG::keys->anyJustPressed(skipKeys)) skip();

    if (_waiting && !paused) {
        _waitTimer -= elapsed;
        if (_waitTimer <= 0) {
            _waiting = false;
            _erasing = true;
        }
    }

    const int total = lengthOf(_finalText);
    if (!_waiting && !paused) {
        if (_typing && _length < total) _timer += elapsed;
        if (_erasing && _length > 0) _timer += elapsed;
    }

    if (_typing || _erasing) {
        bool stepped = false;
        // Never past either end: a skipped text must still be noticed as finished.
        if (_typing && _timer >= delay && _length < total) {
            ++_length;
            stepped = true;
        }
        if (_erasing && _timer >= eraseDelay && _length > 0) {
            --_length;
            stepped = true;
        }
        if (stepped) {
            if (_typingVariation) {
                const double d = _typing ? delay : eraseDelay;
                const double spread = d * _typeVarPercent / 2;
                _timer = FeG::random ? FeG::random->_float(-spread, spread) : 0.0;
            } else {
                _timer = 0;
            }
            if (!sounds.empty() && !useDefaultSound) {
                for (const auto& s : sounds)
                    if (s) s->stop();
                if (FeG::random) {
                    if (auto s = FeG::random->getObject(sounds)) s->play(true);
                }
            } else if (useDefaultSound && _sound) {
                _sound->play(true);
            }
        }
    }

    helperString = prefix + firstChars(_finalText, _length);

    if (showCursor) {
        _cursorTimer += elapsed;
        if (_cursorTimer > cursorBlinkSpeed / 2) {
            const auto all = platform::decodeUtf8(prefix + _finalText);
            const std::size_t next = platform::decodeUtf8(helperString).size();
            const bool beforeBreak = next < all.size() && all[next] == U'\n';
            if (!beforeBreak) helperString += firstChars(cursorCharacter, 1);
        }
        if (_cursorTimer > cursorBlinkSpeed) _cursorTimer = 0;
    }

    if (helperString != text) {
        set_text(helperString);
        if (_length >= total && _typing && !_waiting && !_erasing) {
            onComplete();
        }
        if (_length == 0 && _erasing && !_typing && !_waiting) {
            onErased();
        }
    }

    FeText::update(elapsed);
}

} // namespace feather
