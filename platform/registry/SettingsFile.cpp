/*
 * Reads the settings text into a tree of keys and writes it back. parseSettingsFile cuts the text
 * into lines and carries the current key from one to the next, so a value lands in the key last
 * named above it. The tree finds subkeys and values by folded name but stores the spelling first
 * given, so look-ups ignore ASCII case while writing preserves it. Each path is checked before it
 * adds a key, which bounds the depth of the tree and with it the recursion in formatKeys.
 */
#include "platform/registry/SettingsFile.h"

namespace platform::registry
{

namespace
{

constexpr std::string_view SIGNATURE = "larkspur-settings 1";

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads a quoted text starting at pos (which must hold the opening quote); pos ends after the
// closing quote.
bool readQuoted(std::string_view line, size_t& pos, std::string& out, std::string& error)
{
    if (pos >= line.size() || line[pos] != '"')
    {
        error = "a quoted text was expected";
        return false;
    }
    ++pos;
    out.clear();
    while (pos < line.size())
    {
        char c = line[pos++];
        if (c == '"')
            return true;
        if (c != '\\')
        {
            out += c;
            continue;
        }
        // A backslash at the very end of the line has nothing to escape, so the text counts as
        // unterminated.
        if (pos >= line.size())
            break;
        char escaped = line[pos++];
        if (escaped == '\\' || escaped == '"')
        {
            out += escaped;
            continue;
        }
        // Both digits are required: \x1f gives byte 31 (1 * 16 + 15), while \x1 followed by the
        // closing quote is refused as an unknown escape.
        if (escaped == 'x' && pos + 1 < line.size() && hexDigit(line[pos]) >= 0 &&
            hexDigit(line[pos + 1]) >= 0)
        {
            out += static_cast<char>(hexDigit(line[pos]) * 16 + hexDigit(line[pos + 1]));
            pos += 2;
            continue;
        }
        error = "unknown escape in a quoted text";
        return false;
    }
    error = "unterminated quoted text";
    return false;
}

void writeQuoted(std::string& out, const std::string& text)
{
    static const char digits[] = "0123456789abcdef";
    out += '"';
    for (char c : text)
    {
        // Plain char may be signed: a UTF-8 byte such as 0xc3 would then be negative, pass for a
        // control character below and index digits out of range.
        unsigned char byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
        {
            out += '\\';
            out += c;
        }
        else if (byte < 0x20 || byte == 0x7f)
        {
            // A line feed becomes \x0a, which keeps each value on one line, as the reader needs.
            out += "\\x";
            out += digits[byte >> 4];
            out += digits[byte & 15];
        }
        else
        {
            out += c;
        }
    }
    out += '"';
}

} // namespace

// Changes ASCII letters only, without the locale, so a name folds the same on every machine. Bytes
// above 0x7f pass unchanged: the two cases of an accented letter stay different names.
std::string foldName(std::string_view name)
{
    std::string folded(name);
    for (char& c : folded)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
}

// Counts levels and the bytes of the current segment in one pass. A backslash at either end or two
// in a row would make an empty segment and is refused. The limits are inclusive: a segment of 255
// bytes passes, the 256th byte fails it.
bool isValidKeyPath(std::string_view path)
{
    if (path.empty() || path.front() == '\\' || path.back() == '\\')
        return false;
    char previous = 0;
    size_t depth = 1;
    size_t segment = 0;
    for (char c : path)
    {
        unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f || (c == '\\' && previous == '\\'))
            return false;
        if (c == '\\')
        {
            segment = 0;
            if (++depth > MAX_KEY_DEPTH)
                return false;
        }
        else if (++segment > MAX_KEY_NAME_BYTES)
            return false;
        previous = c;
    }
    return true;
}

const SettingsValue* SettingsKey::findValue(std::string_view name) const
{
    const auto found = m_valueIndex.find(foldName(name));
    return found == m_valueIndex.end() ? nullptr : &m_values[found->second];
}

void SettingsKey::setValue(const std::string& name, const std::string& text)
{
    // The current size is the position a new value will take. For a name already there,
    // try_emplace changes nothing and yields the stored position.
    const auto [found, added] = m_valueIndex.try_emplace(foldName(name), m_values.size());
    if (added)
        m_values.push_back({name, text});
    else
        m_values[found->second].text = text;
}

bool SettingsKey::addValue(SettingsValue value)
{
    if (!m_valueIndex.try_emplace(foldName(value.name), m_values.size()).second)
        return false;
    m_values.push_back(std::move(value));
    return true;
}

bool SettingsKey::deleteValue(std::string_view name)
{
    const auto found = m_valueIndex.find(foldName(name));
    if (found == m_valueIndex.end())
        return false;
    const size_t position = found->second;
    m_valueIndex.erase(found);
    m_values.erase(m_values.begin() + static_cast<std::ptrdiff_t>(position));
    // The values behind the removed one have moved down, so their positions must follow: after
    // deleting position 1 of four, 2 and 3 become 1 and 2. Without this, look-ups would give the
    // wrong value or run past the end.
    for (auto& entry : m_valueIndex)
        if (entry.second > position)
            --entry.second;
    return true;
}

namespace
{

// Calls visit(segment) for each segment of a valid path, in order, until it returns false.
template <class Visit> bool forEachSegment(std::string_view path, Visit visit)
{
    size_t start = 0;
    while (true)
    {
        const size_t end = path.find('\\', start);
        // With npos as the length, substr takes the rest of the path, which is the last segment.
        const std::string_view segment =
            path.substr(start, end == std::string_view::npos ? end : end - start);
        if (!visit(segment))
            return false;
        if (end == std::string_view::npos)
            return true;
        start = end + 1;
    }
}

// Counts the key itself as well as everything below it, so a key with three subkeys gives 4. A
// list of pending keys stands in for recursion.
size_t countKeys(const SettingsKey& key)
{
    size_t count = 1;
    std::vector<const SettingsKey*> pending{&key};
    while (!pending.empty())
    {
        const SettingsKey* next = pending.back();
        pending.pop_back();
        for (const auto& entry : next->getSubkeys())
        {
            ++count;
            pending.push_back(entry.second.get());
        }
    }
    return count;
}

} // namespace

const SettingsKey* SettingsTree::findKey(std::string_view path) const
{
    // The other overload only looks, so the search is written once and its result becomes const
    // again on return.
    return const_cast<SettingsTree*>(this)->findKey(path);
}

SettingsKey* SettingsTree::findKey(std::string_view path)
{
    if (!isValidKeyPath(path))
        return nullptr;
    SettingsKey* key = &m_root;
    const bool found = forEachSegment(path,
                                      [&key](std::string_view segment)
                                      {
                                          const auto child = key->m_subkeys.find(foldName(segment));
                                          if (child == key->m_subkeys.end())
                                              return false;
                                          key = child->second.get();
                                          return true;
                                      });
    return found ? key : nullptr;
}

SettingsKey* SettingsTree::addKey(std::string_view path)
{
    if (!isValidKeyPath(path))
        return nullptr;
    // Counted first, so that a refused path adds no parent either.
    size_t missing = 0;
    // Follows the path as far as it exists and stays null from the first gap on. With A present,
    // A\B\C counts two missing keys.
    const SettingsKey* existing = &m_root;
    forEachSegment(path,
                   [&](std::string_view segment)
                   {
                       if (existing)
                       {
                           const auto child = existing->m_subkeys.find(foldName(segment));
                           existing = child == existing->m_subkeys.end() ? nullptr : child->second.get();
                       }
                       missing += existing ? 0 : 1;
                       return true;
                   });
    // Reaching the limit exactly is allowed. A key that exists has nothing missing, so it is
    // returned even from a full tree.
    if (m_keyCount + missing > MAX_SETTINGS_KEYS)
        return nullptr;
    SettingsKey* key = &m_root;
    forEachSegment(path,
                   [&](std::string_view segment)
                   {
                       // A new entry starts with a null pointer and is filled at once. The map key
                       // is folded while the name keeps the given spelling; existing parents are
                       // left as they are.
                       auto [child, added] = key->m_subkeys.try_emplace(foldName(segment));
                       if (added)
                           child->second = std::make_unique<SettingsKey>(std::string(segment));
                       key = child->second.get();
                       return true;
                   });
    m_keyCount += missing;
    return key;
}

bool SettingsTree::deleteKey(std::string_view path)
{
    const size_t slash = path.rfind('\\');
    SettingsKey* parent = slash == std::string_view::npos ? &m_root : findKey(path.substr(0, slash));
    if (!parent || !isValidKeyPath(path))
        return false;
    const auto child =
        parent->m_subkeys.find(foldName(slash == std::string_view::npos ? path : path.substr(slash + 1)));
    if (child == parent->m_subkeys.end())
        return false;
    // Counted before the erase, which destroys the whole subtree; pointers to any key in it dangle
    // afterwards.
    m_keyCount -= countKeys(*child->second);
    parent->m_subkeys.erase(child);
    return true;
}

void SettingsTree::clear()
{
    m_root.m_subkeys.clear();
    m_root.m_values.clear();
    m_root.m_valueIndex.clear();
    m_keyCount = 0;
}

namespace
{

// Reads one line after the signature into the tree. current is the key the value lines go to; null
// before the first key and after a key line that was skipped. False with the reason when the line
// is skipped.
bool readLine(std::string_view line, SettingsTree& tree, SettingsKey*& current, bool& afterSkippedKey,
              std::string& problem)
{
    line = trim(line);
    if (line.empty() || line.front() == ';')
        return true;

    if (line.front() == '[')
    {
        // Dropped before the line is checked, so that values under a bad key line are reported
        // instead of joining the key above it.
        current = nullptr;
        afterSkippedKey = true;
        if (line.back() != ']' || line.size() < 2)
        {
            problem = "a key line must end with ']'";
            return false;
        }
        const std::string_view path = line.substr(1, line.size() - 2);
        if (!isValidKeyPath(path))
        {
            problem = "\"" + std::string(path.substr(0, 64)) + "\" is not a key path";
            return false;
        }
        current = tree.addKey(path);
        // The path has passed the check already, so null here can only mean that the tree is full.
        if (!current)
        {
            problem = "more than " + std::to_string(MAX_SETTINGS_KEYS) + " keys";
            return false;
        }
        // A key given in two sections gathers the values of both.
        afterSkippedKey = false;
        return true;
    }

    if (line.front() != '"')
    {
        problem = "neither a key nor a value";
        return false;
    }
    SettingsValue value;
    size_t pos = 0;
    if (!readQuoted(line, pos, value.name, problem))
        return false;
    // Blanks are trimmed only at the ends of the line, so "a"="b" is read but "a" = "b" is
    // skipped.
    if (pos >= line.size() || line[pos] != '=')
    {
        problem = "'=' must follow the value's name";
        return false;
    }
    ++pos;
    if (!readQuoted(line, pos, value.text, problem))
        return false;
    if (pos != line.size())
    {
        problem = "text after the value";
        return false;
    }
    if (!current)
    {
        problem = afterSkippedKey ? "a value of a key line that was skipped" : "a value before the first key";
        return false;
    }
    // Copied because the value is moved into the call, while the message may still need its name.
    const std::string name = value.name;
    if (!current->addValue(std::move(value)))
    {
        problem = "the value \"" + name.substr(0, 64) + "\" appears twice in its key";
        return false;
    }
    return true;
}

// One path buffer serves the whole walk: each key appends its segment, and cutting back to the old
// length gives the next sibling the same parent path. The map's order makes the output sorted by
// folded name at each level.
void formatKeys(const SettingsKey& parent, std::string& path, std::string& out)
{
    for (const auto& entry : parent.getSubkeys())
    {
        const SettingsKey& key = *entry.second;
        const size_t before = path.size();
        if (before > 0)
            path += '\\';
        path += key.getName();
        // A key with neither values nor subkeys gets its own section, since nothing else in the
        // text would record it.
        if (!key.getValues().empty() || key.getSubkeys().empty())
        {
            out += "\n[" + path + "]\n";
            for (const SettingsValue& value : key.getValues())
            {
                writeQuoted(out, value.name);
                out += '=';
                writeQuoted(out, value.text);
                out += '\n';
            }
        }
        // As deep as MAX_KEY_DEPTH at most: every path is checked when its key is added.
        formatKeys(key, path, out);
        path.resize(before);
    }
}

} // namespace

bool parseSettingsFile(std::string_view text, SettingsTree& tree, SettingsReadReport& report)
{
    // Emptied before any check, so a refused text leaves no old settings behind. Key pointers
    // taken from the tree earlier dangle from here on.
    tree.clear();
    report = SettingsReadReport();
    // An empty text is a valid empty store and needs no signature.
    if (text.empty())
        return true;
    if (text.size() > MAX_SETTINGS_FILE_SIZE)
    {
        report.refusal = "larger than " + std::to_string(MAX_SETTINGS_FILE_SIZE) + " bytes";
        return false;
    }

    SettingsKey* current = nullptr;
    bool afterSkippedKey = false;
    size_t lineNumber = 0;
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
        // The step past the end is what stops the loop. A 20-byte text ending in a line feed sets
        // start to 20, gives one last empty line, which is ignored, and then sets start to 21.
        start = end == std::string_view::npos ? text.size() + 1 : end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);

        if (lineNumber == 1)
        {
            // Compared exactly and without trimming, apart from the CR removed above: even a
            // trailing blank refuses the text.
            if (line != SIGNATURE)
            {
                report.refusal =
                    "line 1: not a settings file (the first line is not \"" + std::string(SIGNATURE) + "\")";
                return false;
            }
            continue;
        }
        std::string problem;
        if (readLine(line, tree, current, afterSkippedKey, problem))
            continue;
        // The number of messages is capped, so a badly damaged file cannot build a huge report;
        // the count below still covers each skipped line.
        if (report.skipped.size() < SettingsReadReport::MAX_REPORTED_LINES)
            report.skipped.push_back("line " + std::to_string(lineNumber) + ": " + problem);
        ++report.skippedLines;
    }
    return true;
}

std::string formatSettingsFile(const SettingsTree& tree)
{
    std::string out(SIGNATURE);
    out += '\n';
    // Starts empty for the nameless root, so top-level keys get no leading backslash, which the
    // reader would refuse.
    std::string path;
    formatKeys(tree.getRoot(), path, out);
    return out;
}

} // namespace platform::registry
