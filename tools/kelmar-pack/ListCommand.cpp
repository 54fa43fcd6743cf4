// kelmar-pack list: every header field of every entry, as a table or JSON.

#include "Commands.h"

#include "base/PrintableName.h"
#include "io/rar/RarArchive.h"

#include <cstdio>

namespace kelmar::pack {

namespace {

// Host values 0 to 5 index the table; any value of 6 or more prints as "unknown".
const char* hostName(std::uint8_t host) {
    static const char* const names[] = {"MS-DOS", "OS/2", "Windows", "Unix", "Mac OS", "BeOS"};
    return host < 6 ? names[host] : "unknown";
}

// MS-DOS date and time as "YYYY-MM-DD hh:mm:ss", with the whole seconds of
// any extended precision added (an odd second).
std::string dosTimeText(std::uint32_t t, std::uint32_t extra100ns) {
    char text[32];
    // The packed fields are the year from 1980 in bits 25 and up, month in 21–24, day in 16–20,
    // hour in 11–15, minute in 5–10 and seconds in two-second units in 0–4. For example, a seconds
    // field of 14 with an extra of 10,000,000 (one second) prints 29.
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", 1980 + (t >> 25), (t >> 21) & 15, (t >> 16) & 31,
                  (t >> 11) & 31, (t >> 5) & 63, (t & 31) * 2 + extra100ns / 10000000);
    return text;
}

// A JSON string literal; bytes that are not UTF-8 are taken as Latin-1.
std::string jsonString(const std::string& s) {
    std::string out = "\"";
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", c);
            out += esc;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // Keep a well-formed UTF-8 sequence, escape anything else.
            const std::size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
            bool valid = n > 0 && i + n <= s.size();
            // Each following byte must have the 10xxxxxx form. A sequence cut short by the end of
            // the string fails the bound check above.
            for (std::size_t k = 1; valid && k < n; ++k) valid = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
            if (valid) {
                out.append(s, i, n);
                // The loop's own increment steps past the last byte of the sequence.
                i += n - 1;
            } else {
                char esc[8];
                std::snprintf(esc, sizeof esc, "\\u%04x", c);
                out += esc;
            }
        }
    }
    return out + "\"";
}

// Every format other than Rar50 is labelled "rar15".
const char* formatName(RarFormat format) { return format == RarFormat::Rar50 ? "rar5" : "rar15"; }

void printJson(const std::string& path, const RarArchive& archive) {
    std::printf("{\"archive\": %s, \"offset\": %llu, \"format\": \"%s\", \"entries\": [", jsonString(path).c_str(),
                static_cast<unsigned long long>(archive.archiveOffset()), formatName(archive.format()));
    // The separator is empty before the first entry and a comma after it, so the array never gets
    // a trailing comma.
    const char* separator = "";
    for (const RarEntry& entry : archive.entries()) {
        const ArchiveEntryInfo& e = entry.info;
        // Subtracting '0' from the method byte turns a digit character such as '3' into the number
        // 3.
        std::printf("%s\n  {\"name\": %s, \"name_length\": %u, \"packed_size\": %llu, \"unpacked_size\": %llu, "
                    "\"host_os\": %u, \"host_os_name\": \"%s\", \"crc32\": %u, \"dos_time\": %u, \"time\": \"%s\", \"time_extra_100ns\": %u, "
                    "\"unpack_version\": %u, \"method\": %d, \"attributes\": %u, \"flags\": %u, "
                    "\"encrypted\": %s, \"directory\": %s, \"solid\": %s}",
                    separator, jsonString(e.name).c_str(), e.nameLength, static_cast<unsigned long long>(e.packedSize),
                    static_cast<unsigned long long>(e.unpackedSize), e.hostSystem, hostName(e.hostSystem),
                    e.fileChecksum, e.fileTime, dosTimeText(e.fileTime, e.fileTimeExtra).c_str(), e.fileTimeExtra, e.unpackVersion, e.method - '0',
                    e.attributes, e.headerFlags, e.encrypted ? "true" : "false", e.directory ? "true" : "false",
                    e.solid ? "true" : "false");
        separator = ",";
    }
    std::printf("\n]}\n");
}

void printTable(const std::string& path, const RarArchive& archive) {
    std::printf("%s: %s archive at offset %llu, %zu entries\n", path.c_str(), formatName(archive.format()),
                static_cast<unsigned long long>(archive.archiveOffset()), archive.entries().size());
    std::printf("%12s %12s %-8s %3s %4s %-8s %-19s %8s %s\n", "size", "packed", "host", "ver", "meth", "crc32", "time",
                "attrib", "name");
    for (const RarEntry& entry : archive.entries()) {
        const ArchiveEntryInfo& e = entry.info;
        // The CRC and attributes print as eight hex digits, and the folder, encrypted and solid
        // marks follow the name.
        std::printf("%12llu %12llu %-8s %3u %4d %08x %-19s %08x %s%s%s%s\n", static_cast<unsigned long long>(e.unpackedSize),
                    static_cast<unsigned long long>(e.packedSize), hostName(e.hostSystem), e.unpackVersion,
                    e.method - '0', e.fileChecksum, dosTimeText(e.fileTime, e.fileTimeExtra).c_str(), e.attributes, printableName(e.name).c_str(),
                    e.directory ? "  [folder]" : "", e.encrypted ? "  [encrypted]" : "", e.solid ? "  [solid]" : "");
    }
}

}  // namespace

int listArchive(const std::string& path, bool json) {
    RarArchive archive([](const std::string& line) { complain(line); });
    // A failed open has already complained through the callback. Entries read before any damage
    // are still listed below.
    if (!archive.open(FileSource::open(path), 0, path)) return 1;
    if (json) printJson(path, archive);
    else printTable(path, archive);
    // What could be read is listed; the damage (said by open) still fails.
    return archive.damage().empty() ? 0 : 1;
}

}  // namespace kelmar::pack
