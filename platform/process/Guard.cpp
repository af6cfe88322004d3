#include "platform/process/Guard.h"
#include "platform/process/MessageBox.h"
#include <exception>
#include <new>
#include <ostream>

namespace platform {

std::string Guard::describe(const std::exception_ptr& error) {
    std::string text;
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        text = message(e);
    } catch (const std::string& s) {
        text = s;
    } catch (const char* s) {
        text = s ? s : "";
    } catch (...) {
    }
    // C++ records no call stack with an exception, so only the text and the line feed remain.
    return text + "\n";
}

std::string Guard::message(const std::exception& error) {
    // What the standard library says of it, "std::bad_alloc", tells a player nothing.
    // A size worked out wrong (std::bad_array_new_length, one of its kind) is no lack of memory.
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr &&
        dynamic_cast<const std::bad_array_new_length*>(&error) == nullptr)
        return std::string("The game ran out of memory, so it ends: ") + error.what();
    return error.what();
}

int Guard::runCallback(const std::function<void()>& fn, std::ostream& err) {
    try {
        fn();
        return 0;
    } catch (...) {
        err << describe(std::current_exception());
        err.flush();
        return CALLBACK_FAILURE;
    }
}

int Guard::runTopLevel(const std::function<void()>& fn) {
    try {
        fn();
        return 0;
    } catch (...) {
        std::string text = describe(std::current_exception());
        text.pop_back();
        MessageBox::show("Error", text);
        return TOP_LEVEL_FAILURE;
    }
}

} // namespace platform
