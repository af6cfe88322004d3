#pragma once
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/math/FeColor.h"

namespace feather {

// The engine's seeded generator: a Lehmer (Park-Miller) step with multiplier 48271 modulo 2^31 - 1,
// kept in a double so every step is exact.
class FeRandom {
public:
    static constexpr double MULTIPLIER = 48271.0;
    static constexpr int32_t MODULUS = 2147483647;
    static std::vector<double> _arrayFloatHelper;

    // The system's uniform source in [0, 1) behind resetInitialSeed; tests replace it to be
    // deterministic. Null restores the default source.
    static void setSystemSource(std::function<double()> source);
    static double systemRandom();

    static int32_t rangeBound(int64_t value);

    explicit FeRandom(std::optional<int32_t> initialSeed = std::nullopt);

    int32_t initialSeed = 1;
    bool _hasFloatNormalSpare = false;
    double _floatNormalRand1 = 0;
    double _floatNormalRand2 = 0;
    double _twoPI = 6.283185307179586;
    double _floatNormalRho = 0;
    double internalSeed = 1.0;

    int32_t resetInitialSeed();
    int32_t _int(int32_t min = 0, int32_t max = 2147483647,
                 const std::optional<std::vector<int32_t>>& excludes = std::nullopt);
    double _float(double min = 0, double max = 1,
                  const std::optional<std::vector<double>>& excludes = std::nullopt);
    double floatNormal(double mean = 0, double stdDev = 1);
    bool _bool(double chance = 50);
    int32_t sign(double chance = 50);
    int32_t weightedPick(const std::vector<double>& weightsArray);
    FeColor color(std::optional<FeColor> min = std::nullopt, std::optional<FeColor> max = std::nullopt,
                  std::optional<int32_t> alpha = std::nullopt, bool greyScale = false);
    double generate();
    int32_t set_initialSeed(int64_t newSeed);
    int32_t get_currentSeed() const { return static_cast<int32_t>(internalSeed); }
    int32_t set_currentSeed(int64_t newSeed);

    // One element of the list, or an empty value (null) when there is none to give. Elements are
    // usually shared pointers (sounds, group members).
    template <class T>
    T getObject(const std::vector<T>& objects,
                const std::optional<std::vector<double>>& weightsArray = std::nullopt, int32_t startIndex = 0,
                std::optional<int32_t> endIndex = std::nullopt) {
        if (objects.empty()) return T{};
        const int32_t count = static_cast<int32_t>(objects.size());
        int32_t end = endIndex ? *endIndex : count - 1;
        int32_t start = startIndex < 0 ? 0 : startIndex > count - 1 ? count - 1 : startIndex;
        end = end < 0 ? 0 : end > count - 1 ? count - 1 : end;
        if (start > end) std::swap(start, end);
        // Without weights every element weighs 1; given weights that stop early end the range there.
        const int32_t lastWeight = weightsArray ? static_cast<int32_t>(weightsArray->size()) - 1 : count - 1;
        if (end > lastWeight) end = lastWeight;
        // The shared helper keeps its capacity, so picking from a list allocates nothing after the first.
        _arrayFloatHelper.clear();
        for (int32_t i = start; i <= end; ++i)
            _arrayFloatHelper.push_back(weightsArray ? (*weightsArray)[static_cast<size_t>(i)] : 1.0);
        const int64_t index = static_cast<int64_t>(start) + weightedPick(_arrayFloatHelper);
        if (index < 0 || index >= count) return T{};
        return objects[static_cast<size_t>(index)];
    }

private:
    bool allExcluded(int32_t min, int32_t width, const std::vector<int32_t>& excludes) const;
    static bool allExcluded(double min, double max, const std::vector<double>& excludes);
};

} // namespace feather
