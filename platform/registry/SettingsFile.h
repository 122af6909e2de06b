#pragma once
// The text form of one scope of the settings store: a signature line, then a section per key
// with its values in order.
//
//   larkspur-settings 1
//
//   [Software\Vendor\Game]
//   "fullscreen"="boolean:true"
//
// Names and texts are quoted; inside the quotes \\, \" and \xHH stand for a backslash, a quote
// and any byte, so every text of bytes survives. Blank lines and lines starting with ';' are
// ignored; CR LF line ends are accepted. The file is untrusted: a text without the signature, or
// larger than the cap, is refused whole; any other line that does not match is skipped on its own
// (a value line after a skipped key line too, since it has no key), and the rest is read.
//
// Keys are a tree: each key holds its own segment, so a deep path costs its length once, not once
// per parent. Values are found by name without a scan. Reading and writing are linear in the text.
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::registry
{

struct SettingsValue
{
    std::string name;
    std::string text;
};

// Larger files are refused as damaged; settings are a few hundred bytes.
constexpr size_t MAX_SETTINGS_FILE_SIZE = 1 << 20;
// The limits of the registry the store stands in for: a key name of at most 255 bytes, at most 512
// levels of keys. A line that would go beyond them is skipped.
constexpr size_t MAX_KEY_NAME_BYTES = 255;
constexpr size_t MAX_KEY_DEPTH = 512;
// Keys in one tree, parents included. Keeps a file of many deep paths small in memory.
constexpr size_t MAX_SETTINGS_KEYS = 1 << 16;

// The lower-case form under which a path or a value name is compared.
std::string foldName(std::string_view name);
// Whether the path is a key path: at most MAX_KEY_DEPTH non-empty segments of at most
// MAX_KEY_NAME_BYTES separated by '\', no control characters.
bool isValidKeyPath(std::string_view path);

// One key: its segment as first spelled, its values in the order they were first set, and its
// subkeys by folded segment.
class SettingsKey
{
public:
    using Subkeys = std::map<std::string, std::unique_ptr<SettingsKey>>;

    explicit SettingsKey(std::string name = std::string()) : m_name(std::move(name)) {}
    SettingsKey(const SettingsKey&) = delete;
    SettingsKey& operator=(const SettingsKey&) = delete;

    const std::string& getName() const { return m_name; }
    const std::vector<SettingsValue>& getValues() const { return m_values; }
    // The value of that name (compared folded); null when there is none.
    const SettingsValue* findValue(std::string_view name) const;
    // Replaces the text of the value of that name, which keeps its first spelling, or appends one.
    void setValue(const std::string& name, const std::string& text);
    // Appends the value; false, and nothing changes, when one of that name is there.
    bool addValue(SettingsValue value);
    // False when there is no value of that name; the others keep their order.
    bool deleteValue(std::string_view name);

    const Subkeys& getSubkeys() const { return m_subkeys; }

private:
    friend class SettingsTree;

    std::string m_name;
    std::vector<SettingsValue> m_values;
    std::unordered_map<std::string, size_t> m_valueIndex; // folded name to position in m_values
    Subkeys m_subkeys;
};

// The keys of one scope, under a nameless root. Paths and names compare without regard to ASCII
// case; a new key is spelled as given, below parents that keep their first spelling.
class SettingsTree
{
public:
    SettingsTree() = default;
    SettingsTree(const SettingsTree&) = delete;
    SettingsTree& operator=(const SettingsTree&) = delete;

    // The key at the path; null when it is missing or the path is no key path.
    const SettingsKey* findKey(std::string_view path) const;
    SettingsKey* findKey(std::string_view path);
    // The key at the path, added with its missing parents; null for an invalid path or when the
    // tree would hold more than MAX_SETTINGS_KEYS keys (then nothing is added).
    SettingsKey* addKey(std::string_view path);
    // Removes the key with its subkeys; false when it is missing.
    bool deleteKey(std::string_view path);
    void clear();

    const SettingsKey& getRoot() const { return m_root; }
    size_t getKeyCount() const { return m_keyCount; }
    bool empty() const { return m_keyCount == 0; }

private:
    SettingsKey m_root;
    size_t m_keyCount = 0;
};

// What reading a settings text found.
struct SettingsReadReport
{
    // Why the whole text was refused (no signature, too large); empty when it was read.
    std::string refusal;
    // "line 4: unterminated quoted text" for the first MAX_REPORTED_LINES lines skipped.
    std::vector<std::string> skipped;
    size_t skippedLines = 0;

    static constexpr size_t MAX_REPORTED_LINES = 8;
    bool isClean() const { return refusal.empty() && skippedLines == 0; }
};

// Reads the text into the tree, which is emptied first. False when the text is refused whole (the
// tree stays empty); skipped lines are only reported.
bool parseSettingsFile(std::string_view text, SettingsTree& tree, SettingsReadReport& report);

// The text that parseSettingsFile reads back into the same keys. Keys that hold no values but
// have subkeys are left out: their subkeys bring them back.
std::string formatSettingsFile(const SettingsTree& tree);

} // namespace platform::registry
