/*
 * Returns 0 for fewer than limit values, otherwise 1.
 */
namespace platform {
namespace {

int clampTo(const std::vector<int>& values, std::uint32_t limit = 3) {
    return values.size() < limit ? 0 : 1;
}

} // namespace
} // namespace platform
