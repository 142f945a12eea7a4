/*
 * Reads an art source into a palette, which maps characters to colours, and a list of directives,
 * each holding its words and the pixel rows beneath it. A line like "c = r g b" is a palette
 * entry. A blank-free line directly under a directive is one of its pixel rows. Any other line
 * starts a new directive. The ArtSource accessors turn words into numbers and colours, and every
 * failure ends the process through StopBuild with the file and line, so callers never receive a
 * bad value.
 */
#include "artsource.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// A palette line has a non-blank character, a space, then '=' in its third column, as in "g = 40
// 160 60"; a pixel row holds no blanks, so it never matches.
bool IsPaletteLine(const std::string& line)
{
    return line.size() >= 3 && line[0] != ' ' && line[1] == ' ' && line[2] == '=';
}

// Splits on blanks; text between double quotes is one word (without the quotes).
bool SplitWords(const std::string& line, std::vector<std::string>& words)
{
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            i++;
            continue;
        }
        if (line[i] == '"') {
            size_t end = line.find('"', i + 1);
            if (end == std::string::npos) return false;
            words.push_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        size_t end = line.find_first_of(" \t", i);
        if (end == std::string::npos) end = line.size();
        words.push_back(line.substr(i, end - i));
        i = end;
    }
    return true;
}

bool ParseInt(const std::string& word, int& out)
{
    if (word.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(word.c_str(), &end, 10);
    // strtol stops at the first character that is not a digit, so "12px" leaves end on 'p' and is
    // rejected.
    if (*end != '\0') return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

void StopBuild(const std::string& where, const std::string& message)
{
    std::fprintf(stderr, "%s: %s\n", where.c_str(), message.c_str());
    std::exit(1);
}

bool ParseHexColour(const std::string& word, Rgb& out)
{
    if (word.size() != 7 || word[0] != '#') return false;
    char* end = nullptr;
    // For "#ff8000" v is 0xff8000, which the shifts and byte casts below split into red 255, green
    // 128, blue 0.
    unsigned long v = std::strtoul(word.c_str() + 1, &end, 16);
    if (*end != '\0') return false;
    out = Rgb{static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
    return true;
}

void ArtSource::Fail(int line, const std::string& message) const
{
    StopBuild(path + ":" + std::to_string(line), message);
}

Rgb ArtSource::Colour(char c, int line) const
{
    auto it = palette.find(c);
    // Fail never returns because StopBuild exits, so it->second is only reached for a key that was
    // found.
    if (it == palette.end()) Fail(line, std::string("pixel '") + c + "' is not in the palette");
    return it->second;
}

const Directive* ArtSource::Find(const std::string& keyword) const
{
    // Only the first directive with the keyword is returned; the callers' loops over directives
    // still see any later ones.
    for (const Directive& d : directives)
        if (d.words[0] == keyword) return &d;
    return nullptr;
}

const std::string& ArtSource::Word(const Directive& d, size_t i) const
{
    if (i >= d.words.size()) Fail(d.line, "'" + d.words[0] + "' needs more words");
    return d.words[i];
}

int ArtSource::Int(const Directive& d, size_t i) const
{
    int v = 0;
    // Word runs first, so a missing word is reported as "needs more words" before d.words[i] is
    // read here.
    if (!ParseInt(Word(d, i), v)) Fail(d.line, "'" + d.words[i] + "' is not a whole number");
    return v;
}

Rgb ArtSource::Hex(const Directive& d, size_t i) const
{
    Rgb c;
    if (!ParseHexColour(Word(d, i), c)) Fail(d.line, "'" + d.words[i] + "' is not a colour #rrggbb");
    return c;
}

void ArtSource::CheckRows(const Directive& d) const
{
    // The first row sets the width and every row must match it, so callers may index the rows as a
    // rectangle.
    if (d.rows.empty()) Fail(d.line, "'" + d.words[0] + "' needs pixel rows below it");
    for (const std::string& row : d.rows)
        if (row.size() != d.rows[0].size())
            Fail(d.line, "the rows under '" + d.words[0] + "' differ in width");
}

ArtSource ReadArtSource(const std::string& path)
{
    std::ifstream file(path);
    if (!file) StopBuild(path, "cannot be read");

    ArtSource src;
    src.path = path;
    // Pushing onto directives may move its elements, but open is set to back() right after each
    // push, so it never points at a moved element.
    Directive* open = nullptr;  // the directive that pixel rows are added to
    std::string line;
    for (int number = 1; std::getline(file, line); number++) {
        // Trailing carriage returns and blanks are stripped, so Windows line ends or stray spaces
        // cannot turn a pixel row into a directive.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        if (line.empty()) {
            open = nullptr;
            continue;
        }
        // Comment lines leave the open block as it is, so a comment may sit between pixel rows.
        if (line[0] == '#') continue;
        if (IsPaletteLine(line)) {
            std::istringstream in(line.substr(3));
            int r = -1, g = -1, b = -1;
            in >> r >> g >> b;
            if (!in || r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255)
                src.Fail(number, "a palette line is 'c = red green blue', each 0 to 255");
            src.palette[line[0]] = Rgb{static_cast<uint8_t>(r), static_cast<uint8_t>(g),
                                       static_cast<uint8_t>(b)};
            open = nullptr;
            continue;
        }
        if (line.find_first_of(" \t") == std::string::npos && !src.directives.empty() &&
            open != nullptr) {
            open->rows.push_back(line);
            continue;
        }
        Directive d;
        d.line = number;
        if (!SplitWords(line, d.words)) src.Fail(number, "a quote is not closed");
        // A lone word here is a pixel row with no open directive, for example one that follows a
        // blank line.
        if (d.words.size() < 2) src.Fail(number, "pixel rows must follow a directive, with no blank line between");
        src.directives.push_back(d);
        open = &src.directives.back();
    }
    return src;
}
