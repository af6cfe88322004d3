#pragma once
#include "engine/text/FeText.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace feather {

class FeSound;

// A text that types a final text out one character at a time and can erase it the same way, with an
// optional blinking cursor, prefix, typing sounds, random rhythm, skip keys and completion callbacks.
// Before typing it fixes the final text's line breaks to the field's wrapping, so words never jump from
// one line to the next while they are typed.
class FeTypeText : public FeText {
public:
    FeTypeText(double X, double Y, int Width, const std::string& Text, int Size = 8,
               bool EmbeddedFont = true);

    double delay = 0.05;
    double eraseDelay = 0.02;
    bool showCursor = false;
    std::string cursorCharacter = "|";
    double cursorBlinkSpeed = 0.5;
    std::string prefix;
    bool autoErase = false;
    double waitTime = 1.0;
    bool paused = false;
    std::vector<std::shared_ptr<FeSound>> sounds;
    bool useDefaultSound = false;
    std::vector<int> skipKeys;
    std::function<void()> completeCallback;
    std::function<void()> eraseCallback;

    // Scratch text of one update; nothing carries over between updates.
    static inline std::string helperString;

    void update(double elapsed) override;
    void destroy() override;

    virtual void start(std::optional<double> Delay = std::nullopt, bool ForceRestart = false,
                       bool AutoErase = false, std::optional<std::vector<int>> SkipKeys = std::nullopt,
                       std::function<void()> Callback = nullptr);
    virtual void insertBreakLines();
    virtual void erase(std::optional<double> Delay = std::nullopt, bool ForceRestart = false,
                       std::optional<std::vector<int>> SkipKeys = std::nullopt,
                       std::function<void()> Callback = nullptr);
    virtual void resetText(const std::string& Text);
    virtual void setTypingVariation(double Amount = 0.5, bool On = true);
    virtual void onComplete();
    virtual void onErased();
    virtual void skip();
    virtual void loadDefaultSound();

    const std::string& get_finalText() const { return _finalText; }
    int get_length() const { return _length; }
    bool get_typing() const { return _typing; }
    bool get_erasing() const { return _erasing; }
    bool get_waiting() const { return _waiting; }

protected:
    // Takes the size of the final text's picture, as the field lays it out now, as the room kept behind
    // the text's pictures.
    void measureFinalPicture();

    std::string _finalText;
    // The height of the text, prefix included, in which insertBreakLines last found the breaks, for the
    // measure of the final picture that follows it.
    bool _breaksHeightKnown = false;
    double _breaksHeight = 0;
    std::string _breaksText;
    double _timer = 0;
    double _waitTimer = 0;
    int _length = 0;
    bool _typing = false;
    bool _erasing = false;
    bool _waiting = false;
    double _cursorTimer = 0;
    bool _typingVariation = false;
    double _typeVarPercent = 0.5;
    std::shared_ptr<FeSound> _sound;
};

} // namespace feather
