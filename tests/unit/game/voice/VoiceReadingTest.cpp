/*
 * Checks how a measured bin and loudness become a point in the view. The bin is clamped to the
 * calibrated range and its share of that range gives x; the loudness is capped, and the mean of
 * recent loudnesses gives y. Because each call adds to that history, the tests make a new reader
 * wherever an earlier value would disturb the result.
 */
#include <gtest/gtest.h>

#include <climits>

#include "game/voice/VoiceReading.h"

TEST(VoiceReading, ClampsAndPlacesEachReading)
{
    struct Case { int bin; float loudness; float x, loudnessOut; };
    // Calibration 100..300, loudest 0.5; a view from 1000, 800 wide.
    for (const Case& c : {Case{100, 0.2f, 1000, 0.2f}, Case{300, 0.2f, 1800, 0.2f}, Case{200, 0.2f, 1400, 0.2f},
                          Case{0, 0.0f, 1000, 0.0f}, Case{50, 0.9f, 1000, 0.5f}, Case{8000, 0.5f, 1800, 0.5f},
                          Case{150, 0.6f, 1200, 0.5f}}) {
        VoiceReading reading(100, 300, 0.5f);
        const VoicePoint p = reading.normalise(c.bin, c.loudness, 1000, 800, 600);
        EXPECT_FLOAT_EQ(p.x, c.x) << c.bin;
        EXPECT_FLOAT_EQ(p.loudness, c.loudnessOut) << c.bin;
        EXPECT_FLOAT_EQ(p.y, 600 * c.loudnessOut) << "one reading: the mean is that reading";
    }
}

TEST(VoiceReading, HeightIsTheMeanOfTheLastTwelveReadings)
{
    VoiceReading reading(100, 300, 1.0f);
    VoicePoint p;
    // Loudness runs from 0.01 to 0.13, one reading more than the history keeps.
    for (int frame = 1; frame <= 13; ++frame)
        p = reading.normalise(200, frame / 100.0f, 0, 1024, 1000);
    ASSERT_EQ(reading.getHistory().size(), 12u);
    EXPECT_FLOAT_EQ(reading.getHistory().front(), 0.02f) << "the first reading is gone";
    // Mean of 0.02 .. 0.13.
    EXPECT_NEAR(p.y, 1000 * 0.075f, 1e-3);
    // Only the height is averaged; the returned loudness is the latest reading.
    EXPECT_FLOAT_EQ(p.loudness, 0.13f);
}

TEST(VoiceReading, NoSpanInTheCalibrationAimsAtTheLeftEdge)
{
    // Equal limits leave a span of zero, which must not be divided by.
    VoiceReading reading(150, 150, 0.5f);
    for (int bin : {0, 150, 400})
        EXPECT_FLOAT_EQ(reading.normalise(bin, 0.3f, -250, 1024, 768).x, -250) << bin;
}

TEST(VoiceReading, AnInvertedCalibrationStaysFinite)
{
    // A damaged profile: highest below lowest. Every bin ends clamped to highest: the right edge.
    VoiceReading reading(300, 100, 0.5f);
    for (int bin : {0, 200, 400})
        EXPECT_FLOAT_EQ(reading.normalise(bin, 0.3f, 0, 1024, 768).x, 1024) << bin;
}

TEST(VoiceReading, ACalibrationSpanningTheIntRangeAimsInsideTheView)
{
    // A hand-edited profile: no overflow, and each bin lands where its share of the span says.
    struct Case { int lowest, highest, bin; float x; };
    // The span from INT_MIN to INT_MAX does not fit in an int. In the case from -1, bin 8191 is
    // 8192 / 2^31 of the way, about 0.004 units into the view, which the tolerance of 0.01 counts
    // as 0.
    for (const Case& c : {Case{INT_MIN, INT_MAX, 0, 512}, Case{INT_MIN, INT_MAX, INT_MIN, 0},
                          Case{INT_MIN, INT_MAX, INT_MAX, 1024}, Case{INT_MAX, INT_MIN, 100, 1024},
                          Case{-1, INT_MAX, 8191, 0}, Case{INT_MIN, 0, 8191, 1024}}) {
        VoiceReading reading(c.lowest, c.highest, 0.5f);
        EXPECT_NEAR(reading.normalise(c.bin, 0.3f, 0, 1024, 768).x, c.x, 0.01)
            << c.lowest << ".." << c.highest << " at " << c.bin;
    }
}
