#pragma once
// The game's own texts (the application's basic properties), which the dialogs read before the
// engine's string table. The game application installs them while it holds them; without them
// installed the dialogs read the engine's table alone.
#include <string>

class iOwnTexts
{
public:
    virtual ~iOwnTexts() = default;

    // Whether the game holds its own texts at all.
    virtual bool hasOwnTexts() const = 0;
    // The text of that id; false when it is not one of them.
    virtual bool findOwnText(const std::string& id, std::string& text) const = 0;
};
