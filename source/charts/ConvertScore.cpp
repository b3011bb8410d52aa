/*
 * Turns a hit offset into points; the fixed 166 ms zone makes the window scale 1.
 */
#include "charts/ConvertScore.h"

#include "charts/Ratings.h"

int ConvertScore::convertScore(double noteDiff)
{
    RatingName rating = Ratings::CalculateRating(noteDiff, 166);
    if (rating == "sick") return 350;
    if (rating == "good") return 200;
    if (rating == "shit") return -300;
    return 0;
}
