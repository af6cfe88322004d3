#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/window/WindowFlags.h"

namespace game {

// The shell's entry: hands the platform the package record and the window settings, prepares the
// stage and the asset library once the window exists, and starts the root sprite.
class ApplicationMain {
public:
    ApplicationMain() = delete;

    static constexpr const char* COMPANY = "Orbelmark";
    static constexpr const char* FILE_NAME = "Quillvantage";
    static constexpr const char* PACKAGE_ID = "com.orbelmark.quillvantage";
    static constexpr const char* VERSION = "0.0.1";
    static constexpr std::int32_t WIDTH = 1920;
    static constexpr std::int32_t HEIGHT = 1080;
    static constexpr double FRAME_RATE = 60.0;
    static constexpr std::uint32_t BACKGROUND = 0x292A28;
    static constexpr std::uint32_t FLAGS =
        platform::WindowFlags::FULLSCREEN | platform::WindowFlags::HARDWARE | platform::WindowFlags::VSYNC |
        platform::WindowFlags::HW_AA_HIRES | platform::WindowFlags::ALLOW_SHADERS;
    static constexpr const char* TITLE = "Quillvantage";

    // The command line without the program's own name ("-livereload" is the one the library reads).
    static std::vector<std::string> arguments;

    // Runs the window's event loop; returns when it ends.
    static void main();
    // Process-wide settings made before anything else, by main.
    static void prepareProcess();
    // What the platform calls once the window and stage exist.
    static void windowLoaded();
    // Ends the program once its first frame is presented, writing that moment (steady clock, ns) on
    // standard output: what bench/startup_bench times. Set by QV_EXIT_AFTER_FIRST_FRAME.
    static void exitAfterFirstFrame();
    // From the frame after the first on, the room the heap hands out next is faulted in on a thread of
    // its own (platform::ProcessHeap::warm), this much of it.
    static constexpr std::size_t HEAP_WARMED_AT_START = std::size_t{64} << 20;
    static void warmHeapAfterFirstFrame();
    // Makes the default asset library and registers it, once per process.
    static void initAssets();
    // Once the window has loaded, until the teardown: an exit that a library or another thread asks
    // for (Xlib's when the display goes away) ends the process at once, without the destructors that
    // would meet the running engine half destroyed, after writing a record whose last write failed.
    static void guardRun();
    // The last save of such an end: the record written again if its last write failed, as the normal
    // end of the program does.
    static void saveUnwritten();

    // The process entry's top-level guard: runs `body`, and for an error that escapes it shows the
    // text in a message box captioned "Error" (stderr without a display) and gives -1; else 0.
    static int runGuarded(const std::function<void()>& body);
};

} // namespace game
