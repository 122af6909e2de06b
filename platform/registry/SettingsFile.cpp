#include "platform/registry/SettingsFile.h"

#include <set>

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
        if (pos >= line.size())
            break;
        char escaped = line[pos++];
        if (escaped == '\\' || escaped == '"')
        {
            out += escaped;
            continue;
        }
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
        unsigned char byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
        {
            out += '\\';
            out += c;
        }
        else if (byte < 0x20 || byte == 0x7f)
        {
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

bool hasSubkey(const SettingsKeys& keys, const std::string& foldedPath)
{
    // Subkeys sort together right from their common prefix.
    const std::string prefix = foldedPath + '\\';
    auto it = keys.lower_bound(prefix);
    return it != keys.end() && it->first.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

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

bool isValidKeyPath(std::string_view path)
{
    if (path.empty() || path.front() == '\\' || path.back() == '\\')
        return false;
    char previous = 0;
    for (char c : path)
    {
        unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f || (c == '\\' && previous == '\\'))
            return false;
        previous = c;
    }
    return true;
}

SettingsKey& addKeyPath(SettingsKeys& keys, std::string_view path)
{
    // A new key is spelled as its parent is, so that the subkeys of a key that is left out of the
    // file bring back its spelling.
    SettingsKey* key = nullptr;
    size_t start = 0;
    while (true)
    {
        const size_t end = path.find('\\', start);
        auto [it, added] = keys.try_emplace(foldName(path.substr(0, end)));
        if (added)
        {
            std::string_view segment = path.substr(start, end == std::string_view::npos ? end : end - start);
            it->second.path = key ? key->path + '\\' + std::string(segment) : std::string(segment);
        }
        key = &it->second;
        if (end == std::string_view::npos)
            return *key;
        start = end + 1;
    }
}

bool parseSettingsFile(std::string_view text, SettingsKeys& keys, std::string& error)
{
    keys.clear();
    error.clear();
    if (text.empty())
        return true;
    if (text.size() > MAX_SETTINGS_FILE_SIZE)
    {
        error = "larger than " + std::to_string(MAX_SETTINGS_FILE_SIZE) + " bytes";
        return false;
    }

    std::set<std::string> declared;
    std::set<std::string> currentNames; // a key's values are all in its one section
    SettingsKey* current = nullptr;
    size_t lineNumber = 0;
    size_t start = 0;
    std::string problem;
    while (start <= text.size() && problem.empty())
    {
        size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
        start = end == std::string_view::npos ? text.size() + 1 : end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);

        if (lineNumber == 1)
        {
            if (line != SIGNATURE)
                problem = "not a settings file (the first line is not \"" + std::string(SIGNATURE) + "\")";
            continue;
        }
        line = trim(line);
        if (line.empty() || line.front() == ';')
            continue;

        if (line.front() == '[')
        {
            if (line.back() != ']')
            {
                problem = "a key line must end with ']'";
                continue;
            }
            std::string_view path = line.substr(1, line.size() - 2);
            if (!isValidKeyPath(path))
                problem = "\"" + std::string(path) + "\" is not a key path";
            else if (!declared.insert(foldName(path)).second)
                problem = "the key \"" + std::string(path) + "\" appears twice";
            else
            {
                current = &addKeyPath(keys, path);
                currentNames.clear();
            }
            continue;
        }

        if (line.front() != '"')
        {
            problem = "neither a key nor a value";
            continue;
        }
        if (!current)
        {
            problem = "a value before the first key";
            continue;
        }
        SettingsValue value;
        size_t pos = 0;
        if (!readQuoted(line, pos, value.name, problem))
            continue;
        if (pos >= line.size() || line[pos] != '=')
        {
            problem = "'=' must follow the value's name";
            continue;
        }
        ++pos;
        if (!readQuoted(line, pos, value.text, problem))
            continue;
        if (pos != line.size())
        {
            problem = "text after the value";
            continue;
        }
        if (!currentNames.insert(foldName(value.name)).second)
            problem = "the value \"" + value.name + "\" appears twice in its key";
        else
            current->values.push_back(std::move(value));
    }

    if (!problem.empty())
    {
        keys.clear();
        error = "line " + std::to_string(lineNumber) + ": " + problem;
        return false;
    }
    return true;
}

std::string formatSettingsFile(const SettingsKeys& keys)
{
    std::string out(SIGNATURE);
    out += '\n';
    for (const auto& [folded, key] : keys)
    {
        if (key.values.empty() && hasSubkey(keys, folded))
            continue;
        out += "\n[" + key.path + "]\n";
        for (const SettingsValue& value : key.values)
        {
            writeQuoted(out, value.name);
            out += '=';
            writeQuoted(out, value.text);
            out += '\n';
        }
    }
    return out;
}

} // namespace platform::registry
