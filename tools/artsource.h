#ifndef FARRUN_TOOLS_ARTSOURCE_H
#define FARRUN_TOOLS_ARTSOURCE_H

// The one text format behind every picture source under assets/:
//
//   # a comment line
//   o = 28 20 40 outline        palette: one character, its red green blue, an optional name
//   sheet 544 256               a directive: words, "quoted text" counts as one word
//   pose 0 0 walking            a directive followed by pixel rows (no blanks inside a row)
//   ..oo..
//   .oyyo.
//                               a blank line ends the rows
//
// Each kind of source (sheet, font, tile set, panel, layout) gives the directives their meaning.

#include <map>
#include <string>
#include <vector>

#include "artimage.h"

struct Directive {
    int line = 0;                     // source line of the directive, for messages
    std::vector<std::string> words;   // words[0] is the keyword
    std::vector<std::string> rows;    // pixel rows that follow it, top first
};

class ArtSource {
public:
    std::string path;
    std::map<char, Rgb> palette;
    std::vector<Directive> directives;

    // Stops the build with "path:line: message".
    [[noreturn]] void Fail(int line, const std::string& message) const;
    // The colour of a pixel character; an unknown character stops the build.
    Rgb Colour(char c, int line) const;
    // The first directive with this keyword, or null.
    const Directive* Find(const std::string& keyword) const;
    // Word i of a directive as a whole number; a missing or malformed word stops the build.
    int Int(const Directive& d, size_t i) const;
    // Word i as a colour written #rrggbb.
    Rgb Hex(const Directive& d, size_t i) const;
    // Word i, which must be there.
    const std::string& Word(const Directive& d, size_t i) const;
    // The rows of d, all of one width; a ragged or empty block stops the build.
    void CheckRows(const Directive& d) const;
};

// Reads and splits a source file; a file that cannot be read or parsed stops the build.
ArtSource ReadArtSource(const std::string& path);

// Parses #rrggbb; false when the word is not such a colour.
bool ParseHexColour(const std::string& word, Rgb& out);

// Prints "where: message" and ends the tool with a failure.
[[noreturn]] void StopBuild(const std::string& where, const std::string& message);

#endif
