#pragma once

// The accuracy curve of one hit and the chart counts that go with it.
class EtternaFunctions
{
public:
    // Coefficients of the erf approximation (Abramowitz and Stegun 7.1.26).
    static inline double a1 = 0.254829592;
    static inline double a2 = -0.284496736;
    static inline double a3 = 1.421413741;
    static inline double a4 = -1.453152027;
    static inline double a5 = 1.061405429;
    static inline double p = 0.3275911;

    static double erf(double x);
    // Accuracy weight of a hit `maxms` ms off (either sign: early and late weigh the same), under
    // the window scale `ts`: 1 up to 5*ts, the erf shoulder to 65*ts^0.75, then a line down to
    // -5.5 at 180*ts, and -5.5 beyond.
    static double wife3(double maxms, double ts);

    // Counts over the loaded chart (PlayState::SONG) by each entry's lane element: notes are
    // entries whose lane is 0 or less, holds those above 0; an entry without one counts in neither.
    static int getNotes();
    // Traces every section and entry it walks.
    static int getHolds();
    static int getMapMaxScore();
};
