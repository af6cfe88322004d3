#include "tests/support/UnwrittenRecord.h"

#include "tests/support/GameWindow.h"

#include "engine/core/base/FeSerializer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace qvtest {

namespace fs = std::filesystem;

namespace {

void pauseMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace

fs::path UnwrittenRecord::folder(const fs::path& data) {
    return data / "Orbelmark" / "Quillvantage";
}

bool UnwrittenRecord::waitForFolder(const fs::path& folder, int seconds) {
    for (int tenth = 0; tenth < seconds * 10; ++tenth) {
        if (fs::is_directory(folder)) return true;
        pauseMs(100);
    }
    return false;
}

bool UnwrittenRecord::make(const GameProcess& game, const fs::path& folder, const std::string& display) {
    fs::remove_all(folder);
    std::ofstream(folder.string()) << "in the way";
    pauseMs(1500);
    // Any key leaves the splash, and ESCAPE leads back to the title from the screens after it (the title
    // ignores it); there RIGHT and RETURN choose the career, LEFT puts the keyboard on the yellow side and
    // RETURN leads to the opponents, whose first visit saves their locks. Repeated until the save has
    // failed, in case a press lands during a fade or while the splash is still loading.
    const std::string unsaved = "Could not write the saved record \"feather\"";
    for (int round = 0; round < 20 && game.output().find(unsaved) == std::string::npos; ++round) {
        for (const char* keys : {"Escape", "Right Return", "Left", "Return"}) {
            GameWindow::press(keys, display);
            pauseMs(2500);
        }
    }
    fs::remove(folder);
    fs::create_directories(folder);
    return game.output().find(unsaved) != std::string::npos;
}

void UnwrittenRecord::expectWritten(const fs::path& folder, const std::string& output) {
    std::ifstream in(folder / "feather.sol", std::ios::binary);
    ASSERT_TRUE(in.good()) << output;
    std::stringstream text;
    text << in.rdbuf();
    const nlohmann::ordered_json record = feather::FeSerializer::unserialize(text.str());
    ASSERT_TRUE(record.contains("campaignLocked")) << text.str();
    ASSERT_TRUE(record["campaignLocked"].is_array()) << text.str();
    ASSERT_FALSE(record["campaignLocked"].empty()) << text.str();
    EXPECT_EQ(record["campaignLocked"][0], false) << text.str();
}

} // namespace qvtest
