#include "ParameterHost.h"
#include "WidgetTestSupport.h"

#include "editor/DiceButton.h"
#include "vrm/ScrubbableInput.h"

#include <gtest/gtest.h>

namespace
{
/** The seed group on brakkel's own parameters: the dice and a seed field, with the host's view of gestures. */
struct SeedGroup : ::testing::Test, juce::AudioProcessorListener
{
    SeedGroup()
    {
        processor.addListener (this);
        dice.setBounds (0, 0, 15, 15);
        field.setBounds (0, 0, 100, 25);
    }

    ~SeedGroup() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        changes += index == seed->getParameterIndex() ? 1 : 0;
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        gestures += index == seed->getParameterIndex() ? 1 : 0;
    }

    float seedValue() const { return seed->convertFrom0to1 (seed->getValue()); }

    ParameterHost processor;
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
    ASSERT_FLOAT_EQ (seedValue(), 23.0f);
    dice.mouseUp (mouseEvent (dice, { 7, 7 }, MouseButton::left));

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

            if (c.getAlpha() > 100)
            {
                ++brightPixels;
                EXPECT_GT (c.getBrightness(), 0.95f) << x << ", " << y;
            }
        }

    EXPECT_NEAR (strongest, 0.7 * 255, 2);
    EXPECT_GT (brightPixels, 50) << "the icon fills most of its 15 × 15 square";
}

//==============================================================================
namespace
{
/** True when the seed parameter holds `value` exactly: set to it, it keeps it, and reads back the same
    through its normalised value, as the host, the field and a stored session see it. */
bool holdsExactly (const juce::RangedAudioParameter& p, double value)
{
    return juce::exactlyEqual ((double) p.convertFrom0to1 (p.convertTo0to1 ((float) value)), value);
}

/** The next whole number beyond `from` that the parameter holds exactly, found the slow way. */
double nextHeld (const juce::RangedAudioParameter& p, double from, int direction)
{
    for (auto v = from + direction; v >= 0.0 && v <= 2.0e9; v += direction)
        if (holdsExactly (p, v))
            return v;

    return from;
}

juce::MouseWheelDetails wheelNotch (float deltaY)
{
    juce::MouseWheelDetails w{};
    w.deltaY = deltaY;
    return w;
}
} // namespace

TEST_F (SeedGroup, TheDiceDrawsOnlySeedsTheParameterHoldsExactlyAndTheyScrubOnward)
{
    auto* engineSeed = dynamic_cast<juce::AudioParameterInt*> (seed);
    ASSERT_NE (engineSeed, nullptr);

    for (int roll = 0; roll < 200; ++roll)
    {
        dice.mouseUp (mouseEvent (dice, { 7, 7 }, MouseButton::left));
        const auto rolled = (double) seedValue();
        ASSERT_TRUE (holdsExactly (*seed, rolled)) << juce::String (rolled, 0);
        EXPECT_EQ (engineSeed->get(), (int) rolled) << "the engine plays the seed the field shows";
        EXPECT_EQ ((double) field.input.value, rolled);

        // One notch up on the field moves on to the next seed, a neighbour: the dice draws from where a
        // float holds the whole numbers without gaps (far up the range they are 128 apart).
        field.input.mouseWheelMove (mouseEvent (field.input, {}, MouseButton::left), wheelNotch (1.0f));
        field.timerCallback();
        ASSERT_EQ ((double) seedValue(), nextHeld (*seed, rolled, 1)) << "from " << juce::String (rolled, 0);
        ASSERT_LE ((double) seedValue() - rolled, 2.0) << "from " << juce::String (rolled, 0);
    }
}

TEST_F (SeedGroup, WheelAndDragMoveTheSeedToTheNextValueItHolds)
{
    // Low seeds step by one; above 16,777,216 a float holds fewer whole numbers and the steps grow; a few
    // numbers below that do not survive the trip through the parameter's normalised value either.
    for (const auto start : { 23.0, 7812504.0, 16777214.0, 123456792.0, 1500000000.0, 1999999872.0 })
    {
        SCOPED_TRACE (juce::String (start, 0));
        ASSERT_TRUE (holdsExactly (*seed, start));
        const auto up = nextHeld (*seed, start, 1), down = nextHeld (*seed, start, -1);

        seed->setValueNotifyingHost (seed->convertTo0to1 ((float) start));
        field.input.mouseWheelMove (mouseEvent (field.input, {}, MouseButton::left), wheelNotch (1.0f));
        field.timerCallback();
        EXPECT_EQ ((double) seedValue(), up) << "wheel up";

        field.input.mouseWheelMove (mouseEvent (field.input, {}, MouseButton::left), wheelNotch (-1.0f));
        field.input.mouseWheelMove (mouseEvent (field.input, {}, MouseButton::left), wheelNotch (-1.0f));
        field.timerCallback();
        EXPECT_EQ ((double) seedValue(), down) << "wheel down twice";

        seed->setValueNotifyingHost (seed->convertTo0to1 ((float) start));
        pressDragRelease (field.input, { 50, 100 }, { 50, 75 }, MouseButton::left); // one unit up
        EXPECT_EQ ((double) seedValue(), up) << "dragged up";

        pressDragRelease (field.input, { 50, 100 }, { 50, 150 }, MouseButton::left); // two units down
        EXPECT_EQ ((double) seedValue(), nextHeld (*seed, start, -1)) << "dragged down";
    }
}

TEST_F (SeedGroup, ATypedSeedBecomesOneTheParameterHoldsAndTheFieldShowsIt)
{
    const std::pair<const char*, double> cases[] = {
        { "42", 42.0 },          { "123456789", -1.0 }, // a float cannot hold it: the nearest seed that it can
        { "7812505", -1.0 },                            // held as a float, but not through the normalised value
        { "2000000000", 2.0e9 }, { "-5", 0.0 },
        { "1e999999", 0.0 }, // not a number we can read: 0, as the state reader has it
    };

    for (const auto& [typed, expected] : cases)
    {
        SCOPED_TRACE (typed);
        seed->setValueNotifyingHost (seed->convertTo0to1 (23.0f));
        field.input.mouseUp (makeMouseEvent (field.input, {}, juce::ModifierKeys::leftButtonModifier, {}, 2));
        ASSERT_TRUE (field.input.editing);
        field.input.textEditor.setText (typed);
        field.input.acceptTypedText();

        const auto stored = (double) seedValue();
        EXPECT_TRUE (holdsExactly (*seed, stored)) << juce::String (stored, 0);
        EXPECT_EQ ((double) field.input.value, stored) << "the field shows what is stored";

        if (expected >= 0.0)
            EXPECT_EQ (stored, expected);
        else
            EXPECT_NEAR (stored, juce::String (typed).getDoubleValue(), 128.0);
    }
}
