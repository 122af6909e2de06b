#pragma once
// The minigames' classes: a list of names and factory makers, and the entries the game program
// hands to the application (CareApp::addClassEntries) so that they are registered after the shell's.
#include "game/shell/GameClasses.h"

#include <vector>

namespace Tovan2
{
class FactoryList;
} // namespace Tovan2

const Tovan2::FactoryList& miniGameFactoryList();
const std::vector<GameClassEntry>& miniGameClassEntries();
