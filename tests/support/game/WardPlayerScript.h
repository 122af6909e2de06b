#pragma once
// The ward's rules played by their own clicks, for tests and benchmarks that play real shifts: the
// Lua function "sendWaitingPatient" sends the first waiting patient whose next station can take it
// there, as a player clicks the patient and then the station. It does nothing before a shift's
// level and rules are there.

namespace gametest
{

inline const char* const kWardPlayerScript = R"(
function sendWaitingPatient()
    if not level or not level.patients or not ward or not ward.canPick then
        return
    end
    for _, patient in ipairs(level.patients) do
        if ward.canPick(patient) then
            local station = level:getObject(patient.curStepValue)
            if station and not station.workOrdered and (patient.station == station or station:canPlace(patient)) then
                if level:onClick(patient) and level:getSelectedObject() == patient then
                    station:onClick()
                end
                return
            end
        end
    end
end
)";

} // namespace gametest
