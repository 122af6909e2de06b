/*
 * Turns a catalogue of classes, functions and objects into Markdown and splices that text into the
 * guide. renderSection writes the class tree, the class headings and the tables of globals; a link
 * in them works only because writeClass writes the heading it points to. unknownNotes checks the
 * notes against the same catalogue. replaceSection deals with text alone and relies on the section
 * ending in a newline. No state is kept between calls.
 */
#include "tools/luadoc/GuideSection.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <vector>

namespace luadoc
{

namespace
{

std::string code(const std::string& text)
{
    return "`" + text + "`";
}

// GitHub's anchor of a heading that holds only the name in backticks.
std::string anchor(const std::string& name)
{
    std::string result;
    // The cast matters because std::tolower is undefined for a negative char. "SceneNode" gives
    // "scenenode".
    for (char c : name)
        result.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return result;
}

// Use this only for a class of the catalogue: the target is the heading that writeClass writes,
// and other names have none.
std::string link(const std::string& name)
{
    return "[" + code(name) + "](#" + anchor(name) + ")";
}

std::string accessText(const PropertyEntry& property)
{
    // Both flags are tested first, or a read/write property would be reported as read only.
    if (property.readable && property.writable)
        return "read/write";
    if (property.readable)
        return "read only";
    if (property.writable)
        return "write only";
    // Reached when the class names the property but neither its getter nor its setter can be
    // called.
    return "not assignable";
}

std::string joined(const std::vector<std::string>& names)
{
    std::string text;
    // The backticks make the text non-empty after the first name, so the separator is left out
    // only once: "a" and "b" give "`a`, `b`", and an empty list gives an empty string.
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + code(name);
    return text;
}

// Null when there is no note. The pointer refers into the map, so it must not outlive the notes.
const std::string* note(const Notes& notes, const std::string& name)
{
    auto found = notes.find(name);
    return found == notes.end() ? nullptr : &found->second;
}

// The classes as an indented list under their bases; a class whose base is not a native class
// (or that has none) starts a tree of its own.
void writeTree(std::ostringstream& out, const Catalogue& catalogue, const std::string& base, int depth)
{
    // Scanning the whole catalogue at every level keeps siblings in the catalogue's order, which
    // is by name.
    for (const ClassEntry& entry : catalogue.classes)
    {
        if (entry.base != base)
            continue;
        // Two spaces per level make Markdown nest the items: depth 2 indents by four spaces.
        out << std::string(static_cast<size_t>(depth) * 2, ' ') << "- " << link(entry.name) << "\n";
        // A class that names itself as its own base cannot be declared, so this ends.
        writeTree(out, catalogue, entry.name, depth + 1);
    }
}

bool isKnownClass(const Catalogue& catalogue, const std::string& name)
{
    return std::any_of(catalogue.classes.begin(), catalogue.classes.end(),
                       [&](const ClassEntry& entry) { return entry.name == name; });
}

void writeClass(std::ostringstream& out, const Catalogue& catalogue, const ClassEntry& entry,
                const Notes& notes)
{
    out << "\n### " << code(entry.name) << "\n\n";
    // Three cases: no base, a base with its own heading to link to, and a base outside the
    // catalogue, which is named without a link because the link would lead nowhere.
    if (entry.base.empty())
        out << "No base class.";
    else if (isKnownClass(catalogue, entry.base))
        out << "Derives from " << link(entry.base) << ".";
    else
        out << "Derives from " << code(entry.base) << ", a class of the scripts.";
    // The note continues the line of the base sentence, so the line end is written only after it.
    if (const std::string* text = note(notes, entry.name))
        out << " " << *text;
    out << "\n";
    if (!entry.properties.empty())
    {
        // The leading newline leaves the blank line that sets the table apart from the paragraph
        // above.
        out << "\n| property | access |\n|---|---|\n";
        for (const PropertyEntry& property : entry.properties)
            out << "| " << code(property.name) << " | " << accessText(property) << " |\n";
    }
    if (!entry.methods.empty())
        out << "\nMethods: " << joined(entry.methods) << ".\n";
}

} // namespace

std::string renderSection(const Catalogue& catalogue, const Notes& classNotes, const Notes& functionNotes)
{
    std::ostringstream out;
    out << "## Classes\n\n";
    out << "Every class that the engine and the game declare to scripts, with the methods and the "
           "properties each declares itself; an object also has those of its bases. A property is "
           "read as `object.name` and assigned as `object.name = value`; a method is called as "
           "`object:method(...)`.";
    // The shared methods are told once here instead of being repeated under each class.
    if (!catalogue.commonMethods.empty())
        out << " Every object also has " << joined(catalogue.commonMethods) << ".";
    out << "\n\n";
    // An empty base selects the classes that derive from nothing, the roots of the tree.
    writeTree(out, catalogue, std::string(), 0);
    for (const ClassEntry& entry : catalogue.classes)
        if (!entry.base.empty() && !isKnownClass(catalogue, entry.base))
            writeTree(out, catalogue, entry.base, 0);
    for (const ClassEntry& entry : catalogue.classes)
        writeClass(out, catalogue, entry, classNotes);

    // An empty list drops its heading too, so no table is left without rows.
    if (!catalogue.functions.empty())
    {
        out << "\n## Global functions\n\n";
        out << "Functions the engine binds (\"engine\") or the data folder's scripts define (their "
               "file), as globals or in global tables.\n\n";
        out << "| function | from | |\n|---|---|---|\n";
        for (const FunctionEntry& function : catalogue.functions)
        {
            // A function without a note still gets its row, with the last cell empty.
            const std::string* text = note(functionNotes, function.name);
            out << "| " << code(function.name) << " | "
                << (function.source.empty() ? std::string("engine") : code(function.source)) << " | "
                << (text ? *text : std::string()) << " |\n";
        }
    }
    if (!catalogue.objects.empty())
    {
        out << "\n## Global objects\n\nObjects the engine publishes as globals once the game has "
               "started.\n\n";
        out << "| global | class |\n|---|---|\n";
        for (const ObjectEntry& object : catalogue.objects)
            out << "| " << code(object.name) << " | "
                << (isKnownClass(catalogue, object.className) ? link(object.className)
                                                              : code(object.className))
                << " |\n";
    }
    // A blank line ends the last table before the end marker.
    out << "\n";
    return out.str();
}

std::vector<std::string> unknownNotes(const Catalogue& catalogue, const Notes& classNotes,
                                      const Notes& functionNotes)
{
    std::vector<std::string> unknown;
    for (const auto& [name, text] : classNotes)
        if (!isKnownClass(catalogue, name))
            unknown.push_back(name);
    // Functions are matched by their full listed name, so one in a table needs its prefix, as in
    // "tovan.messageBox".
    for (const auto& note : functionNotes)
    {
        const std::string& name = note.first;
        if (std::none_of(catalogue.functions.begin(), catalogue.functions.end(),
                         [&](const FunctionEntry& function) { return function.name == name; }))
            unknown.push_back(name);
    }
    // Class names and function names were appended one group after the other, so the joined list
    // has to be sorted again.
    std::sort(unknown.begin(), unknown.end());
    return unknown;
}

Replacement replaceSection(const std::string& guide, const std::string& section)
{
    Replacement result;
    // Each marker must stand alone on its line, so that a mention in the prose is never taken.
    auto findLine = [&](const std::string& marker, size_t from) -> size_t
    {
        // A match that fails the line test is skipped by searching on from the next character, so
        // a marker quoted in a sentence does not hide the real one below it.
        for (size_t at = guide.find(marker, from); at != std::string::npos; at = guide.find(marker, at + 1))
        {
            const bool startsLine = at == 0 || guide[at - 1] == '\n';
            const size_t end = at + marker.size();
            // The end of the guide, "\n" and "\r\n" all count as a line end, so a guide with
            // Windows line ends is accepted as well.
            const bool endsLine = end == guide.size() || guide[end] == '\n' ||
                                  (guide[end] == '\r' && end + 1 < guide.size() && guide[end + 1] == '\n');
            if (startsLine && endsLine)
                return at;
        }
        return std::string::npos;
    };
    const std::string begin = kBeginMarker;
    const std::string end = kEndMarker;
    const size_t beginAt = findLine(begin, 0);
    // The search starts at 0 and not at the begin marker, so that markers in the wrong order are
    // reported as such and not as a missing end marker.
    const size_t endAt = findLine(end, 0);
    if (beginAt == std::string::npos || endAt == std::string::npos)
    {
        result.error =
            "the guide lacks the marker line \"" + (beginAt == std::string::npos ? begin : end) + "\"";
        return result;
    }
    // With a second marker line it would be unclear which text is generated, so nothing is
    // replaced.
    if (findLine(begin, beginAt + 1) != std::string::npos || findLine(end, endAt + 1) != std::string::npos)
    {
        result.error = "the guide holds a marker line more than once";
        return result;
    }
    if (endAt < beginAt)
    {
        result.error = "the guide's end marker comes before its begin marker";
        return result;
    }
    // The newline is sure to exist, since the end marker starts a later line. In
    // "A\n<begin>\nold\n<end>\n" the body starts at "old"; the text up to there and the text from
    // the end marker on are kept, and only "old\n" gives way to the section.
    const size_t bodyStart = guide.find('\n', beginAt) + 1;
    result.text = guide.substr(0, bodyStart) + section + guide.substr(endAt);
    result.ok = true;
    return result;
}

} // namespace luadoc
