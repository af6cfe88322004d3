#pragma once
#include "shell/AssetLoad.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace game {

// A load of one kind: `Decoded` is what the worker makes from the file, `T` what the handler gets.
// Kinds whose making touches shared platform state (fonts) decode to bytes and are made in `finish`, on
// the main thread.
template <class T, class Decoded = T> class TypedAssetLoad : public AssetLoad {
public:
    using Decode = std::function<std::shared_ptr<Decoded>(const std::string& file)>;
    using Finish = std::function<std::shared_ptr<T>(std::shared_ptr<Decoded>)>;
    using Handler = std::function<void(std::shared_ptr<T>)>;

    // No file: the id names nothing loadable and the handler gets nothing.
    TypedAssetLoad(std::optional<std::string> file, Decode decode, Finish finish, Handler handler)
        : _file(std::move(file)), _decode(std::move(decode)), _finish(std::move(finish)),
          _handler(std::move(handler)) {}

    void decode() override {
        if (_file) _decoded = _decode(*_file);
    }

    void deliver() override {
        std::shared_ptr<T> result = _finish ? _finish(std::move(_decoded)) : nullptr;
        if (_handler) _handler(std::move(result));
    }

private:
    std::optional<std::string> _file;
    Decode _decode;
    Finish _finish;
    Handler _handler;
    std::shared_ptr<Decoded> _decoded;
};

} // namespace game
