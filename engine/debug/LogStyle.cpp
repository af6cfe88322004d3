#include "engine/debug/LogStyle.h"

namespace feather {

namespace {
constexpr const char* BEEP = "feather/sounds/beep";
}

LogStyle::LogStyle(std::optional<std::string> Prefix, std::optional<std::string> Color, int32_t Size,
                   bool Bold, bool Italic, bool Underlined, std::optional<std::string> ErrorSound,
                   bool OpenConsole, std::function<void()> CallbackFunction)
    : prefix(Prefix.value_or("")), color(Color.value_or("FFFFFF")), size(Size), bold(Bold), italic(Italic),
      underlined(Underlined), errorSound(std::move(ErrorSound)), openConsole(OpenConsole),
      callbackFunction(std::move(CallbackFunction)) {}

// Made in this order during static initialisation, before any state exists.
std::shared_ptr<LogStyle> LogStyle::NORMAL = std::make_shared<LogStyle>();
std::shared_ptr<LogStyle> LogStyle::WARNING =
    std::make_shared<LogStyle>("[WARNING] ", "D9F85C", 12, false, false, false, BEEP, true);
std::shared_ptr<LogStyle> LogStyle::ERROR =
    std::make_shared<LogStyle>("[ERROR] ", "FF8888", 12, false, false, false, BEEP, true);
std::shared_ptr<LogStyle> LogStyle::NOTICE = std::make_shared<LogStyle>("[NOTICE] ", "5CF878");
// The prefix is the HTML character reference of ">" and a blank, as the log's markup shows it.
std::shared_ptr<LogStyle> LogStyle::CONSOLE = std::make_shared<LogStyle>("&#62; ", "5A96FA");

} // namespace feather
