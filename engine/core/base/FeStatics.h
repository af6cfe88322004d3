#pragma once
namespace feather {

// The one list of what puts the process's statics back to their start values. A static that a run
// changes registers its reset at namespace scope in the file that holds its storage:
//
//     std::shared_ptr<FeTimerManager> FeTimer::globalManager;
//     const FeStatics::Entry timerManagerReset{FeStatics::Stage::Shared, [] { FeTimer::globalManager.reset();
//     }};
//
// FeG::teardown runs the list at the end of the program, and tests run it between cases, so nobody keeps
// a second list that a new static could be left out of. Any layer may register (the game included): this
// class stands at the bottom and names nothing above it.
//
// The storage is defined out of line in that file, not `inline` in a header: a program that uses the
// static then links the file, and the entry with it, while a file that nothing references is left out
// with its entry and its static alike, so nothing it could change is left unreset.
class FeStatics {
public:
    // Entries run stage by stage, in this order; within a stage the order is the order of static
    // initialisation, which is not fixed, so entries of one stage never depend on one another.
    enum class Stage {
        // The game object and the services that FeG holds: destroyed and released while everything they
        // refer to still exists.
        Game,
        // Objects that class statics share between instances (managers, default cameras, a next state).
        Shared,
        // Plain values and sources, back to what they were when the program started.
        Values,
    };

    using Reset = void (*)();

    // Registers while statics are initialised, in whatever order the files come: the list it joins is
    // made on first use. A reset runs only when the list is run, never during initialisation.
    class Entry {
    public:
        Entry(Stage stage, Reset reset);
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;
    };

    FeStatics() = delete;

    // Runs every registered reset, stage by stage.
    static void resetAll();
};

} // namespace feather
