#include "engine/text/FeTypeText.h"

#include "engine/core/base/FeG.h"
#include "engine/input/FeKeyboard.h"
#include "engine/math/FeRandom.h"
#include "engine/sound/FeSound.h"
#include "engine/sound/SoundFrontEnd.h"
#include "engine/text/TypeSound.h"
#include "platform/text/TextField.h"
#include "platform/text/Utf8.h"

#include <algorithm>
#include <optional>

namespace feather {

namespace {

int lengthOf(const std::string& text) {
    int n = 0;
    platform::forEachUtf8(text, [&n](char32_t) { ++n; });
    return n;
}

// Appends the first `count` characters of `text` to `out`, each encoded afresh (a damaged byte shows as
// the replacement character, as the field shows it). Reads no further than those characters.
void appendFirstChars(std::string& out, const std::string& text, int count) {
    std::size_t i = 0;
    for (int n = 0; n < count && i < text.size(); ++n) {
        char32_t code = 0;
        i += platform::decodeUtf8At(text, i, code);
        platform::appendUtf8(out, code);
    }
}

std::string firstChars(const std::string& text, int count) {
    std::string out;
    appendFirstChars(out, text, count);
    return out;
}

// The character at `index` of `text`, or nothing past its end.
std::optional<char32_t> charAt(const std::string& text, std::size_t index) {
    std::size_t i = 0;
    for (std::size_t n = 0; i < text.size(); ++n) {
        char32_t code = 0;
        i += platform::decodeUtf8At(text, i, code);
        if (n == index) return code;
    }
    return std::nullopt;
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
    // Memory for the whole text's picture is kept from the start: each line typed makes a picture one
    // line taller, which takes it over with the lines drawn so far instead of writing them all again.
    measureFinalPicture();
    if (useDefaultSound) loadDefaultSound();
}

void FeTypeText::measureFinalPicture() {
    _roomWidth = 0;
    _roomHeight = 0;
    if (!textField) return;
    // The breaks just found leave every line where it was, so the final text is as tall as the text they
    // were found in, which is laid out already: laying it out again only for the memory kept behind its
    // pictures would cost a second layout of what may be a long story, on the frame that starts typing it.
    const bool known = _breaksHeightKnown && _breaksText == prefix + _finalText;
    _breaksHeightKnown = false;
    _breaksText.clear();
    const std::string shown = text;
    if (!known) set_text(prefix + _finalText);
    const double height = known ? _breaksHeight : textField->get_textHeight();
    if (height != 0.0) {
        const double side = maxPictureSide();
        _roomWidth = static_cast<int>(std::min(textField->get_width(), side));
        _roomHeight = static_cast<int>(std::min(height + VERTICAL_GUTTER, side));
    }
    if (!known) set_text(shown);
}

void FeTypeText::insertBreakLines() {
    _breaksHeightKnown = false;
    _breaksText.clear();
    if (!textField) return;
    // A field that does not wrap shows one more line for every break, so no space could become one.
    if (!textField->get_wordWrap()) return;
    const std::string shown = text;
    std::u32string chars;
    platform::forEachUtf8(_finalText, [&chars](char32_t c) { chars.push_back(c); });
    // Only the spaces after the first character are candidates.
    if (chars.size() < 2 || chars.find(U' ', 1) == std::u32string::npos) return;
    const int prefixLength = lengthOf(prefix);
    set_text(prefix + _finalText);
    // A space becomes a break wherever the field wraps there anyway: where the whole text, laid out once,
    // ends a line after it and goes on in the same paragraph. A break there leaves every line as it was
    // when the new paragraph has the room the wrapped line had, so the field shows as many lines with it
    // as without, and a space inside a line never does (every place after it that wraps has become a
    // break first). Trying each space on the field would lay its line out again for every space, seconds
    // for a text of narrow characters, hundreds to a line; only the wraps whose break could change the
    // room (an indent, other margins, a tab among the spaces) are still tried one by one, from the end.
    const std::vector<platform::TextField::Line> lines = textField->lines();
    const double height = textField->get_textHeight();
    bool changed = false;
    // A break tried on the field may have moved the lines after it, so the height found above no longer
    // stands for the final text.
    bool tried = false;
    auto convert = [&](std::size_t space) {
        const int at = prefixLength + static_cast<int>(space);
        textField->replaceText(at, at + 1, "\n");
        chars[space] = U'\n';
        changed = true;
    };
    auto tryOnTheField = [&](std::size_t space) {
        tried = true;
        const int at = prefixLength + static_cast<int>(space);
        const int before = textField->get_numLines();
        textField->replaceText(at, at + 1, "\n");
        if (textField->get_numLines() == before) {
            chars[space] = U'\n';
            changed = true;
        } else {
            textField->replaceText(at, at + 1, " ");
        }
    };
    for (std::size_t i = lines.size(); i-- > 1;) {
        const platform::TextField::Line& line = lines[i];
        if (line.begin == line.paragraphStart || line.begin <= prefixLength + 1) continue;
        const auto next = static_cast<std::size_t>(line.begin - prefixLength);
        if (next >= chars.size() || chars[next] == U' ' || chars[next] == U'\t') continue;
        const std::size_t space = next - 1;
        if (chars[space] != U' ' && chars[space] != U'\t') continue;
        const platform::TextFormat paragraph = textField->getTextFormat(line.paragraphStart);
        const platform::TextFormat after = textField->getTextFormat(line.begin);
        const bool sameRoom = *after.indent == 0.0 && *after.leftMargin == *paragraph.leftMargin &&
                              *after.rightMargin == *paragraph.rightMargin;
        if (sameRoom && chars[space] == U' ') {
            convert(space);
            continue;
        }
        // The spaces the line ends with, from the last.
        for (std::size_t k = next; k-- > 1 && (chars[k] == U' ' || chars[k] == U'\t');)
            if (chars[k] == U' ') tryOnTheField(k);
    }
    if (changed) {
        std::string fixed;
        for (char32_t c : chars)
            platform::appendUtf8(fixed, c);
        _finalText = fixed;
    }
    set_text(shown);
    _breaksHeight = height;
    _breaksText = prefix + _finalText;
    _breaksHeightKnown = !tried;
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
    _roomWidth = 0;
    _roomHeight = 0;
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

    helperString = prefix;
    appendFirstChars(helperString, _finalText, _length);

    if (showCursor) {
        _cursorTimer += elapsed;
        if (_cursorTimer > cursorBlinkSpeed / 2) {
            const std::size_t next = static_cast<std::size_t>(lengthOf(helperString));
            const bool beforeBreak = charAt(prefix + _finalText, next) == U'\n';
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
