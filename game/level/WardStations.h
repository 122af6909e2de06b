#pragma once
// The ward's work stations from one frame to the next. A station a script takes out of the ward
// (removed from the tree or made obsolete) or suspends is no longer ticked nor found, so the patients who
// count on it would wait for it until their hearts run out and hold the shift open: the ones on their way to
// it go back to the waiting line when another station gives their treatment, and every waiting patient whose
// treatment no station of the ward gives any more leaves the ward, each with a log line. A station that stays
// forgets the characters a script took out of the ward, so that it is free for the next patient at once.
#include "engine/core/containers/WeakRef.h"

#include <set>
#include <string>
#include <vector>

class CareLevel;
class Character;
class Patient;
class WorkStation;

class WardStations
{
public:
    explicit WardStations(CareLevel& level) : m_level(level) {}

    // Once a frame.
    void update();

private:
    // What is known of a station in the ward, kept for when it has gone (freed, maybe).
    struct Seen
    {
        Tovan2::WeakRef<WorkStation> station;
        std::string name;
        std::vector<std::string> treatments;
        // The characters on their way to it, as of the last frame.
        std::vector<Tovan2::WeakRef<Character>> incoming;
    };

    std::vector<Seen> stationsInWard() const;
    // Sends on the patients on their way to the station; its treatments go into the set.
    void onStationLeft(const Seen& seen, std::set<std::string>& treatments);
    // The waiting patients of the treatments that no station of the ward gives now leave.
    void sendAwayStranded(const std::set<std::string>& treatments);
    void sendAway(Patient& patient, const std::string& treatment);
    // The patient goes back to wait for its treatment at another station, or leaves when none
    // gives it; one line says why.
    void goBack(Patient& patient, const std::string& station, const char* why, const char* where);

    CareLevel& m_level;
    std::vector<Seen> m_seen;
};
