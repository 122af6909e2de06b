#pragma once
// The minigames of the game's own ward: those the scripts describe, and those each room's shifts
// give. The walk-in clinic has the bandage game only, every later room brings games of its own and
// keeps the bandage game where it has the bandage table; over the five rooms every minigame of the
// game is met.
#include <map>
#include <set>
#include <string>

namespace gametest
{

inline const std::map<int, std::set<std::string>> kRoomMiniGames = {
    {1, {"BANDAID"}},
    {2, {"BANDAID", "CHART", "SORESPOT", "YOGA"}},
    {3, {"BANDAID", "REMOVAL", "XRAY"}},
    {4, {"BLOODPRESSURE", "GERMMATCH", "ULTRASOUND"}},
    {5, {"BANDAID", "LASER", "PLACEHAIR"}},
};

// A Lua expression: the minigames the scripts describe ("MiniGame"[name] with a "minigameID"), as
// "ID=index" words ("minigameIdx", -1 when it has none).
inline const char* const kDescribedMiniGamesLua = R"((function()
    local list = {}
    for _, d in pairs(MiniGame) do
        if type(d) == 'table' and type(d.minigameID) == 'string' then
            list[#list + 1] = d.minigameID .. '=' .. tostring(math.floor(tonumber(d.minigameIdx) or -1))
        end
    end
    return table.concat(list, ' ')
end)())";

// The words of kDescribedMiniGamesLua's answer: each id with its index.
inline std::map<std::string, int> describedMiniGames(const std::string& words)
{
    std::map<std::string, int> games;
    size_t start = 0;
    while (start < words.size())
    {
        size_t end = words.find(' ', start);
        if (end == std::string::npos)
            end = words.size();
        const std::string entry = words.substr(start, end - start);
        const size_t equals = entry.find('=');
        if (equals != std::string::npos)
            games[entry.substr(0, equals)] = std::stoi(entry.substr(equals + 1));
        start = end + 1;
    }
    return games;
}

} // namespace gametest
