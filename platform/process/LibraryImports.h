#pragma once
#include <initializer_list>

namespace platform {

// Points what loaded shared libraries call by name in other libraries (their imports, through the slots
// the dynamic linker filled as it loaded them) at functions of the program's own, as the dynamic linker
// would have had the program defined them for those libraries alone: the way to see, and bound, what a
// library the game cannot rebuild does with the heap.
class LibraryImports {
public:
    struct Replacement {
        // The imported function's name, as the library's relocations give it ("malloc").
        const char* name;
        // What its calls go to from now on: a function of the same type.
        void* function;
    };

    // The imports of `replacements`' names in every loaded library whose file name begins with one of
    // `libraries` ("libvorbis.so"), all of them or none: the number of slots pointed anew (0 where no such
    // library is loaded), or -1, with none changed, where the system would not let a slot be written or
    // the machine's relocations are not known here. Call it before those libraries are used, while no
    // other thread calls into them.
    static int redirect(std::initializer_list<const char*> libraries,
                        std::initializer_list<Replacement> replacements);
};

} // namespace platform
