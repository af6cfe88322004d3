/*
 * Checks the asset library against manifests that the tests write into a temporary folder. A test
 * writes a manifest, builds a library on the folder, compares the warnings printed during
 * construction with the expected lines, then queries the library by id and kind. The built-in
 * assets form a fixed base of 15 entries that must survive whatever the manifest says, so many
 * checks count from it. Later tests cover live reload driven by poll times, the fonts registered
 * as a side effect of construction, and a graphic whose picture the library lacks. Fonts and
 * registered libraries are global state, so the tests that look at them reset them again.
 */
#include "shell/DefaultAssetLibrary.h"

#include "engine/core/base/FeSerializer.h"
#include "engine/graphics/FeGraphic.h"
#include "platform/drawing/BitmapData.h"
#include "platform/files/AssetType.h"
#include "platform/files/Assets.h"
#include "platform/files/FileSystem.h"
#include "platform/text/Font.h"
#include "shell/BuiltinAssets.h"

#include <gtest/gtest.h>

#include "tests/support/FifoAt.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnreadableFolder.h"

#include <filesystem>
#include <fstream>
#include <functional>

using game::DefaultAssetLibrary;
using platform::AssetType;

namespace {

// GoogleTest makes a new object of this fixture for each test, so a test starts with an empty
// assets folder and no manifest. A test that wants a manifest must write it before it calls build,
// because the constructor is what reads it.
class DefaultAssetLibraryTest : public ::testing::Test {
protected:
    // The order of these three members matters: members are initialised as declared, so the
    // temporary folder must exist before its path is taken, and the path before the assets folder
    // is made in it.
    qvtest::TempDir temp{"qv_assets"};
    std::filesystem::path dir = temp.path();
    // The folder the manifests below list their assets in; a missing one would be said.
    bool assetsFolder = std::filesystem::create_directory(dir / "assets");

    // Replaces any earlier manifest. The stream is a temporary that closes at the end of the
    // statement, so the text is on disk before the caller goes on. Binary mode keeps the byte
    // count exact, which the size bound test relies on.
    void writeManifest(const std::string& text) { std::ofstream(dir / "manifest", std::ios::binary) << text; }

    // Serializes the entries as one list in the order given. Order carries meaning here: later
    // duplicates win, and a bad entry cuts off those after it.
    static std::string manifestOf(std::initializer_list<nlohmann::ordered_json> entries) {
        auto list = nlohmann::ordered_json::array();
        for (const auto& e : entries)
            list.push_back(e);
        return feather::FeSerializer::serialize(list);
    }
    static nlohmann::ordered_json entry(const std::string& id, const std::string& path,
                                        const std::string& type) {
        // The braces hold key and value pairs with string keys, which the JSON type turns into an
        // object and not into an array of arrays.
        return {{"id", id}, {"path", path}, {"type", type}};
    }

    // Builds a library and returns what it wrote to standard output, where its warnings go; nothing of
    // it goes to the standard error stream.
    std::string build(std::unique_ptr<DefaultAssetLibrary>& library, std::vector<std::string> args = {}) {
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        // The new library is complete before the assignment lets go of the one the pointer held,
        // so a test may call build repeatedly with the same pointer, as the bounds test does.
        library = std::make_unique<DefaultAssetLibrary>(dir.string(), std::move(args));
        // A non-fatal check, so a failure here still reaches the next line, which ends the capture
        // of standard output; a capture left open would disturb the next one.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        return ::testing::internal::GetCapturedStdout();
    }
    std::string damagedManifestLine(const std::string& reason) const {
        return "Warning: Could not load asset manifest (" + reason + ")\n";
    }
};

// Keeps the order of the built-in table, since the comparison with the library's list is of whole
// vectors and so covers order as well as content.
std::vector<std::string> builtinIds() {
    std::vector<std::string> ids;
    for (const auto& a : game::BuiltinAssets::all())
        ids.push_back(a.id);
    return ids;
}

TEST_F(DefaultAssetLibraryTest, WithoutManifestKnowsExactlyTheBuiltinsAndWarns) {
    std::unique_ptr<DefaultAssetLibrary> library;
    const std::string out = build(library);
    // A file that is not there reaches the manifest reader as null bytes, hence the wording. An
    // empty file is a different case and gives no warning.
    EXPECT_EQ(out, "Warning: Could not load asset manifest (bytes was null)\n");
    EXPECT_EQ(library->list(std::nullopt), builtinIds());
    EXPECT_EQ(library->list(std::nullopt).size(), 15u);
    // A built-in asset has no manifest path, so getPath gives no value for it although the asset
    // exists.
    EXPECT_FALSE(library->getPath("feather/sounds/beep.ogg").has_value());
}

// A named pipe or a folder in the manifest's place is never opened (a pipe would hold the start until
// a writer came), and the one line says what lies there. The line is looked for on both streams.
TEST_F(DefaultAssetLibraryTest, AManifestThatIsNoFileIsNamedForWhatItIs) {
    const std::string manifest = (dir / "manifest").string();
    // Both passes use the same path, so the first must clear its pipe away before the second can
    // make a folder there.
    for (const bool pipe : {true, false}) {
        SCOPED_TRACE(pipe ? "named pipe" : "folder");
        std::unique_ptr<qvtest::FifoAt> fifo;
        if (pipe) {
            fifo = std::make_unique<qvtest::FifoAt>(manifest);
            ASSERT_TRUE(fifo->made());
        } else {
            ASSERT_TRUE(std::filesystem::create_directory(manifest));
        }
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        // Built directly and not through build, which would fail the test on any text on the error
        // stream, whereas here the line may come on either stream.
        auto library = std::make_unique<DefaultAssetLibrary>(dir.string());
        const std::string out = ::testing::internal::GetCapturedStdout();
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(out + err, "Warning: Could not load asset manifest (bytes was null): \"" + manifest +
                                 "\" is " + (pipe ? "a named pipe" : "a folder") + ", not a file\n");
        EXPECT_EQ(library->list(std::nullopt).size(), 15u);
        if (pipe) {
            // The printed line alone would not show that the pipe was left unopened, so the pipe
            // itself is asked whether a reader came.
            EXPECT_FALSE(fifo->readerCame());
        }
        // The pipe's helper is let go first, then whatever still lies at the path is removed;
        // remove does not mind if nothing is left.
        fifo = nullptr;
        std::filesystem::remove(manifest);
    }
}

TEST_F(DefaultAssetLibraryTest, EmptyManifestIsSilent) {
    writeManifest("");
    std::unique_ptr<DefaultAssetLibrary> library;
    EXPECT_EQ(build(library), "");
    EXPECT_EQ(library->list(std::nullopt).size(), 15u);
}

TEST_F(DefaultAssetLibraryTest, ReadsEntriesLaterDuplicatesWinAndBuiltinsStay) {
    // Four entries add just two ids: "ball" is listed twice and counts once, and the entry with a
    // built-in id is ignored. That gives the 15 + 2 at the end.
    writeManifest(manifestOf({entry("music", "assets/music/menu.ogg", "MUSIC"),
                              entry("feather/sounds/beep.ogg", "assets/other.ogg", "IMAGE"),
                              entry("ball", "assets/images/ball.png", "IMAGE"),
                              entry("ball", "assets/images/ball2.png", "BINARY")}));
    std::unique_ptr<DefaultAssetLibrary> library;
    EXPECT_EQ(build(library), "");
    EXPECT_EQ(library->getPath("music"), "assets/music/menu.ogg");
    EXPECT_EQ(library->getPath("ball"), "assets/images/ball2.png");
    // The second "ball" replaced the kind along with the path. It is now BINARY, which may be
    // asked for as TEXT but not as IMAGE, the kind the first entry gave it.
    EXPECT_TRUE(library->exists("ball", AssetType::TEXT));
    EXPECT_FALSE(library->exists("ball", AssetType::IMAGE));
    // The built-in entry is untouched by the manifest's attempt to replace it.
    EXPECT_FALSE(library->getPath("feather/sounds/beep.ogg").has_value());
    EXPECT_TRUE(library->exists("feather/sounds/beep.ogg", AssetType::SOUND));
    EXPECT_FALSE(library->exists("feather/sounds/beep.ogg", AssetType::IMAGE));
    EXPECT_EQ(library->list(std::nullopt).size(), 15u + 2u);
}

TEST_F(DefaultAssetLibraryTest, UnknownTypeStopsReadingWithOneWarning) {
    // Type names are matched by case, so "image" in the third entry is unknown and ends the
    // reading; "d" is well formed but comes too late.
    writeManifest(manifestOf({entry("a", "assets/a.png", "IMAGE"), entry("b", "assets/b.png", "IMAGE"),
                              entry("c", "assets/c.png", "image"), entry("d", "assets/d.png", "IMAGE")}));
    std::unique_ptr<DefaultAssetLibrary> library;
    EXPECT_EQ(build(library), damagedManifestLine("Unknown asset type \"image\""));
    EXPECT_TRUE(library->exists("a", AssetType::IMAGE));
    EXPECT_TRUE(library->exists("b", AssetType::IMAGE));
    EXPECT_FALSE(library->exists("c", std::nullopt));
    // The path of the failing entry is kept although its kind is not, so "c" has a path and yet
    // does not exist. This pins down that an entry's path is stored before its type is examined.
    EXPECT_EQ(library->getPath("c"), "assets/c.png");
    EXPECT_FALSE(library->getPath("d").has_value());
}

TEST_F(DefaultAssetLibraryTest, MalformedTextWarnsWithTheReadersError) {
    // The text breaks off after two characters. The reader's own error message must end up in the
    // warning, and the built-ins must stay usable.
    writeManifest("ao");
    std::unique_ptr<DefaultAssetLibrary> library;
    EXPECT_EQ(build(library), damagedManifestLine("Invalid object"));
    EXPECT_EQ(library->list(std::nullopt).size(), 15u);
}

TEST_F(DefaultAssetLibraryTest, PathsThatLeaveTheFolderAreSkipped) {
    writeManifest(manifestOf({entry("up", "../secret.png", "IMAGE"), entry("abs", "/etc/passwd", "TEXT"),
                              entry("ok", "assets/ok.png", "IMAGE")}));
    std::unique_ptr<DefaultAssetLibrary> library;
    const std::string out = build(library);
    EXPECT_NE(out.find("\"up\""), std::string::npos) << out;
    EXPECT_NE(out.find("\"abs\""), std::string::npos) << out;
    EXPECT_FALSE(library->exists("up", std::nullopt));
    EXPECT_FALSE(library->exists("abs", std::nullopt));
    EXPECT_TRUE(library->exists("ok", AssetType::IMAGE));
}

// The manifest is read to bounds far beyond any real one, each refusal one line: a larger file is not
// read at all, and of a longer list the first entries are kept.
TEST_F(DefaultAssetLibraryTest, AManifestPastItsBoundsIsRefusedInOneLine) {
    const std::string manifest = (dir / "manifest").string();
    // The two characters around the filler make the file two bytes longer than the bound. Because
    // it is refused unread, the warning has the same null bytes wording as a missing file,
    // followed by the reason.
    writeManifest("a" + std::string(DefaultAssetLibrary::MAX_MANIFEST_BYTES, 'n') + "h");
    std::unique_ptr<DefaultAssetLibrary> library;
    EXPECT_EQ(build(library), "Warning: Could not load asset manifest (bytes was null): \"" + manifest +
                                  "\" is larger than 2 MB\n");
    EXPECT_EQ(library->list(std::nullopt).size(), 15u);

    auto entries = nlohmann::ordered_json::array();
    // The loop includes the bound itself, so it makes 16385 entries, p0 to p16384, one more than
    // is kept.
    for (std::size_t i = 0; i <= DefaultAssetLibrary::MAX_MANIFEST_ENTRIES; ++i)
        entries.push_back(entry("p" + std::to_string(i), "assets/p" + std::to_string(i) + ".png", "IMAGE"));
    const std::string text = feather::FeSerializer::serialize(entries);
    // Makes sure the long list is still within the byte bound; otherwise the file would be refused
    // for its size and the entry bound would not be tested.
    ASSERT_LE(text.size(), DefaultAssetLibrary::MAX_MANIFEST_BYTES);
    writeManifest(text);
    EXPECT_EQ(build(library),
              damagedManifestLine("it lists 16385 assets, more than 16384; the rest are left out"));
    EXPECT_EQ(library->list(std::nullopt).size(), 15u + 16384u);
    // Ids count from zero, so p16383 is the 16384th entry and the last one kept, while p16384 is
    // the first left out.
    EXPECT_TRUE(library->exists("p16383", AssetType::IMAGE));
    EXPECT_FALSE(library->exists("p16384", std::nullopt));
}

// An id, path or type name longer than a path can be stops the reading there without being quoted; the
// entries before it stay.
TEST_F(DefaultAssetLibraryTest, AnOverlongFieldStopsTheManifestWithoutBeingQuoted) {
    // The longest field that is accepted, 4096 bytes going by the warning below; one more
    // character makes it too long.
    const std::string longest(DefaultAssetLibrary::MAX_MANIFEST_FIELD_BYTES, 'x');
    const std::string tooLong = longest + "x";
    struct Case {
        const char* field;
        nlohmann::ordered_json entry;
    };
    // Each case spoils one field and leaves the other two valid, so the field named in the warning
    // can have just one cause.
    const Case cases[] = {{"id", entry(tooLong, "assets/b.png", "IMAGE")},
                          {"path", entry("b", "assets/" + tooLong, "IMAGE")},
                          {"type", entry("b", "assets/b.png", tooLong)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // The first entry sits exactly on the bound: its path is the 7 characters of "assets/"
        // plus 4096 - 7 = 4089 more. It must be accepted, which shows that the limit is inclusive.
        // The faulty entry is second, and the warning counts from zero, hence "entry 1".
        writeManifest(manifestOf({entry(longest, "assets/" + longest.substr(7), "IMAGE"), c.entry,
                                  entry("c", "assets/c.png", "IMAGE")}));
        std::unique_ptr<DefaultAssetLibrary> library;
        EXPECT_EQ(build(library), damagedManifestLine("the " + std::string(c.field) +
                                                      " of entry 1 is longer than 4096 bytes"));
        EXPECT_TRUE(library->exists(longest, AssetType::IMAGE));
        EXPECT_FALSE(library->exists("c", std::nullopt));
    }
}

// The assets, a folder of them or one of their files may be a link to another disk: what the manifest
// lists under assets/ is read there, and only a path that climbs out or is absolute leaves the folder.
TEST_F(DefaultAssetLibraryTest, AssetsBehindALinkAreRead) {
    qvtest::TempDir elsewhere{"qv_assets_disk"};
    const std::filesystem::path disk = elsewhere.path();
    std::filesystem::create_directories(disk / "images");
    std::ofstream(disk / "images" / "a.json", std::ios::binary) << "{\"a\":1}";
    std::filesystem::remove(dir / "assets");
    struct Case {
        const char* name;
        std::function<void()> link;
        const char* path;
    };
    const Case cases[] = {
        {"the assets folder", [&] { std::filesystem::create_directory_symlink(disk, dir / "assets"); },
         "assets/images/a.json"},
        {"a folder in it",
         [&] {
             std::filesystem::create_directory(dir / "assets");
             std::filesystem::create_directory_symlink(disk / "images", dir / "assets" / "images");
         },
         "assets/images/a.json"},
        {"a file in it",
         [&] {
             std::filesystem::create_directory(dir / "assets");
             std::filesystem::create_symlink(disk / "images" / "a.json", dir / "assets" / "b.json");
         },
         "assets/b.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // remove_all deletes a symbolic link itself and does not follow it, so the files on the
        // other disk survive for the next case.
        std::filesystem::remove_all(dir / "assets");
        c.link();
        // The second path starts with assets/ but climbs two levels from there, ending one above
        // the library's folder. Looking at the start of the path would not be enough to refuse it,
        // and it must be refused whichever part is a link.
        writeManifest(
            manifestOf({entry("data", c.path, "TEXT"), entry("up", "assets/../../x.json", "TEXT")}));
        std::unique_ptr<DefaultAssetLibrary> library;
        EXPECT_EQ(build(library),
                  "Warning: Skipped asset \"up\": path \"assets/../../x.json\" leaves the asset folder\n");
        EXPECT_TRUE(library->exists("data", AssetType::TEXT));
        // The kind check above is answered from the manifest, so the bytes are read as well to
        // prove that the link is followed to the file.
        const auto bytes = library->getBytes("data");
        ASSERT_TRUE(bytes);
        EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "{\"a\":1}");
    }
}

// An assets folder that cannot be read is said once, as what it is, however many assets lie in it.
TEST_F(DefaultAssetLibraryTest, AnUnreadableAssetFolderIsReportedOnce) {
    std::filesystem::create_directories(dir / "assets" / "images");
    auto entries = nlohmann::ordered_json::array();
    // 180 assets share the one unreadable folder, so a warning for each would give 180 lines; a
    // single line is expected for them together.
    for (int i = 0; i < 180; ++i)
        entries.push_back(
            entry("picture" + std::to_string(i), "assets/images/p" + std::to_string(i) + ".png", "IMAGE"));
    // This entry is refused for its path and not for the folder's permissions, so it keeps a
    // warning of its own.
    entries.push_back(entry("up", "../secret.png", "IMAGE"));
    writeManifest(feather::FeSerializer::serialize(entries));
    std::unique_ptr<DefaultAssetLibrary> library;
    std::string out;
    {
        // The lock is held just while the library is built, since that is when the folder is
        // looked at. The checks after the block need no access to it.
        qvtest::UnreadableFolder lock(dir / "assets");
        // A privileged user can read a folder whatever its mode bits say. The case cannot be set
        // up then, so the test is skipped and not failed.
        if (!lock.unreadable()) GTEST_SKIP() << "permissions are not enforced here";
        out = build(library);
    }
    const std::string folder = (dir / "assets").lexically_normal().string();
    EXPECT_EQ(out, "Warning: Cannot read the folder \"" + folder +
                       "\"; its assets are skipped\n"
                       "Warning: Skipped asset \"up\": path \"../secret.png\" leaves the asset folder\n");
    EXPECT_FALSE(library->exists("picture0", std::nullopt));
}

// One question to exists and its expected answer. No value in asked means that an asset of
// whatever kind will do.
struct ExistsCase {
    const char* id;
    std::optional<AssetType> asked;
    bool expected;
};

// GoogleTest finds this function by the argument's type, so it has to stay in the same namespace
// as ExistsCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ExistsCase& c, std::ostream* os) {
    *os << '"' << c.id << "\" as ";
    if (c.asked)
        *os << platform::assetTypeName(*c.asked);
    else
        *os << "any kind";
}

class DefaultAssetLibraryExists : public DefaultAssetLibraryTest,
                                  public ::testing::WithParamInterface<ExistsCase> {};

TEST_P(DefaultAssetLibraryExists, FollowsTheKindRules) {
    // Neither file is created on disk, yet the cases below expect both ids to exist: exists
    // answers from the entries, not from the files behind them.
    writeManifest(
        manifestOf({entry("data", "assets/data.bin", "BINARY"), entry("tune", "assets/t.ogg", "MUSIC")}));
    std::unique_ptr<DefaultAssetLibrary> library;
    build(library);
    EXPECT_EQ(library->exists(GetParam().id, GetParam().asked), GetParam().expected);
}

// The cases show that SOUND and MUSIC stand in for each other, that BINARY data may be asked for
// as TEXT, and that a font may be asked for as BINARY but not as IMAGE. The last case differs from
// a built-in id in one capital letter and is not found, so ids are matched by case.
INSTANTIATE_TEST_SUITE_P(Kinds, DefaultAssetLibraryExists,
                         ::testing::Values(ExistsCase{"feather/sounds/beep.ogg", AssetType::MUSIC, true},
                                           ExistsCase{"tune", AssetType::SOUND, true},
                                           ExistsCase{"data", AssetType::TEXT, true},
                                           ExistsCase{"feather/fonts/nokiafc22.ttf", AssetType::BINARY, true},
                                           ExistsCase{"feather/fonts/nokiafc22.ttf", AssetType::IMAGE, false},
                                           ExistsCase{"feather/fonts/nokiafc22.ttf", std::nullopt, true},
                                           ExistsCase{"tune", AssetType::TEXT, false},
                                           ExistsCase{"nothing", std::nullopt, false},
                                           ExistsCase{"Feather/sounds/beep.ogg", AssetType::SOUND, false}));

TEST_F(DefaultAssetLibraryTest, ListFiltersByKind) {
    std::unique_ptr<DefaultAssetLibrary> library;
    build(library);
    // The auto-tile sheets are embedded pictures of their classes, not assets of the library.
    EXPECT_EQ(library->list(AssetType::IMAGE),
              (std::vector<std::string>{"feather/images/ui/button.png", "feather/images/logo/default.png"}));
    EXPECT_EQ(library->list(AssetType::FONT).size(), 5u);
}

TEST_F(DefaultAssetLibraryTest, LiveReloadReadsAGrownManifestAndAnnouncesOnce) {
    writeManifest(manifestOf({entry("a", "assets/a.png", "IMAGE")}));
    std::unique_ptr<DefaultAssetLibrary> library;
    build(library, {"-livereload"});
    int changes = 0;
    library->eventCallback = [&](platform::AssetLibrary&, const std::string& name) {
        // The comparison adds 1 for a "change" event and 0 for another name, so other events do
        // not disturb the count.
        changes += name == "change";
    };
    // The times are passed in as plain numbers, so the test does not wait. The first poll at 1000
    // sets the next look to 3000: 2999 does nothing even with a new manifest in place, and 3000
    // reads it. The look at 5000 finds the same file time.
    library->poll(1000); // arms the timer
    library->poll(2999); // too early: no look yet
    writeManifest(manifestOf({entry("b", "assets/b.png", "IMAGE")}));
    // The two writes can come so close together that the file system gives them the same time.
    // Moving the time 5 seconds on makes the change certain to be seen.
    std::filesystem::last_write_time(dir / "manifest", std::filesystem::last_write_time(dir / "manifest") +
                                                           std::chrono::seconds(5));
    library->poll(2999);
    EXPECT_EQ(changes, 0);
    library->poll(3000);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(library->exists("b", AssetType::IMAGE));
    EXPECT_TRUE(library->exists("a", AssetType::IMAGE)); // entries are never dropped
    library->poll(5000);                                 // same time: nothing
    EXPECT_EQ(changes, 1);
}

TEST_F(DefaultAssetLibraryTest, WithoutTheArgumentNothingIsWatched) {
    writeManifest(manifestOf({entry("a", "assets/a.png", "IMAGE")}));
    std::unique_ptr<DefaultAssetLibrary> library;
    build(library, {"-other"});
    // With an argument other than "-livereload" no timer is made, so poll has no moment at which
    // to look at the manifest again.
    EXPECT_FALSE(library->timer.has_value());
}

TEST_F(DefaultAssetLibraryTest, BuiltinAskedAsTheWrongKindIsAnError) {
    std::unique_ptr<DefaultAssetLibrary> library;
    build(library);
    // A known id asked for as the wrong kind throws, unlike a picture id the library does not
    // know, which gives a null picture in the last test below.
    EXPECT_THROW(library->getSound("feather/images/ui/button.png"), std::runtime_error);
}

// The font files on disk carry names of their own; text asks for the names the engine
// and the game use, and must get the file that stands behind each.
struct FontCase {
    const char* id;
    const char* name;
};

void PrintTo(const FontCase& c, std::ostream* os) {
    *os << '"' << c.id << '"';
}

class DefaultAssetLibraryFonts : public DefaultAssetLibraryTest,
                                 public ::testing::WithParamInterface<FontCase> {
protected:
    // Building a library registers fonts in a global table. It is emptied after each case so that
    // the next one finds the fonts its own library registered, not those left behind.
    void TearDown() override {
        platform::Font::reset();
        DefaultAssetLibraryTest::TearDown();
    }
};

TEST_P(DefaultAssetLibraryFonts, RegistersEachBuiltinFontUnderItsOwnName) {
    std::unique_ptr<DefaultAssetLibrary> library;
    build(library);
    const auto registered = platform::Font::find(GetParam().name);
    ASSERT_NE(registered, nullptr);
    // find returns something that is dereferenced unchecked, so the ids in the case list must be
    // built-in ones.
    const auto file = platform::FileSystem::readFile(
        game::BuiltinAssets::filePath(*game::BuiltinAssets::find(GetParam().id)));
    ASSERT_TRUE(file.has_value());
    ASSERT_NE(registered->bytes, nullptr);
    // Comparing whole contents shows that the right file stands behind the name, which the name
    // alone would not.
    EXPECT_EQ(std::string(registered->bytes->begin(), registered->bytes->end()), *file);
    // The text display turns an asset id into a font name through the library: the same name.
    const auto asked = library->getFont(GetParam().id);
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->fontName, GetParam().name);
    // Compares the font objects themselves: the name gained through the library must lead to the
    // very font registered at construction.
    EXPECT_EQ(platform::Font::find(asked->fontName), platform::Font::find(GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(Builtins, DefaultAssetLibraryFonts,
                         ::testing::Values(FontCase{"feather/fonts/nokiafc22.ttf",
                                                    "Nokia Cellphone FC Small"},
                                           FontCase{"feather/fonts/monsterrat.ttf", "Monsterrat"},
                                           FontCase{"assets/fonts/Geomanist-Black.otf", "Geomanist Black"},
                                           FontCase{"assets/fonts/Geomanist-Medium.otf", "Geomanist Medium"},
                                           FontCase{"assets/fonts/Geomanist-Ultra.otf", "Geomanist Ultra"}));

TEST_F(DefaultAssetLibraryTest, FontsOfTheSameFamilyStayApart) {
    std::unique_ptr<DefaultAssetLibrary> library;
    build(library);
    // Both engine fonts come from one family on disk; each name keeps its own face.
    EXPECT_NE(platform::Font::find("Nokia Cellphone FC Small"), platform::Font::find("Monsterrat"));
    EXPECT_NE(platform::Font::find("Geomanist Black"), platform::Font::find("Geomanist Medium"));
    // This test uses the plain fixture, which does not reset the fonts when it ends, so it does so
    // here.
    platform::Font::reset();
}

// A picture the manifest does not list is not loaded: whoever shows a picture keeps the one it had.
TEST_F(DefaultAssetLibraryTest, APictureTheManifestLacksLeavesAGraphicWithItsFormerPicture) {
    // The manifest is valid and lists a picture, just not the one asked for below, so the miss
    // comes from the absent entry and not from a manifest that failed to load.
    writeManifest(manifestOf({entry("assets/images/other.png", "assets/images/other.png", "IMAGE")}));
    std::unique_ptr<DefaultAssetLibrary> owned;
    build(owned);
    // build fills a unique pointer, while the registry is given a shared one, so ownership is
    // converted first.
    std::shared_ptr<DefaultAssetLibrary> library = std::move(owned);
    platform::Assets::reset();
    platform::Assets::registerLibrary("default", library);
    const std::string id = "assets/images/ball.png";
    EXPECT_FALSE(platform::Assets::exists(id, AssetType::IMAGE));
    EXPECT_EQ(platform::Assets::getBitmapData(id), nullptr);

    // An opaque green picture stands for the one already shown. The check after the reload
    // compares pointers, so an equal copy would not pass.
    auto former = std::make_shared<platform::BitmapData>(4, 4, true, 0xFF00FF00u);
    feather::FeGraphic graphic(id, former);
    graphic.assetsKey = id;
    graphic.onAssetsReload();
    EXPECT_EQ(graphic.bitmap, former);
    // The registry is global and was handed the library, so it is cleared to keep this test's
    // library away from later tests.
    platform::Assets::reset();
}

} // namespace
