/*
 * Passes numbers through unchanged; NaN is recognised as unequal to itself.
 */
namespace feather {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

double FeMath::bound(double value) {
    return value != value ? NaN : value;
}

} // namespace feather
