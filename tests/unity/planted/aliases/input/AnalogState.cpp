namespace feather {
namespace {
using ID = FeGamepadInputID;
} // namespace
} // namespace feather
