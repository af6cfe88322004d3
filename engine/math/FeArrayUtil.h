#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace feather {

// The array manipulations the engine's managers, groups and tilemaps share. Every operation but
// flatten2DArray changes the array it is given in place and allocates nothing. Elements are compared
// with ==, which for shared and raw pointers is identity.
class FeArrayUtil {
public:
    FeArrayUtil() = delete;

    // Drops every element, never destroying one. Recursive also empties nested arrays it drops.
    template <class E> static std::vector<E>* clearArray(std::vector<E>* array, bool recursive = false) {
        if (array == nullptr) return nullptr;
        while (!array->empty()) {
            if (recursive) clearNested(array->back());
            array->pop_back();
        }
        return array;
    }
    template <class E> static std::vector<E>& clearArray(std::vector<E>& array, bool recursive = false) {
        return *clearArray(&array, recursive);
    }

    // Removes the first element that is the item by moving the last element into its place.
    template <class E, class I> static std::vector<E>& fastSplice(std::vector<E>& array, const I& item) {
        auto it = std::find(array.begin(), array.end(), item);
        if (it == array.end()) return array;
        return swapAndPop(array, static_cast<int32_t>(it - array.begin()));
    }

    // An index outside the array (or an empty array) leaves it unchanged.
    template <class E> static std::vector<E>& swapAndPop(std::vector<E>& array, int32_t index) {
        if (index < 0 || static_cast<std::size_t>(index) >= array.size()) return array;
        if (static_cast<std::size_t>(index) != array.size() - 1)
            array[static_cast<std::size_t>(index)] = array.back();
        array.pop_back();
        return array;
    }

    // Only ever shortens: a negative or larger length leaves the array as it is.
    template <class E> static std::vector<E>& setLength(std::vector<E>& array, int32_t newLength) {
        if (newLength < 0) return array;
        if (static_cast<std::size_t>(newLength) >= array.size()) return array;
        while (array.size() > static_cast<std::size_t>(newLength))
            array.pop_back();
        return array;
    }

    static std::vector<int32_t> flatten2DArray(const std::vector<std::vector<int32_t>>& rows) {
        std::vector<int32_t> result;
        for (const auto& row : rows)
            result.insert(result.end(), row.begin(), row.end());
        return result;
    }

    // Empty for a missing or empty array.
    template <class E> static std::optional<E> last(const std::vector<E>* array) {
        if (array == nullptr || array->empty()) return std::nullopt;
        return array->back();
    }
    template <class E> static std::optional<E> last(const std::vector<E>& array) { return last(&array); }

    template <class E, class I> static bool contains(const std::vector<E>& array, const I& element) {
        return std::find(array.begin(), array.end(), element) != array.end();
    }

    template <class E> static bool equals(const std::vector<E>* a, const std::vector<E>* b) {
        if (a == nullptr) return b == nullptr;
        if (b == nullptr) return false;
        return *a == *b;
    }

private:
    template <class T> static void clearNested(T&) {}
    template <class T> static void clearNested(std::vector<T>& nested) { clearArray(&nested, true); }
    template <class T> static void clearNested(std::shared_ptr<std::vector<T>>& nested) {
        if (nested) clearArray(nested.get(), true);
    }
};

} // namespace feather
