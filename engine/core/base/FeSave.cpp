#include "engine/core/base/FeSave.h"

#include "engine/core/base/FeError.h"
#include "engine/core/base/FeSerializer.h"
#include "platform/files/SharedObject.h"
#include "platform/process/PlatformError.h"
#include "platform/process/Trace.h"

namespace feather {

void FeSave::destroy() {
    _sharedObject = nullptr;
    name.reset();
    data = nullptr;
    _onComplete = nullptr;
    _closeRequested = false;
    _unwritten = false;
}

bool FeSave::bind(const std::string& Name) {
    destroy();
    name = Name;
    // The store writes the engine's serialized text; it cannot reach the engine itself. The reader's
    // error goes down as the platform's, whose whole text the store reports: what() would end at a NUL
    // byte that the message quotes.
    platform::SharedObject::setCodec(&FeSerializer::serializeWithin, [](const std::string& text) {
        try {
            return FeSerializer::unserialize(text);
        } catch (const Error& error) {
            throw platform::PlatformError(error.text());
        }
    });
    try {
        _sharedObject = platform::SharedObject::getLocal(Name);
    } catch (const platform::PlatformError&) {
        destroy();
        // The users of the record write into it without checking the binding: an empty record keeps
        // their values for the rest of the run instead of leaving them nothing to write into.
        data = std::make_shared<nlohmann::ordered_json>(nlohmann::ordered_json::object());
        return false;
    }
    data = _sharedObject->data;
    return true;
}

bool FeSave::close(int MinFileSize, std::function<void(bool)> OnComplete) {
    _closeRequested = true;
    return flush(MinFileSize, std::move(OnComplete));
}

bool FeSave::flush(int MinFileSize, std::function<void(bool)> OnComplete) {
    if (!checkBinding()) return false;

    _onComplete = std::move(OnComplete);
    platform::SharedObjectFlushStatus result;
    try {
        result = _sharedObject->flush();
    } catch (const platform::PlatformError& error) {
        _unwritten = true;
        // Every writer of the record comes through here, so this is the one place that says so, unless
        // the store has said why itself: a record kept as it was is said once, when it is opened.
        if (!_sharedObject->refusalSaid()) sayUnwritten(error.what());
        return onDone(FeSaveStatus::ERROR);
    }
    if (result == platform::SharedObjectFlushStatus::FLUSHED) _unwritten = false;
    return onDone(result == platform::SharedObjectFlushStatus::FLUSHED ? FeSaveStatus::SUCCESS
                                                                       : FeSaveStatus::PENDING);
}

bool FeSave::flushUnwritten() {
    if (!_unwritten) return true;
    // No later write follows this one: a failure can no longer promise one.
    _lastWrite = true;
    bool written = false;
    try {
        written = flush();
    } catch (...) {
        _lastWrite = false;
        throw;
    }
    _lastWrite = false;
    return written;
}

void FeSave::sayUnwritten(const std::string& failure) const {
    const std::string record = "Could not write the saved record \"" + name.value_or("") + "\"";
    platform::Trace::trace(
        _lastWrite ? record + " at exit, so this run's progress could not be saved: " + failure
                   : record + ", it is kept to be written at the next save and at exit: " + failure);
}

bool FeSave::erase() {
    if (!checkBinding()) return false;
    _sharedObject->clear();
    data = std::make_shared<nlohmann::ordered_json>(nlohmann::ordered_json::object());
    // The store writes its own record, so it takes the new one: a flush after erase stores it empty.
    _sharedObject->data = data;
    return true;
}

bool FeSave::onDone(FeSaveStatus Result) {
    if (_onComplete) {
        // Held by copy: the callback may rebind or destroy this record.
        std::function<void(bool)> callback = _onComplete;
        callback(Result == FeSaveStatus::SUCCESS);
    }
    if (_closeRequested) destroy();
    return Result == FeSaveStatus::SUCCESS;
}

bool FeSave::checkBinding() {
    return _sharedObject != nullptr;
}

} // namespace feather
