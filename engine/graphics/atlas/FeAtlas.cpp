/*
 * Packs pictures one by one into a single growing bitmap, using a binary tree of nodes as the map
 * of used and free space. A request goes from addNode to addResolvedNode, which fills the empty
 * root, searches the tree for a free node, or grows the root, and in each case ends in divideNode.
 * That method splits the chosen node, draws the picture and records it in the key map, the ordered
 * list and, once they exist, the atlas frames. The root has to be enlarged before drawing, because
 * the bitmap takes its size from the root. Batches are sorted first and then go through the same
 * addNode path.
 */
#include "engine/graphics/atlas/FeAtlas.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "engine/core/base/FeG.h"
#include "engine/graphics/BitmapFrontEnd.h"
#include "engine/graphics/FeAssets.h"
#include "engine/graphics/FeBitmapDataUtil.h"
#include "engine/graphics/FeGraphic.h"
#include "engine/graphics/atlas/FeNode.h"
#include "engine/graphics/frames/FeAtlasFrames.h"
#include "engine/graphics/frames/FeTileFrames.h"
#include "engine/math/FeMath.h"
#include "engine/math/FeOwned.h"
#include "engine/math/FeRect.h"
#include "platform/display/Matrix.h"
#include "platform/drawing/BitmapData.h"

namespace feather {

namespace {

int32_t trunc(double value) {
    return FeMath::toInt(value);
}

// Areas and sums of sizes are taken in 64 bits: a maximum near the integer limit must not wrap.
int64_t area(int64_t width, int64_t height) {
    return width * height;
}

// The node must have a rectangle. findNodeToInsert checks this before it measures a node, and
// tryInsert only measures nodes that search returned.
int64_t nodeArea(const std::shared_ptr<FeNode>& node) {
    return area(trunc(node->rect->width), trunc(node->rect->height));
}

// A missing child or a node without a rectangle counts as not fitting, so the tree walk can pass
// its children in unchecked.
bool fitsRect(const std::shared_ptr<FeNode>& node, int32_t width, int32_t height) {
    return node && node->rect && node->rect->width >= width && node->rect->height >= height;
}

} // namespace

FeAtlas::FeAtlas(std::string name_, bool powerOfTwo_, int32_t border_, bool rotate, const FePoint* minSize,
                 const FePoint* maxSize)
    : name(std::move(name_)) {
    // There is no root yet, so the setters called from here on only store their values:
    // get_width() gives 0 and set_width() returns before it would grow anything.
    set_powerOfTwo(powerOfTwo_);
    border = border_;
    if (minSize == nullptr) minSize = &defaultMinSize;
    if (maxSize == nullptr) maxSize = &defaultMaxSize;
    set_minWidth(trunc(minSize->x));
    set_minHeight(trunc(minSize->y));
    // A maximum that is not above the minimum becomes the minimum, so a minimum of 256 with a
    // maximum of 128 gives an atlas fixed at 256 in that direction. The minimums have to be set
    // before this, as both the fallback and the setter's own check read them.
    set_maxWidth(maxSize->x > minSize->x ? trunc(maxSize->x) : minWidth);
    set_maxHeight(maxSize->y > minSize->y ? trunc(maxSize->y) : minHeight);
    allowRotation = rotate;
    // This comes last because it reads the minimum sizes and the power-of-two flag.
    initRoot();
}

FeAtlas::~FeAtlas() {
    // Nodes that callers still hold must not keep pointing at this atlas.
    deleteSubtree(root);
}

std::shared_ptr<FeNode> FeAtlas::makeNode(double x, double y, double width, double height, bool filled,
                                          const std::string& key, bool rotated) {
    return std::make_shared<FeNode>(FeRect::get(x, y, width, height), this, filled, key, rotated);
}

// Starts an empty tree: a root without children means that nothing is packed. With powers of two,
// a minimum of 100 gives a root of 128.
void FeAtlas::initRoot() {
    int32_t w = powerOfTwo ? getNextPowerOfTwo(minWidth) : minWidth;
    int32_t h = powerOfTwo ? getNextPowerOfTwo(minHeight) : minHeight;
    root = makeNode(0, 0, w, h);
}

// The key is settled and looked up before the bitmap is resolved, so asking again for a packed key
// costs only the lookup. It also means that a different picture under a key already in use is not
// packed; the earlier node comes back.
std::shared_ptr<FeNode> FeAtlas::addNode(const FeGraphicSource& graphic, const std::string& key) {
    std::string resolved = FeAssets::resolveKey(graphic, key);
    if (resolved.empty()) return nullptr;
    if (auto found = getNode(resolved)) return found;
    auto data = FeAssets::resolveBitmapData(graphic);
    if (!data) return nullptr;
    return addResolvedNode(resolved, data);
}

std::shared_ptr<FeAtlasFrames> FeAtlas::getAtlasFrames() {
    if (!FeG::bitmap || !root) return nullptr;
    // An atlas with nothing packed yet still gets a (transparent) bitmap, so its graphic and collection
    // exist and later pictures land in them.
    if (!_bitmapData) expandBitmapData();
    std::shared_ptr<FeGraphic> graphic = FeG::bitmap->add(_bitmapData, false, name);
    if (!graphic) return nullptr;
    std::shared_ptr<FeAtlasFrames> collection = graphic->get_atlasFrames();
    if (!collection) collection = FeAtlasFrames::make(graphic.get());
    // All packed nodes are offered on each call. addNodeToAtlasFrames skips a key the collection
    // already holds, so repeated calls add no second frame.
    for (size_t i = 0; i < _nodeList.size(); ++i)
        addNodeToAtlasFrames(_nodeList[i]);
    return collection;
}

// Called for each picture as it is packed, but does nothing until getAtlasFrames has put the
// graphic and its collection in place. Free and inner nodes are not marked filled and get no
// frame.
void FeAtlas::addNodeToAtlasFrames(const std::shared_ptr<FeNode>& node) {
    if (!FeG::bitmap || !node || !node->filled || !node->rect) return;
    std::shared_ptr<FeGraphic> graphic = FeG::bitmap->get(name);
    if (!graphic) return;
    std::shared_ptr<FeAtlasFrames> collection = graphic->get_atlasFrames();
    if (!collection || collection->getByName(node->key)) return;
    // A node is larger than its picture by one border on the right and one at the bottom, and the
    // frame leaves that out. A 32x16 picture with border 1 has a 33x17 node and a 32x16 frame.
    // Turned, the node is 17x33, the frame area 16x32, the source size is swapped back to 32x16
    // and the angle is -90.
    int32_t w = node->get_width() - border;
    int32_t h = node->get_height() - border;
    collection->addAtlasFrame(FeRect::get(node->get_x(), node->get_y(), w, h),
                              node->rotated ? FePoint::get(h, w) : FePoint::get(w, h), FePoint::get(0, 0),
                              node->key, node->rotated ? -90 : 0);
}

std::shared_ptr<FeTileFrames> FeAtlas::addNodeWithSpacesAndBorders(const FeGraphicSource& graphic,
                                                                   const std::string& key, FePoint* tileSize,
                                                                   FePoint* tileSpacing, FePoint* tileBorder,
                                                                   FeRect* region) {
    if (!FeG::bitmap || !tileSize) return nullptr;
    std::string resolved = FeAssets::resolveKey(graphic, key);
    if (resolved.empty()) return nullptr;
    // Read-only copies: the cache's key maker and the tile cutter would otherwise consume or change the
    // caller's objects.
    FeOwned<FePoint> size(FePoint::get(tileSize->x, tileSize->y));
    FeOwned<FePoint> spacing(tileSpacing ? FePoint::get(tileSpacing->x, tileSpacing->y) : nullptr);
    FeOwned<FePoint> tileEdge(tileBorder ? FePoint::get(tileBorder->x, tileBorder->y) : nullptr);
    FeOwned<FeRect> area(region ? FeRect::get(region->x, region->y, region->width, region->height) : nullptr);
    // From here on the key also depends on the tile layout, and the lookup, the packing and later
    // calls must all use this same key to find the node again.
    resolved = FeG::bitmap->getKeyWithSpacesAndBorders(resolved, size, spacing, tileEdge, area);
    // The packed tiles carry the border on both sides; the tile frames cut it off again. Both the first
    // and any later call cut with this grown size, so they find the same tiles.
    FeOwned<FePoint> grown(FePoint::get(size->x, size->y));
    // For example, 16x16 tiles with a border of 1 are cut as 18x18.
    if (tileEdge) grown->set(size->x + 2 * tileEdge->x, size->y + 2 * tileEdge->y);
    std::shared_ptr<FeNode> node = getNode(resolved);
    // The padded copy of the sheet is built only when this layout has not been packed before.
    if (!node) {
        auto data = FeAssets::resolveBitmapData(graphic);
        if (!data) return nullptr;
        auto padded = FeBitmapDataUtil::addSpacesAndBorders(data, size, spacing, tileEdge, area);
        node = addNode(padded, resolved);
        if (!node) return nullptr;
    }
    return node->getTileFrames(grown, spacing, tileEdge);
}

// The root's children tell which case applies. No left child means an empty atlas. A left child
// without a right one means expand can add a strip directly. With both present, free space inside
// the tree is tried first, and only when none fits is the root wrapped and grown. Null means the
// picture was not packed.
std::shared_ptr<FeNode> FeAtlas::addResolvedNode(const std::string& key,
                                                 const std::shared_ptr<platform::BitmapData>& data) {
    if (!root) return nullptr;
    if (!root->left) return insertFirstNodeInRoot(data, key);
    if (!root->right) return expand(data, key);
    auto node = tryInsert(data, key);
    if (!node) {
        wrapRoot();
        node = expand(data, key);
    }
    return node;
}

bool FeAtlas::hasNodeWithName(const std::string& key) const {
    return _nodes.count(key) != 0;
}

std::shared_ptr<FeNode> FeAtlas::getNode(const std::string& key) const {
    auto it = _nodes.find(key);
    return it == _nodes.end() ? nullptr : it->second;
}

// Gives the smallest power of two not below the number: 100 gives 128, 128 stays 128, and 0 or
// less gives 1.
int32_t FeAtlas::getNextPowerOfTwo(double number) const {
    int64_t n = trunc(number);
    // A power of two has a single bit set, and n & (n - 1) clears the lowest set bit, so the
    // result is 0 exactly for powers of two.
    if (n > 0 && (n & (n - 1)) == 0) return static_cast<int32_t>(n);
    // Held in 64 bits so that doubling past the largest 32-bit value does not overflow before the
    // clamp below.
    int64_t result = 1;
    while (result < n)
        result <<= 1;
    // Above 2^30 no power of two is an Int; the largest Int stands in and fails every size limit.
    return static_cast<int32_t>(std::min<int64_t>(result, FeMath::MAX_VALUE_INT));
}

// With nothing packed, the root can simply be resized instead of being wrapped in a larger one. It
// becomes as large as the picture plus border, but not smaller than the minimum. A 200x50 picture
// with border 1 and a minimum of 128 gives a 201x128 root, split into a 201x51 strip and a free
// 201x77 one below it.
std::shared_ptr<FeNode> FeAtlas::insertFirstNodeInRoot(const std::shared_ptr<platform::BitmapData>& data,
                                                       const std::string& key) {
    if (!root || root->left) return nullptr;
    int32_t iw = data->width + border;
    int32_t ih = data->height + border;
    int32_t w = powerOfTwo ? getNextPowerOfTwo(iw) : iw;
    int32_t h = powerOfTwo ? getNextPowerOfTwo(ih) : ih;
    int32_t rootWidth = std::max(w, minWidth);
    int32_t rootHeight = std::max(h, minHeight);
    // Rounded again because the minimum may have won and need not be a power of two: a 32 wide
    // picture with a minimum of 100 needs 128.
    if (powerOfTwo) {
        rootWidth = getNextPowerOfTwo(rootWidth);
        rootHeight = getNextPowerOfTwo(rootHeight);
    }
    // Checked before the root is touched, so a refused picture leaves the atlas as it was. A limit
    // of 0 or less is not applied here.
    if ((maxWidth > 0 && rootWidth > maxWidth) || (maxHeight > 0 && rootHeight > maxHeight)) return nullptr;
    root->set_width(rootWidth);
    root->set_height(rootHeight);
    return divideNode(root, iw, ih, needToDivideHorizontally(root, iw, ih), data, key, false);
}

// Finds the smallest free node that can hold the given size, walking the tree depth first with its
// own stack. Nothing in the tree changes, so tryInsert can call it once for each orientation.
std::shared_ptr<FeNode> FeAtlas::findNodeToInsert(int32_t insertWidth, int32_t insertHeight) {
    std::shared_ptr<FeNode> best;
    // One more than the largest allowed area, so that a free node as large as the whole atlas is
    // still accepted.
    int64_t bestArea = area(maxWidth, maxHeight) + 1;
    std::vector<std::shared_ptr<FeNode>> stack;
    std::shared_ptr<FeNode> current = root;
    while (current && current->rect) {
        if (current->get_isEmpty() && current->rect->width >= insertWidth &&
            current->rect->height >= insertHeight) {
            int64_t currentArea = nodeArea(current);
            // The strict comparison keeps the first node found among those of equal area.
            if (currentArea < bestArea) {
                best = current;
                bestArea = currentArea;
            }
        }
        // Children lie inside their parent, so a child too small for the picture rules out
        // everything below it and that branch is skipped.
        bool rightFits = fitsRect(current->right, insertWidth, insertHeight);
        bool leftFits = fitsRect(current->left, insertWidth, insertHeight);
        if (rightFits && leftFits) {
            // Both sides may hold a better node, so the right one is kept for later while the left
            // one is searched.
            stack.push_back(current->right);
            current = current->left;
        } else if (leftFits) {
            current = current->left;
        } else if (rightFits) {
            current = current->right;
        } else if (!stack.empty()) {
            current = std::move(stack.back());
            stack.pop_back();
        } else {
            break;
        }
    }
    return best;
}

// Compares the space left over beside the insert with the space left below it, so that the larger
// remainder goes to the strip running the node's full length. A 30x60 insert in a 100x100 node
// leaves 70 and 40, so the answer is true and the free parts are 70x100 and 30x40. Equal
// remainders give false.
bool FeAtlas::needToDivideHorizontally(const std::shared_ptr<FeNode>& node, int32_t insertWidth,
                                       int32_t insertHeight) const {
    if (!node || !node->rect) return false;
    return int64_t{trunc(node->rect->width)} - insertWidth >
           int64_t{trunc(node->rect->height)} - insertHeight;
}

std::shared_ptr<FeNode> FeAtlas::tryInsert(const std::shared_ptr<platform::BitmapData>& data,
                                           const std::string& key) {
    int32_t iw = data->width + border;
    int32_t ih = data->height + border;
    bool rotated = false;
    auto node = findNodeToInsert(iw, ih);
    if (allowRotation) {
        auto turnedNode = findNodeToInsert(ih, iw);
        // The turned position wins only if its free node is strictly smaller, or if the upright
        // picture fits nowhere.
        if (turnedNode && (!node || nodeArea(node) > nodeArea(turnedNode))) {
            node = turnedNode;
            rotated = true;
            // The node has to be split by the space the picture takes up once turned, so the sizes
            // are swapped for the calls below.
            std::swap(iw, ih);
        }
    }
    if (!node) return nullptr;
    return divideNode(node, iw, ih, needToDivideHorizontally(node, iw, ih), data, key, rotated);
}

// Splits a node in two steps: first into a strip holding the insert and a free remainder, then the
// strip into the insert itself and the free rest. Putting 33x17 into a 128x128 node horizontally
// gives strips of 33x128 and 95x128, and the first becomes 33x17 with 33x111 free below it. A
// remainder of zero size stays a null child. The node's old children are replaced, so it must be a
// free node or a new root. Without data and key only the tree changes, which is how expandRoot
// uses it.
std::shared_ptr<FeNode> FeAtlas::divideNode(const std::shared_ptr<FeNode>& node, int32_t w, int32_t h,
                                            bool divideHorizontally,
                                            const std::shared_ptr<platform::BitmapData>& data,
                                            const std::optional<std::string>& key, bool rotated) {
    if (!node || !node->rect) return nullptr;
    int32_t x = node->get_x();
    int32_t y = node->get_y();
    int32_t W = node->get_width();
    int32_t H = node->get_height();

    std::shared_ptr<FeNode> firstChild;
    std::shared_ptr<FeNode> secondChild;
    std::shared_ptr<FeNode> firstGrandChild =
        makeNode(x, y, w, h, key.has_value(), key.value_or(""), rotated);
    std::shared_ptr<FeNode> secondGrandChild;
    if (divideHorizontally) {
        firstChild = makeNode(x, y, w, H);
        if (W - w > 0) secondChild = makeNode(x + w, y, W - w, H);
        if (H - h > 0) secondGrandChild = makeNode(x, y + h, w, H - h);
    } else {
        firstChild = makeNode(x, y, W, h);
        if (H - h > 0) secondChild = makeNode(x, y + h, W, H - h);
        if (W - w > 0) secondGrandChild = makeNode(x + w, y, W - w, h);
    }
    firstChild->left = firstGrandChild;
    firstChild->right = secondGrandChild;
    node->left = firstChild;
    node->right = secondChild;

    if (data && key) {
        // The root may have grown since the last drawing, so the bitmap is brought to its size
        // before anything is drawn.
        expandBitmapData();
        int32_t gx = firstGrandChild->get_x();
        int32_t gy = firstGrandChild->get_y();
        if (rotated) {
            platform::Matrix matrix;
            matrix.rotate(std::numbers::pi * 0.5);
            // A quarter turn maps (x, y) to (-y, x), which puts the picture to the left of the
            // origin. Adding its height moves it back: a picture 16 high covers x from -16 to 0
            // after the turn and from gx to gx + 16 after the shift.
            matrix.translate(data->height + gx, gy);
            _bitmapData->draw(data, matrix);
        } else {
            _bitmapData->copyPixels(data, platform::Rectangle(0, 0, data->width, data->height),
                                    platform::Point(gx, gy));
        }
        addNodeToAtlasFrames(firstGrandChild);
        _nodes[*key] = firstGrandChild;
        _nodeList.push_back(firstGrandChild);
    }
    return firstGrandChild;
}

// Grows the atlas to the right or downwards, whichever gives the smaller total area, and puts the
// picture in the new strip. The root must have no right child, which is why wrapRoot comes before
// it when the tree is full. For a 128x128 root and a 33x17 node kept upright, right gives 161x128
// (20608) and down gives 128x145 (18560), so it grows down. Equal areas go right.
std::shared_ptr<FeNode> FeAtlas::expand(const std::shared_ptr<platform::BitmapData>& data,
                                        const std::string& key) {
    if (!root || root->right) return nullptr;
    int32_t iw = data->width + border;
    int32_t ih = data->height + border;
    int32_t W = root->get_width();
    int32_t H = root->get_height();

    int32_t rightWidth = W + iw, rightHeight = std::max(H, ih);
    int32_t bottomWidth = std::max(W, iw), bottomHeight = H + ih;
    int32_t turnedRightWidth = W + ih, turnedRightHeight = std::max(H, iw);
    int32_t turnedBottomWidth = std::max(W, ih), turnedBottomHeight = H + iw;
    if (!allowRotation) {
        turnedRightWidth = rightWidth;
        turnedRightHeight = rightHeight;
        turnedBottomWidth = bottomWidth;
        turnedBottomHeight = bottomHeight;
    }
    // Rounded before the limits are tested, because these are the sizes the root will finally
    // have.
    if (powerOfTwo) {
        for (int32_t* size : {&rightWidth, &rightHeight, &bottomWidth, &bottomHeight, &turnedRightWidth,
                              &turnedRightHeight, &turnedBottomWidth, &turnedBottomHeight})
            *size = getNextPowerOfTwo(*size);
    }
    auto fits = [this](int32_t width, int32_t height) {
        return !((maxWidth > 0 && width > maxWidth) || (maxHeight > 0 && height > maxHeight));
    };
    bool canRight = fits(rightWidth, rightHeight);
    bool canBottom = fits(bottomWidth, bottomHeight);
    bool canTurnedRight = allowRotation && fits(turnedRightWidth, turnedRightHeight);
    bool canTurnedBottom = allowRotation && fits(turnedBottomWidth, turnedBottomHeight);
    // Returns before the tree is changed in this method.
    if (!canRight && !canBottom && !canTurnedRight && !canTurnedBottom) return nullptr;

    int64_t rightArea = area(rightWidth, rightHeight);
    int64_t bottomArea = area(bottomWidth, bottomHeight);
    int64_t turnedRightArea = area(turnedRightWidth, turnedRightHeight);
    int64_t turnedBottomArea = area(turnedBottomWidth, turnedBottomHeight);

    bool turnedRight = false;
    // If the upright picture fits, turning must make the area strictly smaller to be chosen. If it
    // does not fit, any turned size within the limits is taken.
    if (canRight) canTurnedRight = canTurnedRight && rightArea > turnedRightArea;
    if (canTurnedRight) {
        rightWidth = turnedRightWidth;
        rightHeight = turnedRightHeight;
        rightArea = turnedRightArea;
        canRight = true;
        turnedRight = true;
    }
    bool turnedBottom = false;
    if (canBottom) canTurnedBottom = canTurnedBottom && bottomArea > turnedBottomArea;
    if (canTurnedBottom) {
        bottomWidth = turnedBottomWidth;
        bottomHeight = turnedBottomHeight;
        bottomArea = turnedBottomArea;
        canBottom = true;
        turnedBottom = true;
    }
    // A direction that is not possible gets an area one larger than the other, so the single
    // comparison below cannot pick it.
    if (canRight && !canBottom) bottomArea = rightArea + 1;
    if (canBottom && !canRight) rightArea = bottomArea + 1;

    std::shared_ptr<FeNode> node;
    if (bottomArea < rightArea) {
        int32_t w = turnedBottom ? ih : iw;
        int32_t h = turnedBottom ? iw : ih;
        // The root first grows by exactly the strip the picture needs, which makes root->right
        // that strip and places the picture directly below the old content.
        expandRoot(std::max(W, w), H + h, false);
        node = divideNode(root->right, w, h, true, data, key, turnedBottom);
        expandRoot(bottomWidth, bottomHeight, false, true);
    } else {
        int32_t w = turnedRight ? ih : iw;
        int32_t h = turnedRight ? iw : ih;
        expandRoot(W + w, std::max(H, h), true);
        node = divideNode(root->right, w, h, true, data, key, turnedRight);
        // The second step brings the root up to its rounded size and does nothing if it has that
        // already. With powers of two, a 128x128 root taking a 33 wide node becomes 161x128, gets
        // the picture at (128, 0), and then grows to 256x128 with the last 95 columns free.
        expandRoot(rightWidth, rightHeight, false, true);
    }
    return node;
}

// Puts a larger root around the present one. The old root keeps its place at (0, 0), so the
// positions of packed pictures stay valid. Callers pass sizes that are not below the present ones
// in either direction.
void FeAtlas::expandRoot(int32_t newWidth, int32_t newHeight, bool divideHorizontally,
                         bool decideHowToDivide) {
    if (!root) return;
    if (newWidth <= root->get_width() && newHeight <= root->get_height()) return;
    std::shared_ptr<FeNode> old = root;
    root = makeNode(0, 0, newWidth, newHeight);
    // At least one side has grown here, so this choice always leaves a free right child for later
    // inserts.
    if (decideHowToDivide)
        divideHorizontally = needToDivideHorizontally(root, old->get_width(), old->get_height());
    divideNode(root, old->get_width(), old->get_height(), divideHorizontally);
    // divideNode made an empty placeholder of the old root's size at this spot; the real old tree
    // takes its place.
    root->left->left = old;
}

// The new root has the same size but no right child, the form that expand accepts.
void FeAtlas::wrapRoot() {
    if (!root) return;
    std::shared_ptr<FeNode> old = root;
    root = makeNode(0, 0, old->get_width(), old->get_height());
    root->left = old;
}

void FeAtlas::expandBitmapData() {
    if (!root) return;
    int32_t w = std::max(0, root->get_width());
    int32_t h = std::max(0, root->get_height());
    if (_bitmapData && _bitmapData->width == w && _bitmapData->height == h) return;
    auto bitmap = std::make_shared<platform::BitmapData>(w, h, true, 0x00000000);
    if (_bitmapData) {
        // Growth only adds space on the right and at the bottom, so the old pixels go back to the
        // same coordinates.
        bitmap->copyPixels(_bitmapData, platform::Rectangle(0, 0, _bitmapData->width, _bitmapData->height),
                           platform::Point(0, 0));
        _bitmapData->dispose();
    }
    // Goes through the setter so that a graphic cached under the atlas name gets the new bitmap in
    // place of the one just disposed.
    set_bitmapData(bitmap);
}

std::shared_ptr<platform::BitmapData>
FeAtlas::set_bitmapData(const std::shared_ptr<platform::BitmapData>& value) {
    if (value && FeG::bitmap) {
        if (auto graphic = FeG::bitmap->get(name)) graphic->set_bitmap(value);
    }
    _bitmapData = value;
    return value;
}

void FeAtlas::deleteSubtree(const std::shared_ptr<FeNode>& node) {
    // Walked with a stack: a tree wrapped once per picture is as deep as the atlas is full.
    std::vector<std::shared_ptr<FeNode>> stack;
    if (node) stack.push_back(node);
    while (!stack.empty()) {
        std::shared_ptr<FeNode> current = std::move(stack.back());
        stack.pop_back();
        // The children are read before destroy() is called, so the walk does not depend on what
        // that call leaves in the node.
        if (current->left) stack.push_back(current->left);
        if (current->right) stack.push_back(current->right);
        current->destroy();
    }
}

// Starts a new batch; pictures still waiting in an earlier one are dropped.
FeAtlas* FeAtlas::createQueue() {
    _tempStorage.emplace();
    return this;
}

FeAtlas* FeAtlas::addToQueue(const std::shared_ptr<platform::BitmapData>& data, const std::string& key) {
    if (!_tempStorage) _tempStorage.emplace();
    _tempStorage->push_back(QueueRecord{data, key});
    return this;
}

FeAtlas* FeAtlas::generateFromQueue() {
    if (_tempStorage) {
        // Taken out first: packing ends by dropping the queue.
        std::vector<QueueRecord> queue = std::move(*_tempStorage);
        addFromAtlasObjects(queue);
    }
    return this;
}

FeAtlas* FeAtlas::addNodes(const std::vector<std::shared_ptr<platform::BitmapData>>& bitmaps,
                           const std::vector<std::string>& keys) {
    if (bitmaps.size() != keys.size()) return nullptr;
    std::vector<QueueRecord> records;
    records.reserve(bitmaps.size());
    for (size_t i = 0; i < bitmaps.size(); ++i)
        records.push_back(QueueRecord{bitmaps[i], keys[i]});
    addFromAtlasObjects(records);
    return this;
}

void FeAtlas::addFromAtlasObjects(std::vector<QueueRecord>& objects) {
    // Stable, so pictures the sorter finds equal keep the order they were given in.
    std::stable_sort(objects.begin(), objects.end(),
                     [this](const QueueRecord& a, const QueueRecord& b) { return bitmapSorter(a, b) < 0; });
    for (const QueueRecord& record : objects)
        addNode(record.bmd, record.keyStr);
    _tempStorage.reset();
}

// A negative result puts a first. Without rotation the wider picture leads and height breaks ties,
// so 64x16 comes before 32x64. With rotation the area decides and the same two change places, 2048
// against 1024. A missing bitmap counts as size 0.
int32_t FeAtlas::bitmapSorter(const QueueRecord& a, const QueueRecord& b) const {
    auto width = [](const QueueRecord& r) -> int64_t { return r.bmd ? r.bmd->width : 0; };
    auto height = [](const QueueRecord& r) -> int64_t { return r.bmd ? r.bmd->height : 0; };
    int64_t difference;
    if (allowRotation)
        difference = width(b) * height(b) - width(a) * height(a);
    else if (width(a) == width(b))
        difference = height(b) - height(a);
    else
        difference = width(b) - width(a);
    // Only the sign is returned, because a difference of two areas may not fit in 32 bits.
    return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
}

std::string FeAtlas::getLibGdxData() const {
    std::string data = "\n" + name + "\n";
    data += "format: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
    for (const auto& node : _nodeList) {
        // A turned node is stored with its sides swapped, so they are swapped back to give the
        // size of the upright picture. A 17x33 turned node is written as 33, 17.
        int32_t w = node->rotated ? node->get_height() : node->get_width();
        int32_t h = node->rotated ? node->get_width() : node->get_height();
        data += node->key + "\n";
        data += std::string("  rotate: ") + (node->rotated ? "true" : "false") + "\n";
        data += "  xy: " + std::to_string(node->get_x()) + ", " + std::to_string(node->get_y()) + "\n";
        data += "size: " + std::to_string(w) + ", " + std::to_string(h) + "\n";
        data += "orig: " + std::to_string(w) + ", " + std::to_string(h) + "\n";
        data += "  offset: 0, 0\n";
        data += "  index: -1\n";
    }
    return data;
}

// Leaves the atlas ready for use with a new root of the minimum size. Nodes handed out earlier are
// destroyed, and the cache entry under the atlas name is removed.
void FeAtlas::clear() {
    deleteSubtree(root);
    initRoot();
    if (FeG::bitmap) FeG::bitmap->removeByKey(name);
    _bitmapData = nullptr;
    _nodes.clear();
    _nodeList.clear();
}

void FeAtlas::destroy() {
    if (FeG::bitmap) FeG::bitmap->removeIfNoUse(FeG::bitmap->get(name));
    _tempStorage.reset();
    deleteSubtree(root);
    // Without a root the sizes read as 0 and addResolvedNode returns null, so nothing more can be
    // packed after this.
    root = nullptr;
    if (_bitmapData) _bitmapData->dispose();
    _bitmapData = nullptr;
    _nodes.clear();
    _nodeList.clear();
}

int32_t FeAtlas::get_width() const {
    return root ? root->get_width() : 0;
}

int32_t FeAtlas::get_height() const {
    return root ? root->get_height() : 0;
}

// Can only make the atlas wider. The request is rounded up first if powers of two are on, so 200
// becomes 256, and is then compared with the maximum. The return value is the request after any
// rounding, even if the atlas did not change; get_width() tells the real width.
int32_t FeAtlas::set_width(int32_t value) {
    if (value <= get_width()) return value;
    if (powerOfTwo) value = getNextPowerOfTwo(value);
    if (value > maxWidth) return value;
    if (!root || root->get_width() >= value) return value;
    expandRoot(value, root->get_height(),
               needToDivideHorizontally(root, root->get_width(), root->get_height()));
    return value;
}

int32_t FeAtlas::set_height(int32_t value) {
    if (value <= get_height()) return value;
    if (powerOfTwo) value = getNextPowerOfTwo(value);
    if (value > maxHeight) return value;
    if (!root || root->get_height() >= value) return value;
    expandRoot(root->get_width(), value,
               needToDivideHorizontally(root, root->get_width(), root->get_height()));
    return value;
}

// A minimum above the maximum is refused and the present one returned. Otherwise an atlas that is
// narrower than the new minimum is asked to grow at once.
int32_t FeAtlas::set_minWidth(int32_t value) {
    if (value > maxWidth) return minWidth;
    minWidth = value;
    if (get_width() < value) set_width(value);
    return minWidth;
}

int32_t FeAtlas::set_minHeight(int32_t value) {
    if (value > maxHeight) return minHeight;
    minHeight = value;
    if (get_height() < value) set_height(value);
    return minHeight;
}

// A maximum below the minimum or the present width is refused, so the limit cannot fall under what
// the atlas already covers.
int32_t FeAtlas::set_maxWidth(int32_t value) {
    if (value < minWidth || (root && value < get_width())) return maxWidth;
    maxWidth = value;
    return value;
}

int32_t FeAtlas::set_maxHeight(int32_t value) {
    if (value < minHeight || (root && value < get_height())) return maxHeight;
    maxHeight = value;
    return value;
}

// Switching the rule on rounds the present root up, for example from 201x128 to 256x128. If that
// would pass a maximum, the rule stays off and false is returned. Switching it off changes only
// the flag and leaves the size alone.
bool FeAtlas::set_powerOfTwo(bool value) {
    if (value && value != powerOfTwo && root) {
        int32_t oldWidth = root->get_width();
        int32_t oldHeight = root->get_height();
        int32_t nw = getNextPowerOfTwo(oldWidth);
        int32_t nh = getNextPowerOfTwo(oldHeight);
        if (nw != oldWidth || nh != oldHeight) {
            if ((maxWidth > 0 && nw > maxWidth) || (maxHeight > 0 && nh > maxHeight)) return false;
            std::shared_ptr<FeNode> old = root;
            root = makeNode(0, 0, nw, nh);
            // Packed content is hung below the new root as in expandRoot. An empty root is just
            // replaced, so the first picture still goes through insertFirstNodeInRoot.
            if (old->left) {
                divideNode(root, oldWidth, oldHeight, needToDivideHorizontally(root, oldWidth, oldHeight));
                root->left->left = old;
            }
        }
    }
    powerOfTwo = value;
    return value;
}

} // namespace feather
