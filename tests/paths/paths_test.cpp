// The file-name module on its own: the resolver's table of cases, the case variants of a name,
// the folder/name split and the map of errno to the reported codes.
#include <gtest/gtest.h>

#include <cerrno>

#include "paths/file_names.h"
#include "paths/letter_case.h"
#include "paths/os_code.h"
#include "paths/resolve.h"
#include "tests/paths/resolver_cases.h"

namespace velmora::paths {
namespace {

using testing::CaseFolder;
using testing::resolverCases;
using testing::writeText;

// Each case is built on disk for the name "Song.mp3". It starts upper-case and has lower-case
// letters, so in byte order "SONG.MP3" < "Song.mp3" < "song.mp3", as the table's placeholders
// need.
TEST(Resolve, AnswersEveryCaseOfTheTable) {
    for (const auto& c : resolverCases()) {
        SCOPED_TRACE(c.what);
        // Every file gets the same content, so the entry reached is told by its path through
        // indexOf and not by what it holds.
        CaseFolder folder(c, "Song.mp3", [](const std::string& p, int) { writeText(p, "x"); });
        const std::optional<std::string> found = resolve(folder.asked(), Want::File);
        // A path outside the entries, or no answer, maps to -1. The answer is streamed so a
        // failing case shows which path came back.
        EXPECT_EQ(found ? folder.indexOf(*found) : -1, c.found) << found.value_or("(nothing)");
    }
}

TEST(Resolve, KeepsDotsSlashesAndTheKindAsked) {
    const testing::ResolverCase c{"", {{"Music/Old Songs/Uno.mp3"}, {"Music/uno.MP3"}}, "", 0};
    CaseFolder folder(c, "", [](const std::string& p, int) { writeText(p, "x"); });
    const std::string r = folder.root();
    // Only the letter case changes to the one on disk. The doubled slash after the root comes back
    // as one, and "." stays as written.
    EXPECT_EQ(resolve(r + "//MUSIC/./old songs/UNO.mp3").value_or(""),
              r + "/Music/./Old Songs/Uno.mp3");
    EXPECT_EQ(resolve(r + "/MUSIC/OLD SONGS/").value_or(""), r + "/Music/Old Songs/");
    // "uno.MP3" exists only as a file, so asking for a folder finds nothing even though the
    // case-blind name matches.
    EXPECT_EQ(resolve(r + "/music/uno.mp3", Want::Folder), std::nullopt);
    EXPECT_EQ(resolve(r + "/music", Want::File), std::nullopt);
    EXPECT_EQ(resolve(r + "/music", Want::Folder).value_or(""), r + "/Music");
    EXPECT_EQ(resolve("/", Want::Folder).value_or(""), "/");
    EXPECT_EQ(resolve(""), std::nullopt);
}

TEST(Resolve, RelativeNamesStartInTheCurrentFolder) {
    const testing::ResolverCase c{"", {{"Bmp/Play.bmp"}}, "", 0};
    CaseFolder folder(c, "", [](const std::string& p, int) { writeText(p, "x"); });
    const std::filesystem::path before = std::filesystem::current_path();
    // Relative names are tried from the process's current folder, so it is moved into the scratch
    // folder and put back at the end.
    std::filesystem::current_path(folder.root());
    // The answer stays relative, with each part in its on-disk case.
    EXPECT_EQ(resolve("BMP/PLAY.BMP", Want::File).value_or(""), "Bmp/Play.bmp");
    EXPECT_EQ(resolve("./bmp/play.bmp", Want::File).value_or(""), "./Bmp/Play.bmp");
    std::filesystem::current_path(before);
}

TEST(CaseVariants, EveryFileOfTheNameInByteOrder) {
    const testing::ResolverCase c{
        "", {{"Dir/arq.cdx"}, {"Dir/ARQ.CDX"}, {"Dir/Arq.cdx", true}, {"Dir/Arq.cdx.old"}}, "", 0};
    CaseFolder folder(c, "", [](const std::string& p, int) { writeText(p, "x"); });
    const std::string d = folder.root() + "/Dir/";
    // Byte order puts 'R' (0x52) before 'r' (0x72), so "ARQ.CDX" comes first. The folder "Arq.cdx"
    // counts only for Want::Any, and "Arq.cdx.old" is another name entirely.
    EXPECT_EQ(caseVariants(folder.root() + "/dir/Arq.CDX", Want::File),
              (std::vector<std::string>{d + "ARQ.CDX", d + "arq.cdx"}));
    EXPECT_EQ(caseVariants(folder.root() + "/dir/Arq.CDX", Want::Any),
              (std::vector<std::string>{d + "ARQ.CDX", d + "Arq.cdx", d + "arq.cdx"}));
    // A folder on the way that does not exist yields an empty list, not an error.
    EXPECT_TRUE(caseVariants(folder.root() + "/nowhere/arq.cdx", Want::File).empty());
}

TEST(PickName, ExactThenTheLeastOfTheMatchesInByteOrder) {
    const std::vector<std::string> present = {"/m/song.mp3", "/m/sOnG.mp3", "/m/SONG.MP3"};
    EXPECT_EQ(pickName("/m/sOnG.mp3", present).value_or(""), "/m/sOnG.mp3");
    // No exact match, so the least of the three case-blind matches wins: 'S' (0x53) sorts before
    // 's' (0x73).
    EXPECT_EQ(pickName("/m/Song.mp3", present).value_or(""), "/m/SONG.MP3");
    // A shorter name matches nothing, so it gets no answer.
    EXPECT_EQ(pickName("/m/Song.mp", present), std::nullopt);
    EXPECT_EQ(pickName("", {}), std::nullopt);
}

TEST(FileNames, SplitAndJoin) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
    } cases[] = {
        {"/home/u/Music/a.mp3", "/home/u/Music", "a.mp3"},
        {"/a.mp3", "/", "a.mp3"},
        {"//a.mp3", "/", "a.mp3"},
        {"//server/share/a.mp3", "//server/share", "a.mp3"},
        {"/m/folder.d/", "/m/folder.d", ""},
        {"a.mp3", "", "a.mp3"},
        {"Bmp/Play.bmp", "Bmp", "Play.bmp"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(folderOf(c.path), c.folder);
        EXPECT_EQ(nameOf(c.path), c.name);
    }
    EXPECT_EQ(joinPath("", "a.mp3"), "a.mp3");
    EXPECT_EQ(joinPath("/", "a.mp3"), "/a.mp3");
    EXPECT_EQ(joinPath("/m", "a.mp3"), "/m/a.mp3");
    // A slash is added only when the folder is non-empty and does not already end in one.
    EXPECT_EQ(joinPath("/m/", "a.mp3"), "/m/a.mp3");
    EXPECT_EQ(withSlashes("Bmp\\Erase.Bmp"), "Bmp/Erase.Bmp");
    EXPECT_TRUE(equalsNoCase("TARVE3.MEM", "tarve3.mem"));
    EXPECT_FALSE(equalsNoCase("\xC9.mem", "\xE9.mem"));  // only a to z have two cases
    // Lengths must match; a trailing space is not ignored.
    EXPECT_FALSE(equalsNoCase("a.mem", "a.mem "));
}

TEST(OsCode, FromErrno) {
    struct Case {
        int err;
        int code;
    } cases[] = {
        {ENOENT, 2},  {ENOTDIR, 3},  {EACCES, 32},      {EPERM, 32},      {EROFS, 32},
        {EISDIR, 32}, {ETXTBSY, 32}, {EWOULDBLOCK, 32}, {ENOSPC, ENOSPC}, {EIO, EIO},
    };
    for (const Case& c : cases)
        EXPECT_EQ(osCodeOf(c.err), c.code) << c.err;
}

TEST(OsCode, AMissingFileIsThreeWhenItsFolderIsMissing) {
    const testing::ResolverCase c{"", {{"Dir/x"}}, "", 0};
    CaseFolder folder(c, "", [](const std::string& p, int) { writeText(p, "x"); });
    // The folder is looked up without regard to case, so "DIR" finds "Dir" and the missing file
    // keeps code 2.
    EXPECT_EQ(osCodeOf(ENOENT, folder.root() + "/DIR/missing.mem"), 2);
    EXPECT_EQ(osCodeOf(ENOENT, folder.root() + "/Dir/x/missing.mem"), 3);  // x is a file
    EXPECT_EQ(osCodeOf(ENOENT, folder.root() + "/Nowhere/missing.mem"), 3);
    // A bare name has no folder to miss, so it gives 2.
    EXPECT_EQ(osCodeOf(ENOENT, "missing.mem"), 2);
    // For errno values other than ENOENT the path is not consulted.
    EXPECT_EQ(osCodeOf(EACCES, folder.root() + "/Nowhere/missing.mem"), 32);
}

}  // namespace
}  // namespace velmora::paths
