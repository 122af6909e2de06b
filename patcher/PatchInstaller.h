#pragma once
// The installer's work on a game folder: install the patch, or take it out when the marker says it
// is in. Payloads are given by the program (its embedded resources) or by tests.
#include "patcher/ByteView.h"
#include "patcher/PatchStatus.h"

#include <string>

namespace patcher
{

struct PatchPayloads
{
    ByteView install;   // empty when the program carries none
    ByteView uninstall;
};

struct PatchOutcome
{
    PatchAction action = PatchAction::Install;
    PatchStatus status;
};

class PatchInstaller
{
public:
    // Relative to the game folder.
    static constexpr const char* kGameCheckFile = "engine/commontext.xml";
    static constexpr const char* kMarkerFile = "Apps/za2zo/1";

    PatchInstaller(std::string gameFolder, PatchPayloads payloads);

    // The folder holds the game's string table.
    bool isGameFolder() const;
    // The marker is present: the next run uninstalls.
    bool isInstalled() const;

    // Unpacks the install payload over the game's files.
    PatchStatus install(const PatchProgress& progress) const;
    // Unpacks the uninstall payload; only then removes the marker (and its folders when empty).
    PatchStatus uninstall(const PatchProgress& progress) const;
    // Uninstalls when installed, installs otherwise.
    PatchOutcome run(const PatchProgress& progress) const;

private:
    PatchStatus apply(ByteView payload, const PatchProgress& progress) const;
    PatchStatus removeMarker() const;

    std::string m_gameFolder;
    PatchPayloads m_payloads;
};

} // namespace patcher
