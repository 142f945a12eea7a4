// makeart: draws the game's pictures and terrain from the text sources under assets/.
//
//   makeart ASSET_DIR DATA_DIR
//   makeart --icons ASSET_DIR ICON_DIR
//
// Writes map.ini, sections.ini, p.bmp, Maps/<panel>.bmp for every assets/terrain/panels/<panel>.txt, and the
// pictures under Images/. With --icons, writes the menu icon, the window icon enlarged by whole
// factors, as ICON_DIR/hicolor/<size>x<size>/apps/farrun.png. The same sources always give the
// same bytes.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "artimage.h"
#include "artrender.h"
#include "artsource.h"
#include "DataFiles.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPanelWidth = 420;   // the window, and so every terrain panel
constexpr int kPanelHeight = 250;
constexpr size_t kMapTokenMax = 29;  // the game keeps each map-list entry in 30 bytes

constexpr const char* kIconSource = "sprites/icon.txt";
// The icon theme sizes a desktop asks for most; each a whole multiple of the drawn icon.
constexpr int kIconSizes[] = {32, 64, 128, 256, 512};

enum class Kind { Sheet, Layout };

struct Picture {
    Kind kind;
    const char* source;  // under the asset directory
    const char* target;  // the game's name for it, under the data directory
};

// The pictures the game loads by fixed names.
const Picture kPictures[] = {
    {Kind::Sheet, "sprites/runner.txt", kRunnerImageFile},
    {Kind::Sheet, "sprites/beam.txt", kBeamImageFile},
    {Kind::Sheet, "sprites/shot.txt", kShotImageFile},
    {Kind::Sheet, "sprites/burst.txt", kBurstImageFile},
    {Kind::Sheet, kIconSource, kIconFile},
    {Kind::Layout, "pictures/font.txt", kFontFile},
    {Kind::Layout, "pictures/num.txt", kDigitImageFile},
    {Kind::Layout, "pictures/title.txt", kTitleImageFile},
    {Kind::Layout, "pictures/result.txt", kResultImageFile},
    {Kind::Layout, "pictures/sky.txt", kBackdropFile},
};

void Save(const std::string& path, const Image& image)
{
    if (!WriteBytes(path, EncodeBmp(image))) StopBuild(path, "cannot be written");
}

// The panel sources in name order, so the build does not depend on directory order.
std::vector<fs::path> PanelSources(const std::string& assetDir)
{
    std::vector<fs::path> panels;
    for (const auto& entry : fs::directory_iterator(assetDir + "/terrain/panels"))
        if (entry.path().extension() == ".txt") panels.push_back(entry.path());
    std::sort(panels.begin(), panels.end());
    return panels;
}

// The map list is copied as it is, after checking that the game can read it and that every
// panel it names is one we draw.
std::vector<std::string> CopyMapList(const std::string& source, const std::string& target,
                                     const std::set<std::string>& drawn)
{
    std::ifstream in(source, std::ios::binary);
    if (!in) StopBuild(source, "cannot be read");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    std::istringstream tokens(text);
    std::string token;
    std::vector<std::string> names;
    bool ended = false;
    while (tokens >> token) {
        if (token.size() > kMapTokenMax) StopBuild(source, "'" + token + "' is longer than 29 characters");
        if (token == "EOF") {
            ended = true;
            break;
        }
        if (!drawn.count(token)) StopBuild(source, "'" + token + "' is not a panel under assets/terrain/panels");
        names.push_back(token);
    }
    if (!ended) StopBuild(source, "the list must end with EOF");
    if (names.size() < 2) StopBuild(source, "the list needs at least two panels");
    if (!WriteBytes(target, std::vector<uint8_t>(text.begin(), text.end())))
        StopBuild(target, "cannot be written");
    return names;
}

// The course's sections are copied as they are, after checking that each begins at a panel of
// the map list, later in it than the section before.
void CopySections(const std::string& source, const std::string& target, const std::vector<std::string>& listNames)
{
    std::ifstream in(source, std::ios::binary);
    if (!in) StopBuild(source, "cannot be read");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream lines(text);
    std::string line;
    long previous = -1;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string name, panel;
        if (!(words >> name) || name[0] == '#') continue;
        if (!(words >> panel)) StopBuild(source, "'" + name + "' names no panel");
        const auto found = std::find(listNames.begin(), listNames.end(), panel);
        if (found == listNames.end()) StopBuild(source, "'" + panel + "' is not in map.ini");
        const long entry = found - listNames.begin();
        if (entry <= previous) StopBuild(source, "'" + name + "' begins before the section above it");
        previous = entry;
    }
    if (!WriteBytes(target, std::vector<uint8_t>(text.begin(), text.end())))
        StopBuild(target, "cannot be written");
}

// The menu icons: the window icon's pixels, each grown to a square block, never resampled.
void MakeIcons(const std::string& assetDir, const std::string& iconDir)
{
    const std::string source = assetDir + "/" + kIconSource;
    const Image icon = DrawSheet(source).image;
    for (int size : kIconSizes) {
        if (icon.Width() != icon.Height() || size % icon.Width() != 0)
            StopBuild(source, "the icon must be square and divide " + std::to_string(size) + " evenly");
        const std::string side = std::to_string(size);
        const std::string target = iconDir + "/hicolor/" + side + "x" + side + "/apps/farrun.png";
        if (!WriteBytes(target, EncodePng(ScaleUp(icon, size / icon.Width()))))
            StopBuild(target, "cannot be written");
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--icons") {
        MakeIcons(argv[2], argv[3]);
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: makeart ASSET_DIR DATA_DIR\n       makeart --icons ASSET_DIR ICON_DIR\n");
        return 2;
    }
    const std::string assetDir = argv[1];
    const std::string dataDir = argv[2];

    TileSet tiles = ReadTileSet(assetDir + "/terrain/tiles.txt");
    if (kPanelWidth % tiles.size != 0 || kPanelHeight % tiles.size != 0)
        StopBuild(assetDir + "/terrain/tiles.txt", "tiles must divide the 420x250 panel evenly");

    for (const Picture& p : kPictures) {
        std::string source = assetDir + "/" + p.source;
        Image image = p.kind == Kind::Sheet ? DrawSheet(source).image : DrawLayout(source, assetDir, tiles);
        Save(dataDir + "/" + p.target, image);
    }

    std::set<std::string> drawn;
    for (const fs::path& panel : PanelSources(assetDir)) {
        std::string name = "Maps/" + panel.stem().string() + ".bmp";
        Save(dataDir + "/" + name, DrawPanel(panel.string(), tiles, kPanelWidth, kPanelHeight));
        drawn.insert(name);
    }
    const std::vector<std::string> listNames = CopyMapList(assetDir + "/map.ini", dataDir + "/" + kMapListFile, drawn);
    CopySections(assetDir + "/sections.ini", dataDir + "/" + kSectionsFile, listNames);
    return 0;
}
