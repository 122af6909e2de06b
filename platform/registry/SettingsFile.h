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
// ignored; CR LF line ends are accepted. The file is untrusted: any step that does not match
// rejects the whole file with the line at fault.
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform::registry
{

struct SettingsValue
{
    std::string name;
    std::string text;
};

struct SettingsKey
{
    // Segments separated by '\', spelled as first given; a subkey starts with its parent's path.
    std::string path;
    std::vector<SettingsValue> values;
};

// Keys by their folded path (foldKeyPath): names compare without regard to ASCII case.
using SettingsKeys = std::map<std::string, SettingsKey>;

// Larger files are refused as damaged; settings are a few hundred bytes.
constexpr size_t MAX_SETTINGS_FILE_SIZE = 1 << 20;

// The lower-case form under which a path or a value name is compared.
std::string foldName(std::string_view name);
// Whether the path is a key path: non-empty segments separated by '\', no control characters.
bool isValidKeyPath(std::string_view path);

// Reads the text into keys (each key's parents are created too). On failure the keys are left
// empty and error says what and where ("line 4: unterminated text").
bool parseSettingsFile(std::string_view text, SettingsKeys& keys, std::string& error);

// The text that parseSettingsFile reads back into the same keys. Keys that hold no values but
// have subkeys are left out: their subkeys bring them back.
std::string formatSettingsFile(const SettingsKeys& keys);

// Adds the key and its missing parents; the path must be valid. Returns the key.
SettingsKey& addKeyPath(SettingsKeys& keys, std::string_view path);

} // namespace platform::registry
