#pragma once
// The installer's work on a game folder: install the patch, or take it out when the marker says it
// is in. Payloads are given by the program (its embedded resources) or by tests. No exception
// leaves it: running out of memory ends in a failure status.
#include "patcher/ByteView.h"
#include "patcher/PatchStatus.h"

#include <set>
#include <string>
#include <vector>

namespace patcher
{

class StagedExtraction;

struct PatchPayloads
{
    ByteView install; // empty when the program carries none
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
    // The marker is present (a regular file, reached without following a link): the next run
    // uninstalls.
    bool isInstalled() const;

    // Unpacks the install payload over the game's files. The marker's content becomes the list of
    // its folders that the install made (kept from an earlier install when the patch is in already).
    PatchStatus install(const PatchProgress& progress) const;
    // Unpacks the uninstall payload; only then removes the marker, and of its folders those the
    // install made, when nothing else is in them. A marker that cannot be removed is a failure.
    PatchStatus uninstall(const PatchProgress& progress) const;
    // Uninstalls when installed, installs otherwise.
    PatchOutcome run(const PatchProgress& progress) const;

private:
    PatchStatus apply(ByteView payload, StagedExtraction& extraction, const PatchProgress& progress) const;
    std::set<std::string> recordedFolders(int rootFd) const;
    std::vector<unsigned char> markerRecord() const;
    PatchStatus removeMarker() const;

    std::string m_gameFolder;
    PatchPayloads m_payloads;
};

} // namespace patcher
