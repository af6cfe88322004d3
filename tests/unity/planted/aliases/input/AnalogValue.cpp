namespace feather {
namespace {
using ID = std::int32_t;
} // namespace
} // namespace feather
