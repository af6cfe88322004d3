namespace feather {
namespace {
const std::array<double, 2> NaN{0, 0};
} // namespace

bool FeVector::isValid() const {
    return x == x;
}

} // namespace feather
