/*
 * Builds frames for one graphic and finds them again by position or name. Sheet and atlas pieces
 * pass through pushFrame, which turns away duplicate names, caches the matrices and updates the
 * name index, while empty frames go straight into the list. The index holds just named frames, so
 * list and index must be changed together. A creator first makes the collection shared, then files
 * it on the graphic.
 */
#include "engine/graphics/frames/FeFramesCollection.h"

#include "engine/core/base/FeError.h"
#include "engine/graphics/FeGraphic.h"
#include "engine/graphics/frames/FeFrame.h"
#include "engine/math/FeRect.h"

namespace feather {

FeFramesCollection::FeFramesCollection(FeGraphic* parent, std::optional<FeFrameCollectionType> type,
                                       FePoint* border)
    : parent(parent), type(std::move(type)), border(border != nullptr ? border : FePoint::get(0, 0)) {
    // A weak point goes back to its pool when a borrower releases it, so the flag is cleared while
    // the collection holds this one.
    this->border->_weak = false;
}

FeFramesCollection::~FeFramesCollection() = default;

void FeFramesCollection::file() {
    // shared_from_this throws std::bad_weak_ptr unless a shared_ptr already owns the object, so
    // this cannot run from the constructor.
    if (parent != nullptr) parent->addFrameCollection(shared_from_this());
}

std::shared_ptr<FeFrame> FeFramesCollection::getByName(const std::string& name) {
    auto found = framesHash.find(name);
    return found == framesHash.end() ? nullptr : found->second;
}

std::shared_ptr<FeFrame> FeFramesCollection::getByIndex(int32_t index) {
    // The check comes before the cast, which would turn -1 into a huge index.
    if (index < 0 || index >= get_numFrames()) return nullptr;
    return frames[static_cast<size_t>(index)];
}

// Scans the list because the hash stores frames, not positions. The first match wins, and an empty
// name finds the first unnamed frame.
int32_t FeFramesCollection::getIndexByName(const std::string& name) {
    for (size_t i = 0; i < frames.size(); ++i)
        if (frames[i] != nullptr && frames[i]->name == name) return static_cast<int32_t>(i);
    return -1;
}

int32_t FeFramesCollection::getFrameIndex(const std::shared_ptr<FeFrame>& frame) {
    for (size_t i = 0; i < frames.size(); ++i)
        if (frames[i] == frame) return static_cast<int32_t>(i);
    return -1;
}

void FeFramesCollection::destroy() {
    for (size_t i = 0; i < frames.size(); ++i)
        if (frames[i] != nullptr) frames[i]->destroy();
    frames.clear();
    border = nullptr;
    framesHash.clear();
    parent = nullptr;
    type.reset();
    _destroyed = true;
}

std::shared_ptr<FeFrame> FeFramesCollection::addEmptyFrame(FeRect* size) {
    auto frame = std::make_shared<FeFrame>(parent);
    frame->type = FeFrame::EMPTY;
    // There are no pixels to point at, so the rectangle is zero and the wanted size lives in
    // sourceSize, where FeImageFrame::findEmptyFrame looks for it.
    frame->set_frame(FeRect::get(0, 0, 0, 0));
    if (size != nullptr) frame->sourceSize->set(size->width, size->height);
    frames.push_back(frame);
    return frame;
}

std::shared_ptr<FeFrame> FeFramesCollection::addSpriteSheetFrame(FeRect* region) {
    auto frame = std::make_shared<FeFrame>(parent);
    frame->set_frame(region);
    frame->sourceSize->set(region->width, region->height);
    frame->offset->set(0, 0);
    return pushFrame(frame);
}

std::shared_ptr<FeFrame> FeFramesCollection::addAtlasFrame(FeRect* frame, FePoint* sourceSize,
                                                           FePoint* offset, const std::string& name,
                                                           int32_t angle, bool flipX, bool flipY) {
    if (!name.empty()) {
        if (auto existing = getByName(name)) {
            // Nothing here keeps them: they would otherwise never see their pools again.
            if (sourceSize != nullptr) sourceSize->put();
            if (offset != nullptr) offset->put();
            if (frame != nullptr) frame->put();
            return existing;
        }
    }
    auto result = std::make_shared<FeFrame>(parent, angle, flipX, flipY);
    result->name = name;
    result->sourceSize->set(sourceSize->x, sourceSize->y);
    result->offset->set(offset->x, offset->y);
    result->set_frame(frame);
    // Their values are copied above first, as a pooled object may be handed out again once it is
    // put back.
    sourceSize->put();
    offset->put();
    return pushFrame(result);
}

// Callers must use the returned frame: if the name is already indexed, the argument is dropped and
// the stored frame comes back. The name has to be set before the call; unnamed frames are appended
// without a duplicate check.
std::shared_ptr<FeFrame> FeFramesCollection::pushFrame(const std::shared_ptr<FeFrame>& frame) {
    if (!frame->name.empty()) {
        if (auto existing = getByName(frame->name)) return existing;
    }
    frames.push_back(frame);
    frame->cacheFrameMatrix();
    if (!frame->name.empty()) framesHash[frame->name] = frame;
    return frame;
}

std::shared_ptr<FeFramesCollection> FeFramesCollection::addBorder(FePoint*) {
    throw Error("To be overriden in subclasses");
}

std::string FeFramesCollection::toString() {
    // Indexed by Kind, so the order must follow the enum.
    static const char* const names[] = {"IMAGE", "TILES", "ATLAS", "FONT", "USER", "FILTER"};
    std::string list = "[";
    // Appended piece by piece: g++ 12's optimiser warns of an impossible copy size on "a" + b chains.
    for (size_t i = 0; i < frames.size(); ++i) {
        if (i > 0) list += ",";
        list += frames[i] != nullptr ? frames[i]->toString() : std::string("null");
    }
    list += "]";
    std::string kind = type.has_value() ? names[type->kind] : "null";
    if (type.has_value() && type->kind == FeFrameCollectionType::USER) {
        kind += "(";
        kind += type->type;
        kind += ")";
    }
    std::string text = "(frames: ";
    text += list;
    text += " | type: ";
    text += kind;
    text += ")";
    return text;
}

} // namespace feather
