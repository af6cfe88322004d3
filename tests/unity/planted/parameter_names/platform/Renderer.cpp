/*
 * Returns n for an empty vector, otherwise 0.
 */
namespace platform {

static int clampTo(const std::vector<int>& v, const uint32_t n) {
    return v.empty() ? n : 0;
}

} // namespace platform
