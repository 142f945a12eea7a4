#ifndef FARRUN_COURSEIDENTITY_H
#define FARRUN_COURSEIDENTITY_H

#include <SDL.h>

#include <string>
#include <vector>

#include "Course.h"
#include "CourseSections.h"
#include "Files.h"

// What makes two courses the same: the map list's names and the panel files they name (the
// terrain checksum), and the sections as read, which ease the fire in and set the splits. Every
// file that carries a course (a recorded run, the best run) and the run code take it from
// CourseIdentityOf, so that none can count as one course what another counts as two.

// A section as the course's identity keeps it: its name and the map list entry that begins it,
// with that entry's panel name.
struct SectionMark {
    std::string name;
    int entry;
    std::string panel;
    bool operator==(const SectionMark& o) const { return name == o.name && entry == o.entry && panel == o.panel; }
};

struct CourseIdentity {
    std::vector<std::string> listNames;   // the map list, up to its "EOF"
    Uint32 terrainChecksum = 0;           // TerrainChecksum of the names
    std::vector<SectionMark> sections;    // as read; none on the continuing list
    // CRC-32 of the sections: each name, a NUL, its entry (a byte), its panel, a NUL. 0 for none.
    Uint32 SectionsChecksum() const;
    bool operator==(const CourseIdentity& o) const
    {
        return listNames == o.listNames && terrainChecksum == o.terrainChecksum && sections == o.sections;
    }
};

// The one place a course's identity is made. On the continuing list (--classic) the sections do
// not reach play, and the identity holds none.
CourseIdentity CourseIdentityOf(const std::vector<std::string>& listNames, const CourseSections& sections,
                                CourseRules rules);
// The sections a file of an older format was made with: the ones the game shipped, for the
// same course; none for the continuing list.
std::vector<SectionMark> ShippedSections(CourseRules rules);
Uint32 SectionsChecksum(const std::vector<SectionMark>& sections);
// The sections as one line: "meadow ruins works", or "none".
std::string DescribeSections(const std::vector<SectionMark>& sections);

// The sections field of a file: a count (0 to kMaxSections), then each name (its length, 1 to
// kMaxSectionNameBytes, and its bytes) and the map list entry of its panel, in rising order. Read against the
// file's own list; false with why in *error.
void PutSections(std::string& out, const std::vector<SectionMark>& sections);
bool ReadSections(ByteReader& in, const std::vector<std::string>& listNames, std::vector<SectionMark>* sections,
                  std::string* error);

#endif
