/*
 * Checks the dice button and a seed field that are both attached to the "random_seed" parameter of
 * one real processor. The fixture also listens to the processor and counts change notifications
 * and gesture starts, but only for the seed's index. Each test sends mouse events straight to the
 * widgets, then reads the seed back through seedValue. A click should produce exactly one gesture
 * and one whole-number seed, and the field should then show that seed.
 */
#include "WidgetTestSupport.h"

#include "editor/DiceButton.h"
#include "engine/BrakkelAudioProcessor.h"
#include "vrm/ScrubbableInput.h"

#include <gtest/gtest.h>

namespace
{
/** The seed group on a real processor: the dice and a seed field, with the host's view of gestures. */
struct SeedGroup : ::testing::Test, juce::AudioProcessorListener
{
    // The listener is added before any test runs, so every gesture on the seed is counted. The
    // 15×15 bounds put the test clicks at (7, 7) in the middle of the dice.
    SeedGroup()
    {
        processor.addListener (this);
        dice.setBounds (0, 0, 15, 15);
        field.setBounds (0, 0, 100, 25);
    }

    // The listener is removed in the destructor body, which runs before the members are destroyed,
    // so the processor never calls back into a fixture that is being torn down.
    ~SeedGroup() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        // Other parameters that change because of a click do not affect the count.
        changes += index == seed->getParameterIndex() ? 1 : 0;
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        gestures += index == seed->getParameterIndex() ? 1 : 0;
    }

    // Maps the normalised 0..1 value back into the seed's own range, so tests can compare with
    // values such as 23.
    float seedValue() const { return seed->convertFrom0to1 (seed->getValue()); }

    BrakkelAudioProcessor processor;
    // These members are declared after processor, so its parameters already exist when these
    // initialisers run. Moving them above processor would read an unconstructed object.
    juce::RangedAudioParameter* seed = processor.parameters.getParameter ("random_seed");
    DiceButton dice{ processor.parameters };
    vrm::AttachedScrubbable field{
        "random_seed", processor.parameters, [] (float v) { return juce::String ((int) v); }, true, 100, true
    };
    int changes = 0;
    int gestures = 0;
};
} // namespace

TEST_F (SeedGroup, ALeftClickOnTheDiceDrawsANewSeedAsOneGesture)
{
    // The test stops here unless the seed starts at 23, because the inequality check below needs a
    // known starting value.
    ASSERT_FLOAT_EQ (seedValue(), 23.0f);
    dice.mouseUp (mouseEvent (dice, { 7, 7 }, MouseButton::left));

    // One gesture and one change means the new seed reached the host as a single edit, not a
    // series of steps.
    EXPECT_EQ (gestures, 1);
    EXPECT_EQ (changes, 1);
    EXPECT_NE (seedValue(), 23.0f);
    EXPECT_EQ (seedValue(), std::round (seedValue())) << "seeds are whole numbers";
    EXPECT_EQ (field.input.value, seedValue()) << "the field shows the new seed";
}

TEST_F (SeedGroup, OtherButtonsOnTheDiceDoNothing)
{
    for (const auto button : { MouseButton::right, MouseButton::middle })
        dice.mouseUp (mouseEvent (dice, { 7, 7 }, button));

    EXPECT_EQ (gestures, 0);
    EXPECT_FLOAT_EQ (seedValue(), 23.0f);
}

TEST_F (SeedGroup, ADisabledFieldIgnoresTheMouseWhileTheDiceStillWorks)
{
    juce::Component group;
    group.addAndMakeVisible (field);
    group.addAndMakeVisible (dice);
    field.setEnabled (false);

    // A disabled field must ignore a 100-pixel upward drag. The timer is called by hand so that
    // any deferred update in the field runs before the checks.
    pressDragRelease (field.input, { 50, 100 }, { 50, 0 }, MouseButton::left);
    field.timerCallback();
    EXPECT_EQ (gestures, 0);
    EXPECT_FALSE (field.input.editing);

    dice.mouseUp (mouseEvent (dice, { 7, 7 }, MouseButton::left));
    EXPECT_EQ (gestures, 1);
    EXPECT_EQ (field.input.value, seedValue());
}

TEST_F (SeedGroup, TheDiceIsDrawnInWhiteAtSeventyPercent)
{
    const auto image = paintToImage (dice);
    int strongest = 0;
    int brightPixels = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            strongest = std::max (strongest, (int) c.getAlpha());

            // An alpha above 100 picks out the body of the icon and skips its soft edges.
            if (c.getAlpha() > 100)
            {
                ++brightPixels;
                EXPECT_GT (c.getBrightness(), 0.95f) << x << ", " << y;
            }
        }

    // 0.7 × 255 = 178.5, so the strongest alpha must lie between 176.5 and 180.5.
    EXPECT_NEAR (strongest, 0.7 * 255, 2);
    EXPECT_GT (brightPixels, 50) << "the icon fills most of its 15 × 15 square";
}
