#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace feather {

// A curve value: maps a tween's linear progress to an eased one. Every running tween calls its curve
// each frame, and the curves are nearly always FeEase's plain functions: those (and any function that
// captures nothing) are called directly; any other callable is kept in a std::function.
class FeEaseFunction {
public:
    using Plain = double (*)(double);

    FeEaseFunction() = default;
    FeEaseFunction(std::nullptr_t) {}
    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, FeEaseFunction> &&
             !std::is_same_v<std::decay_t<F>, std::nullptr_t> && std::is_invocable_r_v<double, F&, double>)
        FeEaseFunction(F f) {
        if constexpr (std::is_convertible_v<F, Plain>)
            _plain = f;
        else if (present(f))
            _other = std::make_shared<const std::function<double(double)>>(std::move(f));
    }

    [[gnu::always_inline]] double operator()(double t) const {
        return _plain != nullptr ? _plain(t) : (*_other)(t);
    }
    // The curve's value at t, or t itself when there is no curve: a tween's frame asks once.
    [[gnu::always_inline]] double orLinear(double t) const {
        if (_plain != nullptr) [[likely]]
            return _plain(t);
        return _other != nullptr ? (*_other)(t) : t;
    }
    explicit operator bool() const { return _plain != nullptr || _other != nullptr; }

private:
    template <class F> static bool present(const F&) { return true; }
    static bool present(const std::function<double(double)>& f) { return static_cast<bool>(f); }

    Plain _plain = nullptr;
    // Any other curve, shared by the copies: a curve is never changed once made.
    std::shared_ptr<const std::function<double(double)>> _other;
};

// The easing curves. Stateless apart from the ten tuning values, which the curves read on every call
// and which can be read and written by name; FeEase.cpp holds them, with their start values.
class FeEase {
public:
    FeEase() = delete;

    static double PI2;
    static double EL;
    static double B1;
    static double B2;
    static double B3;
    static double B4;
    static double B5;
    static double B6;
    static double ELASTIC_AMPLITUDE;
    static double ELASTIC_PERIOD;

    static double quadIn(double t);
    static double quadOut(double t);
    static double quadInOut(double t);
    static double cubeIn(double t);
    static double cubeOut(double t);
    static double cubeInOut(double t);
    static double quartIn(double t);
    static double quartOut(double t);
    static double quartInOut(double t);
    static double quintIn(double t);
    static double quintOut(double t);
    static double quintInOut(double t);
    static double sineIn(double t);
    static double sineOut(double t);
    static double sineInOut(double t);
    static double bounceIn(double t);
    static double bounceOut(double t);
    static double bounceInOut(double t);
    static double circIn(double t);
    static double circOut(double t);
    static double circInOut(double t);
    static double expoIn(double t);
    static double expoOut(double t);
    static double expoInOut(double t);
    static double backIn(double t);
    static double backOut(double t);
    static double backInOut(double t);
    static double elasticIn(double t);
    static double elasticOut(double t);
    static double elasticInOut(double t);

    // The names the module answers to, values first, in declaration order.
    static const std::vector<std::string>& names();
    // A curve by its exact name; empty for any other name.
    static FeEaseFunction curve(const std::string& name);
    // A tuning value by its exact name; nothing for any other name (curves included).
    static std::optional<double> value(const std::string& name);
    // Writes a tuning value by name; false (and nothing changed) when the name is not one of them.
    static bool setValue(const std::string& name, double value);
    // Puts the tuning values back to their start-up values.
    static void resetValues();
};

} // namespace feather
