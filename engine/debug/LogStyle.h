#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace feather {

// How the debugger's log shows a message of one kind, and what else such a message sets off.
class LogStyle {
public:
    // A null prefix or colour takes its default; every other value is kept as given.
    explicit LogStyle(std::optional<std::string> Prefix = "", std::optional<std::string> Color = "FFFFFF",
                      int32_t Size = 12, bool Bold = false, bool Italic = false, bool Underlined = false,
                      std::optional<std::string> ErrorSound = std::nullopt, bool OpenConsole = false,
                      std::function<void()> CallbackFunction = nullptr);

    std::string prefix;
    // Six hexadecimal digits RRGGBB, not checked.
    std::string color;
    int32_t size = 12;
    bool bold = false;
    bool italic = false;
    bool underlined = false;
    // Asset id of a sound to play with such a message.
    std::optional<std::string> errorSound;
    bool openConsole = false;
    std::function<void()> callbackFunction;

    // The shared styles; replacing one changes what later readers get.
    static std::shared_ptr<LogStyle> NORMAL;
    static std::shared_ptr<LogStyle> WARNING;
    static std::shared_ptr<LogStyle> ERROR;
    static std::shared_ptr<LogStyle> NOTICE;
    static std::shared_ptr<LogStyle> CONSOLE;
};

} // namespace feather
