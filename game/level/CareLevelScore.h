#pragma once
// The shift's scoring figures: the target and expert scores the hearts are measured against, with
// the score bar's maximum, and the tallies the results and the play record report (patients
// helped, the minigame grade, special stations, gold patients, patients lost on entry and during
// the shift). The patients helped stop at the largest count; the minigame grade at
// MAX_MINI_GAME_GRADE (a lower grade is better).
class CareLevelScore
{
public:
    static constexpr int MAX_MINI_GAME_GRADE = 6;

    // The scores the bar's marks and arrows are drawn against.
    void setTargetScores(int target, int expert, int barMaximum);
    int getTargetScore() const { return m_targetScore; }
    int getExpertScore() const { return m_expertScore; }
    int getScoreBarMaximum() const { return m_scoreBarMaximum; }

    // The new count.
    int incPatientsHelped();
    int getPatientsHelped() const { return m_patientsHelped; }
    // The patients whose pay the shift took as treated: the patients helped never pass them.
    void countTreatedPay() { ++m_treatedPays; }
    int getTreatedPays() const { return m_treatedPays; }
    // Called when a minigame comes to its end lost (out of time).
    void incMiniGameGrade();
    // Called when a minigame comes to its end, won or lost: only a shift that had one has a grade
    // to show.
    void countMiniGamePlayed() { ++m_miniGamesPlayed; }
    int getMiniGamesPlayed() const { return m_miniGamesPlayed; }
    // Within 0 .. MAX_MINI_GAME_GRADE: 0 with none lost, the worst with every one lost, and between
    // them by the share of the minigames played that were lost (rounded up, so that a loss always
    // shows). Losses counted without their plays count as one grade each.
    int getMiniGameGrade() const;
    void incSpecialStationCount() { ++m_specialStationCount; }
    int getSpecialStationCount() const { return m_specialStationCount; }
    void incNumGoldPatients() { ++m_numGoldPatients; }
    int getNumGoldPatients() const { return m_numGoldPatients; }
    void incNumPatientsLostOnEnter() { ++m_numPatientsLostOnEnter; }
    int getNumPatientsLostOnEnter() const { return m_numPatientsLostOnEnter; }
    void incNumPatientsLostShift() { ++m_numPatientsLostShift; }
    int getNumPatientsLostShift() const { return m_numPatientsLostShift; }
    // The check-out's own tallies, which its trophies read: patients counted as paid in golden
    // health, and the run of patients counted as paid with nobody lost in between. Only play moves
    // them (a patient counted as it pays, a patient lost).
    void countCheckout(bool golden);
    void breakCheckoutRun() { m_checkoutRun = 0; }
    int getCheckoutGoldens() const { return m_checkoutGoldens; }
    int getCheckoutRun() const { return m_checkoutRun; }
    // The hearts play brought the shift (patients' pay and stations' finished work), and the bonus
    // hearts the level added beside them. A bonus is earned by play, so the bonus hearts never pass
    // the play's hearts: a bonus that would is not taken (false) and changes nothing.
    void countPlayHearts(int hearts);
    bool takeBonusHearts(int hearts);
    int getPlayHearts() const { return m_playHearts; }
    int getBonusHearts() const { return m_bonusHearts; }

private:
    int m_targetScore = 0;
    int m_expertScore = 0;
    int m_scoreBarMaximum = 0;
    int m_patientsHelped = 0;
    int m_treatedPays = 0;
    int m_miniGamesLost = 0;
    int m_miniGamesPlayed = 0;
    int m_specialStationCount = 0;
    int m_numGoldPatients = 0;
    int m_numPatientsLostOnEnter = 0;
    int m_numPatientsLostShift = 0;
    int m_checkoutGoldens = 0;
    int m_checkoutRun = 0;
    int m_playHearts = 0;
    int m_bonusHearts = 0;
};
