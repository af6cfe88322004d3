#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/math/LabelValuePair.h"

namespace platform {
class BitmapData;
}

namespace feather {

// Turns values into text and text into values: the uniform debug text of engine objects above all.
class FeStringUtil {
public:
    FeStringUtil() = delete;

    // "(label: value | label: value)"; numbers are rounded to the debugger's precision. Every pair goes
    // back to its pool, so none may be used afterwards.
    static std::string getDebugString(const std::vector<LabelValuePair*>& pairs);
    // The decimals of debug texts when no debugger is there to say (the debugger's own default).
    static constexpr int32_t DEFAULT_DEBUG_PRECISION = 3;
    // Reads the debugger's precision afresh for every debug text. The debugger stands in a layer far
    // above this helper and hands down the reading when it is made; until then the default holds.
    static inline int32_t (*debugPrecision)() = nullptr;

    // The engine's text of a Float: up to 15 significant digits, shortest form ("2", "1.5", "NaN").
    static std::string floatToString(double value);
    static std::string valueToString(const FeDebugValue& value);

    static std::string formatTicks(int32_t startTicks, int32_t endTicks);
    static std::string formatTime(double seconds, bool showMS = false);
    static std::string formatArray(const std::vector<FeDebugValue>* array);
    template <class V> static std::string formatStringMap(const std::map<std::string, V>& map) {
        std::vector<std::string> keys;
        for (const auto& [k, v] : map)
            keys.push_back(k);
        return joinKeys(keys);
    }
    static std::string formatMoney(double amount, bool showDecimal = true, bool englishStyle = true);
    static std::string formatBytes(double bytes, int32_t precision = 2);
    static std::string filterDigits(const std::string& input);
    // Without the ASCII white space (space, tab, line breaks) at both ends.
    static std::string trim(const std::string& s);

    static std::string arrayToCSV(const std::vector<int32_t>& data, int32_t width, bool invert = false);
    // The colour map, when given, has its entries' alpha bytes cleared in place.
    static std::string bitmapToCSV(const std::shared_ptr<platform::BitmapData>& bitmap, bool invert = false,
                                   int32_t scale = 1, std::vector<int32_t>* colorMap = nullptr);

    // An asset id the registry does not know gives an empty text.
    static std::string imageToCSV(const std::string& assetId, bool invert = false, int32_t scale = 1,
                                  std::vector<int32_t>* colorMap = nullptr);
    // A picture class: a new instance made with no arguments lends its bitmapData.
    template <class PictureClass>
    static std::string imageToCSV(bool invert = false, int32_t scale = 1,
                                  std::vector<int32_t>* colorMap = nullptr) {
        PictureClass picture;
        return bitmapToCSV(picture.bitmapData, invert, scale, colorMap);
    }

    static std::string htmlFormat(const std::string& text, int32_t size = 12,
                                  const std::optional<std::string>& color = std::string("FFFFFF"),
                                  bool bold = false, bool italic = false, bool underlined = false);

    // Dotted full class name of an object's dynamic type ("feather.FePoint"), or the part after the
    // last dot when simple is set.
    template <class T> static std::optional<std::string> getClassName(const T& object, bool simple = false) {
        return classNameOf(typeid(object), simple);
    }
    template <class T>
    static std::optional<std::string> getClassName(const std::shared_ptr<T>& object, bool simple = false) {
        if (!object) return std::nullopt;
        return classNameOf(typeid(*object), simple);
    }
    template <class T> static std::optional<std::string> getClassName(T* object, bool simple = false) {
        if (!object) return std::nullopt;
        return classNameOf(typeid(*object), simple);
    }
    template <class A, class B> static bool sameClassName(const A& a, const B& b, bool simple = true) {
        return getClassName(a, simple) == getClassName(b, simple);
    }
    static std::optional<std::string> classNameOf(const std::type_info& type, bool simple = false);

    static std::string getDomain(const std::string& url);
    static std::vector<std::string>& sortAlphabetically(std::vector<std::string>& list);
    static std::optional<std::vector<int32_t>> toIntArray(const std::optional<std::string>& data);
    static std::optional<std::vector<double>> toFloatArray(const std::optional<std::string>& data);
    static bool isNullOrEmpty(const std::optional<std::string>& text);
    static bool contains(const std::string& s, const std::string& part);
    static std::string remove(const std::string& s, const std::string& part);
    static std::string insert(const std::string& s, int32_t position, const std::string& insertion);

private:
    static std::string joinKeys(const std::vector<std::string>& keys);
};

} // namespace feather
