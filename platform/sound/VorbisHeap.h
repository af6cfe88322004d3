#pragma once
#include <cstddef>
#include <mutex>
#include <type_traits>

namespace platform {

// The heap of one Ogg Vorbis decoder: every block that libvorbis, libvorbisfile and libogg take while they
// work for it, counted and bounded as each is taken. What a stream's headers make them take cannot be
// known from the headers without redoing all their work (a few kilobytes of setup header may make them
// readying a decoder take gigabytes, in blocks whose refusal they never check), and they use a block the
// system refused as if they had it: here a block past the decoder's bound, or one the system refuses, ends
// the call into them at once, before they can use it, and takes back every block they hold for the
// decoder, so the stream is refused with nothing held and nothing used that was not there.
//
// Those libraries' calls to the C library's heap come here as the program starts, in every library of
// the process that links them (LibraryImports). A block taken outside any decoder's call (an encoder's, a
// watch of pages) is the C library's, as it would have been.
class VorbisHeap {
public:
    // Far more than what an encoder's stream holds as it decodes (libvorbisenc's: under 1 MB up to six
    // channels, 8.8 MB at 255), and room for the largest codebook a decoder readies (VorbisSetupWatch:
    // 2^20 entries, 14 MB without values, 23 MB with a value each on a lattice); few enough that the
    // title's music and a match's sounds, each at this bound, leave the game the memory it plays in at
    // 600 MB of address space (bench/memory_limit.sh).
    static constexpr std::size_t MOST_BYTES = std::size_t{24} << 20;

    enum class Refusal {
        NONE,
        // The decoder's blocks would have passed its bound.
        PAST_BOUND,
        // The system gave no block.
        NO_MEMORY,
    };

    explicit VorbisHeap(std::size_t bound = MOST_BYTES);
    // Every block still held for the decoder goes back to the system.
    ~VorbisHeap();
    VorbisHeap(const VorbisHeap&) = delete;
    VorbisHeap& operator=(const VorbisHeap&) = delete;

    // Whether the libraries' blocks come here; false where their imports could not be pointed here (no
    // such relocations known for the machine), where decoders' blocks are neither counted nor bounded.
    static bool watching();

    // Runs `call`, which calls into those libraries for this decoder, with their blocks counted here. When
    // one is refused, the call ends there and every block held for the decoder is freed: what those
    // libraries kept for it is gone, and nothing of theirs for it may be used again, not even to clear it;
    // false, then and at every later call. Nothing that needs destroying may be made inside `call` outside
    // of the callbacks those libraries make (which run Outside), since a refusal leaves it at once.
    template <class Call> bool run(Call&& call) {
        return runCall([](void* that) { (*static_cast<std::remove_reference_t<Call>*>(that))(); },
                       static_cast<void*>(&call));
    }

    // While one lives, on its thread, the libraries' blocks are not this decoder's: for the callbacks they
    // make into the program (its reads, which may use libogg themselves), whose blocks and refusals are
    // their own.
    class Outside {
    public:
        Outside();
        ~Outside();
        Outside(const Outside&) = delete;
        Outside& operator=(const Outside&) = delete;

    private:
        VorbisHeap* _was;
    };

    Refusal refusal() const;
    // The bytes of its blocks held now, the most held at once, and all that were asked for, freed or not;
    // each block with the few bytes that keep it here, and the C library's sort counted as the block it
    // may take for the sorting.
    std::size_t held() const;
    std::size_t mostHeld() const;
    std::size_t taken() const;
    std::size_t bound() const { return _bound; }

private:
    struct Block;
    friend struct VorbisHeapBlocks;

    bool runCall(void (*call)(void*), void* that);
    void releaseAll();

    const std::size_t _bound;
    mutable std::mutex _mutex;
    Block* _first = nullptr;
    std::size_t _held = 0;
    std::size_t _mostHeld = 0;
    std::size_t _taken = 0;
    Refusal _refusal = Refusal::NONE;
};

} // namespace platform
