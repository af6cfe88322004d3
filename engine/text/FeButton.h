#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/text/FeText.h"
#include "engine/text/FeTypedButton.h"

namespace feather {

// The button with a text label: 80 pixels wide, small dark centred text.
class FeButton : public FeTypedButton<FeText> {
public:
    explicit FeButton(double X = 0, double Y = 0, std::optional<std::string> Text = std::nullopt,
                      std::function<void()> OnClick = nullptr);

    void resetHelpers() override;
    virtual void initLabel(const std::optional<std::string>& Text);
    virtual std::optional<std::string> get_text();
    virtual std::optional<std::string> set_text(const std::optional<std::string>& Value);
};

} // namespace feather
