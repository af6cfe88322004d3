#pragma once
#include <memory>
#include <vector>

namespace feather {

class FeSound;

// A set of sounds that share one more volume factor. The group does not keep its sounds alive: a sound
// holds its group, and a member that has been freed is simply skipped and dropped from the list.
class FeSoundGroup : public std::enable_shared_from_this<FeSoundGroup> {
public:
    explicit FeSoundGroup(double Volume = 1.0);
    virtual ~FeSoundGroup() = default;
    FeSoundGroup(const FeSoundGroup&) = delete;
    FeSoundGroup& operator=(const FeSoundGroup&) = delete;

    // Members in the order they joined, each at most once.
    std::vector<std::weak_ptr<FeSound>> sounds;
    // Not clamped: the group keeps whatever it is given, and a sound treats a value that is not a
    // finite number as 1.
    double volume = 1.0;

    // Moves the sound into this group (out of its former one); false when it is a member already.
    virtual bool add(const std::shared_ptr<FeSound>& Sound);
    // False when the sound is not a member.
    virtual bool remove(const std::shared_ptr<FeSound>& Sound);
    // Every member hears the new factor at once.
    virtual double set_volume(double Volume);

    bool contains(const FeSound* Sound) const;
};

} // namespace feather
