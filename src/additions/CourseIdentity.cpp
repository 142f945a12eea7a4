/*
 * Builds a course's identity from its map list names, their terrain checksum and, on the same
 * course only, its sections. SectionsChecksum chains CRC-32 over each section's fields.
 * PutSections writes the sections field of a file, and ReadSections reads it back against that
 * file's own map list, taking each panel from the list entry rather than from the file.
 * ShippedSections gives the sections that files of an older format are taken to have been made
 * with.
 */
#include "CourseIdentity.h"

namespace {
// The sections the game has shipped since the default game had them (assets/sections.ini).
const SectionMark kShipped[] = {
    {"meadow", 0, "Maps/meadow.bmp"}, {"ruins", 10, "Maps/gate.bmp"}, {"works", 20, "Maps/yard.bmp"}};
}

// Each field feeds the running CRC in turn, with a NUL after each name and panel so that a name
// and panel of "ab" and "c" differ from "a" and "bc"; {"meadow", 0, "Maps/meadow.bmp"} feeds
// "meadow", NUL, the byte 0, "Maps/meadow.bmp", NUL.
Uint32 SectionsChecksum(const std::vector<SectionMark>& sections)
{
    constexpr char kEnd = '\0';
    Uint32 crc = 0;
    for (const SectionMark& s : sections) {
        crc = Crc32(s.name.data(), s.name.size(), crc);
        crc = Crc32(&kEnd, 1, crc);
        const Uint8 entry = static_cast<Uint8>(s.entry);
        crc = Crc32(&entry, 1, crc);
        crc = Crc32(s.panel.data(), s.panel.size(), crc);
        crc = Crc32(&kEnd, 1, crc);
    }
    return crc;
}

Uint32 CourseIdentity::SectionsChecksum() const { return ::SectionsChecksum(sections); }

CourseIdentity CourseIdentityOf(const std::vector<std::string>& listNames, const CourseSections& sections,
                                CourseRules rules)
{
    CourseIdentity identity;
    identity.listNames = listNames;
    identity.terrainChecksum = TerrainChecksum(listNames);
    // On the continuing list the identity keeps no sections, so two such courses compare on list
    // and terrain alone.
    if (rules == CourseRules::kContinuingList) return identity;
    for (int i = 0; i < sections.Count(); i++) identity.sections.push_back({sections.At(i).name, sections.At(i).firstEntry, sections.At(i).panel});
    return identity;
}

std::vector<SectionMark> ShippedSections(CourseRules rules)
{
    if (rules == CourseRules::kContinuingList) return {};
    return std::vector<SectionMark>(std::begin(kShipped), std::end(kShipped));
}

std::string DescribeSections(const std::vector<SectionMark>& sections)
{
    if (sections.empty()) return "none";
    std::string text;
    for (const SectionMark& s : sections) text += (text.empty() ? "" : " ") + ShownText(s.name);
    return text;
}

void PutSections(std::string& out, const std::vector<SectionMark>& sections)
{
    PutU8(out, static_cast<Uint32>(sections.size()));
    for (const SectionMark& s : sections) {
        PutU8(out, static_cast<Uint32>(s.name.size()));
        out += s.name;
        // Only the name and entry are written; the reader rebuilds the panel from its own list, so
        // the two cannot disagree.
        PutU8(out, static_cast<Uint32>(s.entry));
    }
}

bool ReadSections(ByteReader& in, const std::vector<std::string>& listNames, std::vector<SectionMark>* sections,
                  std::string* error)
{
    sections->clear();
    const Uint32 count = in.U8();
    if (count > kMaxSections) {
        *error = "damaged: " + std::to_string(count) + " sections";
        return false;
    }
    for (Uint32 i = 0; i < count && !in.Short(); i++) {
        const Uint32 length = in.U8();
        if (!in.Short() && (length == 0 || length > kMaxSectionNameBytes)) {
            *error = "damaged: a section name of " + std::to_string(length) + " characters";
            return false;
        }
        const std::string name = in.Text(length);
        const Uint32 entry = in.U8();
        // Input that ran out ends here with true, keeping the sections already read; the loop
        // condition does the same between sections.
        if (in.Short()) return true;
        if (entry >= listNames.size()) {
            *error = "damaged: a section begins at entry " + std::to_string(entry) + " of a list of " +
                     std::to_string(listNames.size()) + " names";
            return false;
        }
        // Entries must rise strictly: a repeated or earlier entry is refused.
        if (!sections->empty() && static_cast<int>(entry) <= sections->back().entry) {
            *error = "damaged: its sections are out of order";
            return false;
        }
        sections->push_back({name, static_cast<int>(entry), listNames[entry]});
    }
    return true;
}
