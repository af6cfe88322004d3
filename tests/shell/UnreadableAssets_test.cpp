#include "shell/DefaultAssetLibrary.h"

#include "engine/sound/FeSound.h"
#include "game/core/Reg.h"
#include "game/screens/LevelPreview.h"
#include "platform/drawing/BitmapData.h"
#include "platform/files/Assets.h"
#include "platform/files/FileSystem.h"
#include "platform/files/PictureLoad.h"
#include "platform/sound/Sound.h"
#include "platform/text/Font.h"

#include <gtest/gtest.h>

#include "tests/support/AssetLoads.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/FifoAt.h"
#include "tests/support/GeneratedAssets.h"
#include "tests/support/OneColourPng.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// How a case spoils its file or folder in the copy of the generated assets. The pictures made in its
// place each ask for more than a reader may give: a side past the largest, image data that inflates to
// 80 MB behind a header of 120 x 64, a file (sparse) a byte past the largest read.
enum class Spoil { Remove, Garbage, CutShort, NamedPipe, PictureTooWide, PictureDataTooLong, FileTooLarge };

// How the game asks for an asset: a picture or a font through the registry, a sound as FeSound loads it,
// and the pencil as the court selection reads it, from its file.
enum class Ask { Picture, Font, Sound, Preview };

struct Request {
    Ask ask;
    const char* id;
};

struct UnreadableCase {
    const char* name;
    // Relative to the copy.
    const char* spoiled;
    Spoil spoil;
    std::vector<Request> asked;
    // Word for word; "{dir}" stands for the copy's folder. Empty: nothing is said.
    std::string line;
};

void PrintTo(const UnreadableCase& c, std::ostream* os) {
    *os << c.name;
}

std::string withDir(std::string text, const std::string& dir) {
    for (auto at = text.find("{dir}"); at != std::string::npos; at = text.find("{dir}", at + dir.size()))
        text.replace(at, 5, dir);
    return text;
}

void spoil(const fs::path& file, Spoil how) {
    if (how == Spoil::CutShort) {
        std::ifstream in(file, std::ios::binary);
        char start[2] = {};
        in.read(start, sizeof start);
        in.close();
        fs::remove(file);
        std::ofstream(file, std::ios::binary).write(start, sizeof start);
        return;
    }
    fs::remove_all(file);
    if (how == Spoil::Garbage) std::ofstream(file, std::ios::binary) << "This was a file of the game once.";
    std::vector<std::uint8_t> png;
    if (how == Spoil::PictureTooWide) png = qvtest::oneColourPng(16385, 1, 0xFF0000u);
    if (how == Spoil::PictureDataTooLong)
        png = qvtest::oneColourPngInflatingTo(120, 64, 0xFF0000u, 80u << 20);
    if (!png.empty())
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (how == Spoil::FileTooLarge) {
        std::ofstream(file, std::ios::binary).put('\0');
        fs::resize_file(file, platform::BitmapData::MAX_FILE_BYTES + 1);
    }
}

class UnreadableAssetTest : public ::testing::TestWithParam<UnreadableCase> {
protected:
    void SetUp() override { host = qvtest::EngineHarness::bootStatics(); }
    void TearDown() override {
        host.reset();
        platform::Font::reset();
    }

    std::unique_ptr<qvtest::EngineHarness> host;
    qvtest::TempDir temp{"qv_unreadable"};

    std::shared_ptr<game::DefaultAssetLibrary> library() {
        auto made = std::make_shared<game::DefaultAssetLibrary>(temp.string(), std::vector<std::string>{},
                                                                (temp / "builtin").string());
        platform::Assets::registerLibrary("default", made);
        return made;
    }

    // What the game would get for it: nothing, in each case here.
    void expectNothingFor(const Request& r) {
        switch (r.ask) {
        case Ask::Picture:
            EXPECT_EQ(platform::Assets::getBitmapData(r.id, false), nullptr) << r.id;
            break;
        case Ask::Font:
            EXPECT_EQ(platform::Assets::getFont(r.id), nullptr) << r.id;
            break;
        case Ask::Sound: {
            auto sound = std::make_shared<feather::FeSound>();
            sound->loadEmbedded(std::string(r.id));
            // Its file is read on the library's worker; what that finds is said as it is delivered.
            EXPECT_TRUE(qvtest::settleAssetLoads());
            EXPECT_EQ(sound->get_length(), 0.0) << r.id;
            sound->play();
            EXPECT_FALSE(sound->get_playing()) << r.id;
            sound->destroy();
            break;
        }
        case Ask::Preview: {
            auto preview =
                std::make_shared<game::LevelPreview>(100, 100, (temp / r.id).string(), game::Reg::blue);
            preview->setLevelEditor();
            game::PreviewLoader::pump(1.0);
            platform::PictureLoad::waitForAll();
            game::PreviewLoader::pump(1.0);
            EXPECT_EQ(game::PreviewLoader::pending(), 0u);
            EXPECT_FALSE(preview->image->visible) << r.id;
            preview->destroy();
            break;
        }
        }
    }
};

// Each asset the library knows but cannot read is named once, however often the game asks for it; a
// folder or manifest that is not there is said once, in words, and what it held stays unsaid.
TEST_P(UnreadableAssetTest, SaysOnceWhatCannotBeRead) {
    const UnreadableCase& c = GetParam();
    qvtest::copyGeneratedAssets(temp.path());
    if (c.spoiled[0] != '\0') spoil(temp / c.spoiled, c.spoil);
    // Anything that opened it would find a writer knocking rather than wait for ever.
    std::unique_ptr<qvtest::FifoAt> pipe;
    if (c.spoil == Spoil::NamedPipe) pipe = std::make_unique<qvtest::FifoAt>((temp / c.spoiled).string());

    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    auto kept = library();
    for (int round = 0; round < 2; ++round)
        for (const Request& r : c.asked)
            expectNothingFor(r);
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string out = ::testing::internal::GetCapturedStdout();

    const std::string said = c.line.empty() ? std::string() : withDir(c.line, temp.string()) + "\n";
    // Whoever says it, the asset library or the game itself (the court selection reading its pictures by
    // path), says it on standard output: the standard error stream is kept for an error that ends the game.
    EXPECT_EQ(out, said);
    EXPECT_EQ(err, "");
    if (pipe) {
        EXPECT_FALSE(pipe->readerCame());
    }
}

const std::vector<UnreadableCase>& unreadableCases() {
    static const std::vector<UnreadableCase> cases = {
        // A picture's line says why, as a sound's does.
        {"BallPicture",
         "assets/images/ball.png",
         Spoil::Remove,
         {{Ask::Picture, "assets/images/ball.png"}},
         "Warning: Cannot read the picture \"assets/images/ball.png\" (it is missing); it is not drawn"},
        {"DamagedBallPicture",
         "assets/images/ball.png",
         Spoil::Garbage,
         {{Ask::Picture, "assets/images/ball.png"}},
         "Warning: Cannot read the picture \"assets/images/ball.png\" (it is no PNG picture, or a "
         "damaged one); it is not drawn"},
        {"BallPictureThatIsANamedPipe",
         "assets/images/ball.png",
         Spoil::NamedPipe,
         {{Ask::Picture, "assets/images/ball.png"}},
         "Warning: Cannot read the picture \"assets/images/ball.png\" (it is a named pipe; only a "
         "regular file is read); it is not drawn"},
        {"BallPictureTooWide",
         "assets/images/ball.png",
         Spoil::PictureTooWide,
         {{Ask::Picture, "assets/images/ball.png"}},
         "Warning: Cannot read the picture \"assets/images/ball.png\" (it declares more pixels than any "
         "picture may have, 16384 a side and 33554432 in all); it is not drawn"},
        {"BallPictureInflatingFarPastItsHeader",
         "assets/images/ball.png",
         Spoil::PictureDataTooLong,
         {{Ask::Picture, "assets/images/ball.png"}},
         "Warning: Cannot read the picture \"assets/images/ball.png\" (its image data inflates far past "
         "the size its header declares); it is not drawn"},
        {"BallPictureFileTooLarge",
         "assets/images/ball.png",
         Spoil::FileTooLarge,
         {{Ask::Picture, "assets/images/ball.png"}},
         "Warning: Cannot read the picture \"assets/images/ball.png\" (it is larger than 512 MB, the most "
         "a picture's file may take); it is not drawn"},
        {"TitleLogo",
         "assets/images/logoSprite.png",
         Spoil::Remove,
         {{Ask::Picture, "assets/images/logoSprite.png"}},
         "Warning: Cannot read the picture \"assets/images/logoSprite.png\" (it is missing); it is not "
         "drawn"},
        {"Pencil",
         "assets/images/pencil.png",
         Spoil::Remove,
         {{Ask::Preview, "assets/images/pencil.png"}},
         "Warning: Cannot read the picture \"{dir}/assets/images/pencil.png\" (it is missing); it is not "
         "drawn"},
        {"DamagedPencil",
         "assets/images/pencil.png",
         Spoil::CutShort,
         {{Ask::Preview, "assets/images/pencil.png"}},
         "Warning: Cannot read the picture \"{dir}/assets/images/pencil.png\" (it is no PNG picture, or a "
         "damaged one); it is not drawn"},
        {"Font",
         "builtin/assets/fonts/Geomanist-Black.otf",
         Spoil::Remove,
         {{Ask::Font, "assets/fonts/Geomanist-Black.otf"}},
         "Warning: Cannot read the font \"assets/fonts/Geomanist-Black.otf\"; its texts use a fallback font"},
        {"DamagedFont",
         "builtin/feather/fonts/nokiafc22.ttf",
         Spoil::Garbage,
         {{Ask::Font, "feather/fonts/nokiafc22.ttf"}},
         "Warning: Cannot read the font \"feather/fonts/nokiafc22.ttf\"; its texts use a fallback font"},
        {"BuiltinFolder",
         "builtin",
         Spoil::Remove,
         {{Ask::Font, "feather/fonts/nokiafc22.ttf"},
          {Ask::Picture, "feather/images/logo/default.png"},
          {Ask::Sound, "feather/sounds/beep.ogg"}},
         "Warning: Cannot read the folder of the built-in assets \"{dir}/builtin/\"; texts use a fallback "
         "font, "
         "and the engine's own pictures and sounds are left out"},
        {"TitleMusic",
         "assets/music/menu.ogg",
         Spoil::Remove,
         {{Ask::Sound, "music"}},
         "Warning: Cannot read the music \"music\" from \"assets/music/menu.ogg\"; it stays silent"},
        // One line for the file, saying what it is; nothing opens it.
        {"TitleMusicThatIsANamedPipe",
         "assets/music/menu.ogg",
         Spoil::NamedPipe,
         {{Ask::Sound, "music"}},
         "Warning: Cannot read the music \"music\" from \"assets/music/menu.ogg\" (it is not a regular "
         "file); it "
         "stays silent"},
        {"Effect",
         "assets/sounds/crowdCheer.ogg",
         Spoil::Remove,
         {{Ask::Sound, "crowdCheer"}},
         "Warning: Cannot read the sound \"crowdCheer\" from \"assets/sounds/crowdCheer.ogg\"; it stays "
         "silent"},
        {"UndecodableMusic",
         "assets/music/victoryMusic-yellow.ogg",
         Spoil::Garbage,
         {{Ask::Sound, "victoryMusic-yellow"}},
         "Warning: Cannot read the music \"victoryMusic-yellow\" from "
         "\"assets/music/victoryMusic-yellow.ogg\"; "
         "it stays silent"},
        {"UndecodableEffect",
         "assets/sounds/tackle1.ogg",
         Spoil::Garbage,
         {{Ask::Sound, "tackle1"}},
         "Warning: Cannot read the sound \"tackle1\" from \"assets/sounds/tackle1.ogg\"; it stays silent"},
        // An id the manifest does not list loads nothing, and says nothing.
        {"UnlistedSound", "", Spoil::Remove, {{Ask::Sound, "noSuchSound"}}, ""},
        {"Manifest",
         "manifest",
         Spoil::Remove,
         {{Ask::Picture, "assets/images/ball.png"}, {Ask::Sound, "music"}},
         "Warning: Could not load asset manifest (bytes was null)"},
        {"DamagedManifest",
         "manifest",
         Spoil::CutShort,
         {{Ask::Picture, "assets/images/ball.png"}, {Ask::Sound, "music"}},
         "Warning: Could not load asset manifest (Invalid object)"},
        {"AssetsFolder",
         "assets",
         Spoil::Remove,
         {{Ask::Picture, "assets/images/ball.png"}, {Ask::Sound, "music"}, {Ask::Sound, "crowdCheer"}},
         "Warning: The game's folder \"{dir}/assets\" is missing; the game runs without its pictures, sounds "
         "and "
         "music"},
    };
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Assets, UnreadableAssetTest, ::testing::ValuesIn(unreadableCases()),
                         [](const ::testing::TestParamInfo<UnreadableCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
