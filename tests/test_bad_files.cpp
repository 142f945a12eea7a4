// A corpus of broken data files, each played as a whole game: title, a full 4000-frame stage with
// the right arrow held (so the terrain scrolls and panels reload through the list many times),
// the result screen and exit. For every file: no crash (the case runs in its own process; in the
// sanitizer build no report either), no hang (ctest's timeout), exactly the lines the game is
// meant to print, the terrain strip on screen exactly when the first panel should have loaded,
// and no file written, changed or removed in the game's directory (a file larger than a picture
// is compared by size and time: the sparse giants are not read back).
//
// The files are made here from the good data set of the test support: a list of the two panels
// Maps/a.bmp and Maps/b.bmp, 420 wide, black but for a coloured strip at the top right.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace {

// What the first frame of play shows where panel 0 has its strip.
enum class Strip { Shown, Missing };

struct BadFile {
    std::string name;
    std::function<void(const TempDir&)> spoil;   // breaks the good data set
    std::string output;                          // all that the game prints, as a regular expression
    Strip strip;
};

void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }

// ---- Making bad files ----

std::string At(const TempDir& d, const std::string& name) { return d.Path() + "/" + name; }

std::vector<Uint8> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<Uint8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Bytes that a fixed generator makes: the same garbage in every run.
std::vector<Uint8> Garbage(size_t size, Uint32 seed)
{
    std::vector<Uint8> bytes(size);
    for (Uint8& b : bytes) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<Uint8>(seed >> 24);
    }
    return bytes;
}

// A list of count entries naming the two panels in turn.
std::string Entries(int count)
{
    std::string list;
    for (int i = 0; i < count; i++) list += i % 2 == 0 ? "Maps/a.bmp\n" : "Maps/b.bmp\n";
    return list;
}

// A name of exactly n characters for a panel that exists.
std::string PanelNamed(const TempDir& d, size_t n)
{
    const std::string name = "Maps/" + std::string(n - 9, 'x') + ".bmp";
    std::filesystem::copy_file(At(d, "Maps/a.bmp"), At(d, name));
    return name;
}

// Panel 0 replaced by a panel of another depth or size; the strip keeps its place.
std::function<void(const TempDir&)> PanelOf(int w, int h, int bitsPerPixel)
{
    return [=](const TempDir& d) { WriteBytes(At(d, "Maps/a.bmp"), BmpBytes(w, h, bitsPerPixel, StripPanel())); };
}

// A whole 420x250 panel cut short: the header and part of the rows.
std::vector<Uint8> Truncated(const std::vector<Uint8>& bytes) { return {bytes.begin(), bytes.begin() + bytes.size() / 3}; }

// The header claims width x height pixels; the rows in the file are those of a 420x250 panel.
std::vector<Uint8> Claiming(std::vector<Uint8> bytes, Uint32 width, Uint32 height)
{
    PutLe32(bytes, kBmpWidthAt, width);
    PutLe32(bytes, kBmpHeightAt, height);
    return bytes;
}

std::vector<Uint8> FullPanel(int bitsPerPixel) { return BmpBytes(420, 250, bitsPerPixel, StripPanel()); }

// ---- What the game says ----

// Text that the output holds literally.
std::string Lit(const std::string& text) { return std::regex_replace(text, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)"); }
const std::string kAnyText = "[^\n]*";
// A line printed at every load of a panel: once for every turn of the ring that reaches it.
std::string EveryLoad(const std::string& line) { return "(" + Lit(line + "\n") + ")+"; }
std::string Refused(const std::string& file, const std::string& why) { return file + ": " + why + "; read as missing"; }
std::string NotRegular(const std::string& file) { return Refused(file, "not a regular file"); }
std::string TooLarge(const std::string& file, int w, int h, int most)
{
    return Refused(file, std::to_string(w) + "x" + std::to_string(h) + " pixels, more than " + std::to_string(most) +
                             " on a side");
}

// The fall-through game has no sky: the game says so before it reads the terrain, and plays on black.
const std::string kNoSky = Lit("Not Found ./Images/Sky.bmp\n");
const std::string kGood = kNoSky + Lit("open\nOFF\n");
// The panel lines come between "open" and the end.
std::string PanelLines(const std::string& lines) { return kNoSky + Lit("open\n") + lines + Lit("OFF\n"); }
std::string MapLine(const std::string& line) { return PanelLines(Lit("map.ini: ") + line + "\n"); }
std::string NoEof(int n)
{
    return MapLine(Lit("no EOF among the first " + std::to_string(n) + " entries; the list ends after them"));
}
std::string TooLong(int entry)
{
    return MapLine(Lit("entry " + std::to_string(entry) + " is longer than 29 characters; the list ends before it"));
}

// The sheets load in the order the game builds its parts: the beam and the character, the shots,
// then the terrain ("open"), the title and the glyphs; the result screen loads its two last.
// why, when given, is the line that comes before "Not Found".
std::string SheetMissing(const std::string& file, const std::string& why = "")
{
    if (file == "p.bmp") return kGood;   // the window icon fails without a word
    const std::string line = Lit((why.empty() ? "" : why + "\n") + "Not Found ./" + file + "\n");
    const bool beforeTerrain = file == "Images/BEAM1.bmp" || file == "Images/RAZAVID.bmp" || file == "Images/Beam.bmp";
    return beforeTerrain ? line + kGood : kNoSky + Lit("open\n") + line + Lit("OFF\n");
}

// ---- Hostile headers and special files ----

// A BMP header of any kind and nothing after it but zeros up to size bytes: width, height and
// bits at the places the info header's size gives them (12: the OS/2 core header).
std::vector<Uint8> Header(Uint32 infoSize, Uint32 width, Uint32 height, int bits, Uint32 compression, size_t size)
{
    std::vector<Uint8> bytes(size, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    PutLe32(bytes, kBmpFileSizeAt, static_cast<Uint32>(size));
    PutLe32(bytes, kBmpDataAt, 14 + infoSize);
    PutLe32(bytes, 14, infoSize);
    if (infoSize == 12) {
        bytes[18] = static_cast<Uint8>(width);
        bytes[19] = static_cast<Uint8>(width >> 8);
        bytes[20] = static_cast<Uint8>(height);
        bytes[21] = static_cast<Uint8>(height >> 8);
        bytes[22] = 1;
        bytes[24] = static_cast<Uint8>(bits);
        return bytes;
    }
    PutLe32(bytes, kBmpWidthAt, width);
    PutLe32(bytes, kBmpHeightAt, height);
    bytes[26] = 1;
    bytes[kBmpDepthAt] = static_cast<Uint8>(bits);
    bytes[kBmpDepthAt + 1] = static_cast<Uint8>(bits >> 8);
    PutLe32(bytes, 30, compression);
    return bytes;
}

// A header of Header's making with another plane count.
std::vector<Uint8> WithPlanes(std::vector<Uint8> bytes, Uint32 planes)
{
    bytes[26] = static_cast<Uint8>(planes);
    bytes[27] = static_cast<Uint8>(planes >> 8);
    return bytes;
}

// Replaces a file of the data set by a FIFO that nobody writes to.
void MakeFifo(const TempDir& d, const std::string& name)
{
    std::filesystem::remove(At(d, name));
    ASSERT_EQ(mkfifo(At(d, name).c_str(), 0644), 0);
}

// A file made as large as size without using the disk: what is not written reads as zeros.
void Sparse(const TempDir& d, const std::string& name, const std::vector<Uint8>& start, long long size)
{
    WriteBytes(At(d, name), start);
    ASSERT_EQ(truncate(At(d, name).c_str(), size), 0);
}

constexpr long long kGiB = 1LL << 30;

std::vector<BadFile> Corpus()
{
    std::vector<BadFile> cases = {
        {"GoodDataSet", [](const TempDir&) {}, kGood, Strip::Shown},

        // The map list.
        {"MapListMissing", [](const TempDir& d) { std::filesystem::remove(At(d, "map.ini")); }, kNoSky + Lit("not open\nOFF\n"),
         Strip::Missing},
        {"MapListEmpty", [](const TempDir& d) { d.WriteText("map.ini", ""); }, NoEof(0), Strip::Missing},
        {"MapListBinaryGarbage", [](const TempDir& d) { WriteBytes(At(d, "map.ini"), Garbage(4096, 7)); },
         MapLine(kAnyText), Strip::Missing},
        {"MapListShortGarbageTokens",
         [](const TempDir& d) {
             // Garbage cut into short tokens: many names that open nothing, some with NUL bytes.
             std::vector<Uint8> bytes = Garbage(3000, 11);
             for (size_t i = 0; i < bytes.size(); i += 7) bytes[i] = '\n';
             WriteBytes(At(d, "map.ini"), bytes);
         },
         NoEof(100), Strip::Missing},
        {"MapListCrlf", [](const TempDir& d) { d.WriteText("map.ini", "Maps/a.bmp\r\nMaps/b.bmp\r\nEOF\r\n"); }, kGood,
         Strip::Shown},
        {"MapListOneToken", [](const TempDir& d) { d.WriteText("map.ini", "Maps/a.bmp"); }, NoEof(1), Strip::Shown},
        {"MapListWithoutEof", [](const TempDir& d) { d.WriteText("map.ini", Entries(3)); }, NoEof(3), Strip::Shown},
        {"MapListEofOnly", [](const TempDir& d) { d.WriteText("map.ini", "EOF\n"); }, kGood, Strip::Missing},
        {"Token29Characters",
         [](const TempDir& d) { d.WriteText("map.ini", PanelNamed(d, 29) + "\nMaps/b.bmp\nEOF\n"); }, kGood,
         Strip::Shown},
        {"Token30CharactersSecond",
         [](const TempDir& d) { d.WriteText("map.ini", "Maps/a.bmp\n" + PanelNamed(d, 30) + "\nEOF\n"); }, TooLong(2),
         Strip::Shown},
        {"Token300CharactersFirst",
         [](const TempDir& d) { d.WriteText("map.ini", std::string(300, 'M') + "\nMaps/a.bmp\nEOF\n"); }, TooLong(1),
         Strip::Missing},
        {"Tokens100WithEofLast", [](const TempDir& d) { d.WriteText("map.ini", Entries(99) + "EOF\n"); }, kGood,
         Strip::Shown},
        {"Tokens101WithEofLast", [](const TempDir& d) { d.WriteText("map.ini", Entries(100) + "EOF\n"); }, NoEof(100),
         Strip::Shown},
        {"Tokens10000", [](const TempDir& d) { d.WriteText("map.ini", Entries(9999) + "EOF\n"); }, NoEof(100),
         Strip::Shown},

        // Entries that name no bitmap.
        {"EntryNamesADirectory", [](const TempDir& d) { d.WriteText("map.ini", "Maps\nMaps/b.bmp\nMaps\nEOF\n"); },
         PanelLines(EveryLoad(NotRegular("Maps"))), Strip::Missing},
        {"EntryNamesAMissingFile",
         [](const TempDir& d) { d.WriteText("map.ini", "Maps/gone.bmp\nMaps/b.bmp\nMaps/gone.bmp\nEOF\n"); }, kGood,
         Strip::Missing},
        {"EntryNamesATextFile", [](const TempDir& d) { d.WriteText("map.ini", "map.ini\nMaps/b.bmp\nmap.ini\nEOF\n"); },
         kGood, Strip::Missing},

        // Panels that are broken or unusual.
        {"PanelTruncated", [](const TempDir& d) { WriteBytes(At(d, "Maps/a.bmp"), Truncated(FullPanel(24))); }, kGood,
         Strip::Missing},
        {"PanelHeaderOnly",
         [](const TempDir& d) {
             std::vector<Uint8> bytes = FullPanel(8);
             bytes.resize(54 + 4 * 256);
             WriteBytes(At(d, "Maps/a.bmp"), bytes);
         },
         kGood, Strip::Missing},
        {"PanelClaimsHugeSize",
         [](const TempDir& d) { WriteBytes(At(d, "Maps/a.bmp"), Claiming(FullPanel(24), 60000, 60000)); }, kGood,
         Strip::Missing},
        {"PanelClaimsHugeWidth1Bit",
         [](const TempDir& d) { WriteBytes(At(d, "Maps/a.bmp"), Claiming(FullPanel(1), 70000, 250)); }, kGood,
         Strip::Missing},
        {"PanelClaimsHugeHeight",
         [](const TempDir& d) { WriteBytes(At(d, "Maps/a.bmp"), Claiming(FullPanel(24), 420, 0x7FFFFFFF)); }, kGood,
         Strip::Missing},
        {"PanelNotABmp", [](const TempDir& d) { WriteBytes(At(d, "Maps/a.bmp"), Garbage(5000, 3)); }, kGood,
         Strip::Missing},
        {"Panel1Bit", PanelOf(420, 250, 1), kGood, Strip::Shown},
        {"Panel4Bit", PanelOf(420, 250, 4), kGood, Strip::Shown},
        {"Panel8Bit", PanelOf(420, 250, 8), kGood, Strip::Shown},
        {"Panel16Bit", PanelOf(420, 250, 16), kGood, Strip::Shown},
        {"Panel24Bit", PanelOf(420, 250, 24), kGood, Strip::Shown},
        {"Panel32Bit", PanelOf(420, 250, 32), kGood, Strip::Shown},
        {"PanelSmaller", PanelOf(400, 100, 24), kGood, Strip::Shown},
        {"PanelTiny", PanelOf(1, 1, 24), kGood, Strip::Missing},
        {"PanelLarger", PanelOf(900, 400, 24), kGood, Strip::Shown},

        // Hostile files: headers of every kind that lie, special files, giants.
        {"Os2HeaderClaimsHugeSize",
         [](const TempDir& d) { WriteBytes(At(d, "Images/font.bmp"), Header(12, 65535, 65535, 24, 0, 90)); },
         SheetMissing("Images/font.bmp"), Strip::Shown},
        {"Compression4ClaimsHugeSize",
         [](const TempDir& d) { WriteBytes(At(d, "Maps/a.bmp"), Header(40, 60000, 60000, 24, 4, 118)); }, kGood,
         Strip::Missing},
        {"Compression4WithinTheFile",
         [](const TempDir& d) { WriteBytes(At(d, "Maps/a.bmp"), Header(40, 4, 4, 24, 4, 118)); }, kGood,
         Strip::Missing},
        {"V5HeaderClaimsHugeSize",
         [](const TempDir& d) { WriteBytes(At(d, "Maps/a.bmp"), Header(124, 60000, 60000, 32, 3, 400)); }, kGood,
         Strip::Missing},
        {"Rle8ClaimsHugeSize",
         [](const TempDir& d) { WriteBytes(At(d, "Maps/a.bmp"), Header(40, 60000, 60000, 8, 1, 2000)); }, kGood,
         Strip::Missing},
        // Sizes whose row bytes times height pass 2^63.
        {"OverflowingClaim",
         [](const TempDir& d) { WriteBytes(At(d, "Maps/a.bmp"), Claiming(FullPanel(32), 0x7FFFFFFF, 0x7FFFFFFF)); },
         kGood, Strip::Missing},
        {"OverflowingClaimMostNegative",
         [](const TempDir& d) { WriteBytes(At(d, "Maps/a.bmp"), Claiming(FullPanel(32), 0x80000000, 0x80000000)); },
         kGood, Strip::Missing},
        {"OverflowingClaimDeepPixels",
         [](const TempDir& d) { WriteBytes(At(d, "Maps/a.bmp"), Header(40, 0x7FFFFFFF, 0x7FFFFFFF, 0xFFFF, 0, 5000)); },
         kGood, Strip::Missing},
        // Depths, plane counts and compressions SDL's loader does not handle soundly: a 1x1 picture
        // of 1025 bits per pixel and 14849 planes loaded, then crashed classic SDL's conversion.
        {"Panel1025BitsManyPlanes",
         [](const TempDir& d) { WriteBytes(At(d, "Maps/a.bmp"), WithPlanes(Header(40, 1, 1, 1025, 0, 223), 14849)); },
         kGood, Strip::Missing},
        {"Panel1025Bits", [](const TempDir& d) { WriteBytes(At(d, "Maps/a.bmp"), Header(40, 1, 1, 1025, 0, 223)); },
         kGood, Strip::Missing},
        {"Panel24BitsTwoPlanes",
         [](const TempDir& d) { WriteBytes(At(d, "Maps/a.bmp"), WithPlanes(FullPanel(24), 2)); }, kGood,
         Strip::Missing},
        {"Panel12Bits", [](const TempDir& d) { WriteBytes(At(d, "Maps/a.bmp"), Header(40, 4, 4, 12, 0, 223)); },
         kGood, Strip::Missing},
        {"Rle8At24Bits", [](const TempDir& d) { WriteBytes(At(d, "Maps/a.bmp"), Header(40, 4, 4, 24, 1, 223)); },
         kGood, Strip::Missing},
        {"Os2Header1025Bits",
         [](const TempDir& d) {
             std::vector<Uint8> bytes = Header(12, 1, 1, 1025, 0, 223);
             bytes[25] = static_cast<Uint8>(1025 >> 8);   // the core header's depth is 16 bits wide
             WriteBytes(At(d, "Images/font.bmp"), bytes);
         },
         SheetMissing("Images/font.bmp"), Strip::Shown},
        // Bit-field masks of 10 bits a colour: classic SDL read them (and its conversion read a byte
        // before its pixels), sdl12-compat refused them. Now refused on both before SDL sees them.
        {"SheetTenBitMasks",
         [](const TempDir& d) {
             WriteBytes(At(d, "Images/font.bmp"), BitFieldsBmpBytes(13, 7, 32, 0x3FF00000, 0xFFC00, 0x3FF));
         },
         SheetMissing("Images/font.bmp"), Strip::Shown},
        {"PanelTenBitMasks",
         [](const TempDir& d) {
             WriteBytes(At(d, "Maps/a.bmp"), BitFieldsBmpBytes(420, 250, 32, 0x3FF00000, 0xFFC00, 0x3FF));
         },
         kGood, Strip::Missing},
        {"AlphaChannelPanels",
         [](const TempDir& d) {
             ASSERT_TRUE(ResaveWithAlpha(At(d, "Maps/a.bmp")));
             ASSERT_TRUE(ResaveWithAlpha(At(d, "Maps/b.bmp")));
         },
         kGood, Strip::Shown},
        {"IconTall", [](const TempDir& d) { WriteBytes(At(d, "p.bmp"), BmpBytes(1, 32768, 1, StripPanel())); },
         kNoSky + Lit("open\n" + TooLarge("p.bmp", 1, 32768, 256) + "\nOFF\n"), Strip::Shown},
        {"MapListFifo", [](const TempDir& d) { MakeFifo(d, "map.ini"); },
         kNoSky + Lit(NotRegular("./map.ini") + "\nnot open\nOFF\n"), Strip::Missing},
        {"PanelFifo", [](const TempDir& d) { MakeFifo(d, "Maps/a.bmp"); },
         PanelLines(EveryLoad(NotRegular("Maps/a.bmp"))), Strip::Missing},
        {"SheetFifo", [](const TempDir& d) { MakeFifo(d, "Images/font.bmp"); },
         SheetMissing("Images/font.bmp", NotRegular("./Images/font.bmp")), Strip::Shown},
        // An honest header on 2 GB of pixels (sparse): far past the size limit.
        {"PanelHonest2GbSparse",
         [](const TempDir& d) {
             std::vector<Uint8> header = Header(40, 16383, 32767, 32, 0, 54);
             Sparse(d, "Maps/a.bmp", header, 54 + 16383LL * 4 * 32767);
         },
         PanelLines(EveryLoad(TooLarge("Maps/a.bmp", 16383, 32767, 4096))), Strip::Missing},
        // A whole panel and then zeros up to 3 GB: its size no longer wraps to a negative int.
        {"PanelIn3GbSparseFile", [](const TempDir& d) { Sparse(d, "Maps/a.bmp", FullPanel(24), 3 * kGiB); }, kGood,
         Strip::Shown},
        {"PictureOverTheSizeLimit",
         [](const TempDir& d) { WriteBytes(At(d, "Images/font.bmp"), BmpBytes(4097, 2, 1, StripPanel())); },
         SheetMissing("Images/font.bmp", TooLarge("./Images/font.bmp", 4097, 2, 4096)), Strip::Shown},
        {"PanelAtTheSizeLimit", PanelOf(4096, 250, 8), kGood, Strip::Shown},
    };

    // Files that end inside the header: only "BM" and a few bytes, as a panel and as a sheet.
    for (const size_t size : {2, 14, 26, 53}) {
        const auto cut = [size](const std::vector<Uint8>& bytes) {
            return std::vector<Uint8>(bytes.begin(), bytes.begin() + static_cast<long>(size));
        };
        cases.push_back({"PanelHeaderCutAt" + std::to_string(size),
                         [=](const TempDir& d) { WriteBytes(At(d, "Maps/a.bmp"), cut(FullPanel(24))); }, kGood,
                         Strip::Missing});
        cases.push_back({"SheetHeaderCutAt" + std::to_string(size),
                         [=](const TempDir& d) {
                             WriteBytes(At(d, "Images/RAZAVID.bmp"), cut(ReadBytes(At(d, "Images/RAZAVID.bmp"))));
                         },
                         SheetMissing("Images/RAZAVID.bmp"), Strip::Shown});
    }

    // Every sprite sheet and the icon: gone, cut short, or garbage.
    for (const std::string& file : SpriteSheetFiles()) {
        std::string id = std::filesystem::path(file).stem().string();
        cases.push_back({"Missing_" + id, [file](const TempDir& d) { std::filesystem::remove(At(d, file)); },
                         SheetMissing(file), Strip::Shown});
        cases.push_back({"Truncated_" + id,
                         [file](const TempDir& d) {
                             const std::vector<Uint8> bytes = ReadBytes(At(d, file));
                             WriteBytes(At(d, file), {bytes.begin(), bytes.begin() + bytes.size() / 2});
                         },
                         SheetMissing(file), Strip::Shown});
        cases.push_back({"Garbage_" + id, [file](const TempDir& d) { WriteBytes(At(d, file), Garbage(3000, 5)); },
                         SheetMissing(file), Strip::Shown});
    }
    return cases;
}

// ---- Watching the directory ----

constexpr uintmax_t kLargestReadBack = 64u << 20;   // larger: a sparse giant, compared by size and time

struct FileState {
    uintmax_t size;
    long long mtimeNs;
    std::vector<Uint8> bytes;
    bool operator==(const FileState& o) const { return size == o.size && mtimeNs == o.mtimeNs && bytes == o.bytes; }
};

// Every file and directory under root, with size, modification time and contents.
std::map<std::string, FileState> Snapshot(const std::string& root)
{
    std::map<std::string, FileState> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        struct stat st {};
        lstat(entry.path().c_str(), &st);
        FileState state{static_cast<uintmax_t>(st.st_size), st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec, {}};
        if (S_ISREG(st.st_mode) && state.size <= kLargestReadBack) state.bytes = ReadBytes(entry.path().string());
        files[entry.path().string()] = state;
    }
    return files;
}

class BadFiles : public testing::TestWithParam<BadFile> {};

TEST_P(BadFiles, WholeGamePlaysOnAndSaysWhatWasWrong)
{
    const BadFile& c = GetParam();
    TempDir dir;
    WriteFallThroughGame(dir);
    c.spoil(dir);
    const auto before = Snapshot(dir.Path());

    bool stripShown = false;
    const DrivenRun run = DriveProgram(Watched(FullStageGames(1, kFirstPlayFlip), [&](const DrivenFlip& f) {
        if (f.inGame == kFirstPlayFlip) stripShown = NearRgb(ReadRgb(f.screen, 300, 4), kStripColour);
    }));

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.flips, kGameFlips) << "the stage did not run its 4000 frames";
    EXPECT_TRUE(std::regex_match(run.output, std::regex(c.output))) << "printed:\n" << run.output;
    EXPECT_EQ(stripShown, c.strip == Strip::Shown);
    const auto after = Snapshot(dir.Path());
    EXPECT_TRUE(before == after) << "the game wrote, changed or removed a file";
}

INSTANTIATE_TEST_SUITE_P(Corpus, BadFiles, testing::ValuesIn(Corpus()),
                         [](const testing::TestParamInfo<BadFile>& info) { return info.param.name; });

}
