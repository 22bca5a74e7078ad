/*
 * Tests of brakkel's parameters as ParameterHost builds them: their layout order, ids, names,
 * types, ranges, defaults and printed texts; that each one fills only its own field of the
 * settings snapshot; that texts, whether printed or typed, parse back to the intended value; and
 * that withinRange keeps non-finite settings from reaching the output of GlitchEngine. Every test
 * makes its own ParameterHost or engine, so no state carries from one test or case to the next.
 */
#include "ParameterHost.h"

#include "engine/GlitchEngine.h"
#include "engine/RepeatLengths.h"
#include "state/ParameterTable.h"

#include <gtest/gtest.h>

namespace
{
// One row of the table below, with every value in plain units rather than in the host's 0 to 1
// scale.
struct Expected
{
    const char* id;
    const char* name;
    char kind; // b = bool, i = int, f = float
    // min and max are the ends of the range. step is compared with the range's interval only for
    // 'f' rows, so the step of 0 on mix_amount expects a continuous range.
    float min, max, step, defaultValue;
    const char* defaultText;
};

// Every parameter in layout order, as hosts list them.
const Expected expectedParameters[] = {
    { "engage", "Engage Glitch", 'b', 0, 1, 1, 1, "On" },
    { "triplet_mode", "Slice Sync", 'b', 0, 1, 1, 0, "1/16" },
    { "pass_thru", "Pass through", 'b', 0, 1, 1, 1, "Pass" },
    { "preserve_buffer", "Preserve Buffer", 'b', 0, 1, 1, 0, "Rewrite" },
    { "min_glitch_length", "Min. Glitch Length", 'i', 1, 16, 1, 1, "1 / 16th" },
    { "max_glitch_length", "Max. Glitch Length", 'i', 1, 16, 1, 3, "3 / 16th" },
    { "force_repeat", "Force Beat Repeat", 'b', 0, 1, 1, 0, "Off" },
    { "reverse_chance", "Reverse Probability", 'f', 0, 100, 0.1f, 13.0f, "13.0%" },
    { "random_chance", "Random Play Position Probability", 'f', 0, 100, 0.1f, 50.0f, "50.0%" },
    { "repeat_chance", "Beat Repeat Probability", 'f', 0, 100, 0.1f, 33.3f, "33.3%" },
    { "repeat_3quarters", "Repeat % chance : 3/4", 'f', 0, 100, 0.1f, 0.0f, "0.0%" },
    { "repeat_halfBar", "Repeat % chance : 1/2", 'f', 0, 100, 0.1f, 0.0f, "0.0%" },
    { "repeat_1beat", "Repeat % chance : 1/4", 'f', 0, 100, 0.1f, 0.0f, "0.0%" },
    { "repeat_three16ths", "Repeat % chance : 3/16", 'f', 0, 100, 0.1f, 0.0f, "0.0%" },
    { "repeat_8th", "Repeat % chance : 1/8", 'f', 0, 100, 0.1f, 33.3f, "33.3%" },
    { "repeat_16th", "Repeat % chance : 1/16", 'f', 0, 100, 0.1f, 42.0f, "42.0%" },
    { "repeat_32nd", "Repeat % chance : 1/32", 'f', 0, 100, 0.1f, 50.0f, "50.0%" },
    { "repeat_64th", "Repeat % chance : 1/64", 'f', 0, 100, 0.1f, 50.0f, "50.0%" },
    { "repeat_128th", "Repeat % chance : 1/128", 'f', 0, 100, 0.1f, 50.0f, "50.0%" },
    { "repeat_user", "Repeat % chance : user defined", 'f', 0, 100, 0.1f, 50.0f, "50.0%" },
    { "user_length", "User Beat Repeat Length", 'i', 10, 10000, 1, 777, "777 samples" },
    { "enable_envelope", "Repeat Envelope", 'b', 0, 1, 1, 1, "On" },
    { "envelope_length", "Envelope Length", 'b', 0, 1, 1, 0, "Short" },
    { "mix_amount", "Mix Amount", 'f', 1, 101, 0, 101.0f, "100W/0D" },
    { "pdc", "Scope Delay Comp.", 'i', 0, 50000, 1, 0, "0 samples" },
    { "deterministic", "Deterministic", 'b', 0, 1, 1, 0, "No" },
    { "random_seed", "Random Seed", 'i', 0, 2000000000, 1, 23, "23" },

    // Shaping a repeat's cycles: all neutral by default.
    { "repeat_pitch", "Repeat Pitch", 'f', -12, 12, 0.1f, 0.0f, "0.0 st" },
    { "repeat_decay", "Repeat Decay", 'f', 0, 100, 0.1f, 0.0f, "0.0%" },
    { "repeat_gate", "Repeat Gate", 'f', 5, 100, 0.1f, 100.0f, "100.0%" },
    { "filter_mode", "Filter", 'i', 0, 3, 1, 0, "Off" },
    { "filter_frequency", "Filter Frequency", 'f', 20, 20000, 0.1f, 1000.0f, "1.00 kHz" },
    { "filter_resonance", "Filter Resonance", 'f', 0, 100, 0.1f, 0.0f, "0.0%" },
    { "filter_sweep", "Filter Sweep", 'f', -2, 2, 0.01f, 0.0f, "0.00 oct" },

    // A looping pattern: free by default.
    { "pattern_bars", "Pattern", 'i', 0, 4, 1, 0, "Free" },
};
} // namespace

TEST (Parameters, AllInLayoutOrderWithRangesDefaultsAndTexts)
{
    ParameterHost processor;
    const auto& params = processor.getParameters();
    // An ASSERT here ends the test before the loop could index past the table when the counts
    // differ.
    ASSERT_EQ (params.size(), (int) std::size (expectedParameters));

    for (int index = 0; index < params.size(); ++index)
    {
        const auto& e = expectedParameters[index];
        SCOPED_TRACE (e.id);

        // A parameter that is not ranged ends the test at once, because every later check reads
        // its range.
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[index]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), e.id);
        EXPECT_EQ (p->getVersionHint(), 1);
        // The limit of 100 characters is longer than any name in the table, so each full name is
        // compared.
        EXPECT_EQ (p->getName (100), e.name);
        EXPECT_EQ (p->getLabel(), "");
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());
        EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter);

        switch (e.kind)
        {
            case 'b':
                EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (p), nullptr);
                break;
            case 'i':
                EXPECT_NE (dynamic_cast<juce::AudioParameterInt*> (p), nullptr);
                break;
            // Every kind other than 'b' or 'i' is a float row.
            default:
                EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (p), nullptr);
                break;
        }

        const auto& range = p->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, e.min);
        EXPECT_FLOAT_EQ (range.end, e.max);
        // Every range is linear but the cutoff's, which has 1 kHz halfway.
        if (juce::String (e.id) == "filter_frequency")
        {
            // The skewed cutoff range is checked by its midpoint and not by its skew factor:
            // halfway along the normalised scale must land within 0.5 Hz of 1 kHz.
            EXPECT_NEAR (p->convertFrom0to1 (0.5f), 1000.0f, 0.5f);
        }
        else
        {
            EXPECT_FLOAT_EQ (range.skew, 1.0f);
        }

        // Bool and int ranges have a step of 1 in the table, but only float intervals are
        // compared.
        if (e.kind == 'f')
        {
            EXPECT_FLOAT_EQ (range.interval, e.step);
        }

        // The default is stored normalised, so it is converted back to plain units before the
        // comparison, for example 0.5 on 1 to 101 would give 51.
        EXPECT_FLOAT_EQ (p->convertFrom0to1 (p->getDefaultValue()), e.defaultValue);
        // A new host still holds every default, so the current text is the default text.
        EXPECT_EQ (p->getCurrentValueAsText(), e.defaultText);
    }
}

// Each parameter must feed exactly one field of the settings that the engine reads.
TEST (Parameters, TheEngineSettingsFollowTheParameterOfEachId)
{
    // Each row moves one parameter away from its default; the snapshot the engine gets must show it in
    // the field of that parameter and nowhere else.
    using Settings = GlitchEngine::Settings;
    using Field = double (*) (const Settings&);

    // One parameter id, a plain value away from its default, and the field of Settings that should
    // take that value.
    struct Row
    {
        const char* id;
        float value;
        // A plain function pointer, so captureless lambdas convert to it and two rows can be told
        // apart by comparing their pointers.
        Field field;
    };

    // Each value lies inside its range and differs from the default, for example min_glitch_length
    // moves from 1 to 5, so a move always shows up.
    std::vector<Row> rows = {
        { "engage", 0.0f, [] (const Settings& s) { return (double) s.engage; } },
        { "triplet_mode", 1.0f, [] (const Settings& s) { return (double) s.tripletMode; } },
        { "pass_thru", 0.0f, [] (const Settings& s) { return (double) s.passThru; } },
        { "preserve_buffer", 1.0f, [] (const Settings& s) { return (double) s.preserveBuffer; } },
        { "min_glitch_length", 5.0f, [] (const Settings& s) { return (double) s.minGlitchLength; } },
        { "max_glitch_length", 7.0f, [] (const Settings& s) { return (double) s.maxGlitchLength; } },
        { "force_repeat", 1.0f, [] (const Settings& s) { return (double) s.forceRepeat; } },
        { "reverse_chance", 12.5f, [] (const Settings& s) { return (double) s.reverseChance; } },
        { "random_chance", 22.5f, [] (const Settings& s) { return (double) s.randomChance; } },
        { "repeat_chance", 32.5f, [] (const Settings& s) { return (double) s.repeatChance; } },
        { "user_length", 1234.0f, [] (const Settings& s) { return (double) s.userLength; } },
        { "enable_envelope", 0.0f, [] (const Settings& s) { return (double) s.enableEnvelope; } },
        { "envelope_length", 1.0f, [] (const Settings& s) { return (double) s.envelopeIsLong; } },
        { "mix_amount", 42.0f, [] (const Settings& s) { return (double) s.mixAmount; } },
        { "deterministic", 1.0f, [] (const Settings& s) { return (double) s.deterministic; } },
        { "random_seed", 4321.0f, [] (const Settings& s) { return (double) s.randomSeed; } },
    };

    // These are matched by index with rowIDs below, and the two arrays must stay in the same
    // order.
    const Field rowFields[] = {
        [] (const Settings& s) { return (double) s.repeat3QuartersChance; },
        [] (const Settings& s) { return (double) s.repeatHalfBarChance; },
        [] (const Settings& s) { return (double) s.repeat1BeatChance; },
        [] (const Settings& s) { return (double) s.repeatThree16thsChance; },
        [] (const Settings& s) { return (double) s.repeat8thChance; },
        [] (const Settings& s) { return (double) s.repeat16thChance; },
        [] (const Settings& s) { return (double) s.repeat32ndChance; },
        [] (const Settings& s) { return (double) s.repeat64thChance; },
        [] (const Settings& s) { return (double) s.repeat128thChance; },
        [] (const Settings& s) { return (double) s.repeatUserChance; },
    };

    const char* rowIDs[] = { "repeat_3quarters", "repeat_halfBar", "repeat_1beat", "repeat_three16ths", "repeat_8th",
                             "repeat_16th",      "repeat_32nd",    "repeat_64th",  "repeat_128th",      "repeat_user" };

    // Each repeat-length chance gets its own value: 60.5 for repeat_3quarters up to 69.5 for
    // repeat_user. No two rows share a value, and none equals a default.
    for (size_t row = 0; row < std::size (rowIDs); ++row)
        rows.push_back ({ rowIDs[row], 60.5f + (float) row, rowFields[row] });

    for (const auto& row : rows)
    {
        // A new host for each row keeps the changes of earlier rows out of the "before" snapshot.
        ParameterHost p;
        const auto before = p.readSettings();
        auto* parameter = p.parameters.getParameter (row.id);
        // The host works in normalised values, so the plain value is converted before it is set.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (row.value));
        const auto after = p.readSettings();

        EXPECT_DOUBLE_EQ (row.field (after), row.value) << row.id;

        for (const auto& other : rows)
        {
            // Comparing pointers skips the row's own field, and every other field must keep the
            // value it had before.
            if (other.field != row.field)
            {
                EXPECT_EQ (other.field (after), other.field (before)) << row.id << " also moved " << other.id;
            }
        }
    }
}

TEST (Parameters, ValueTexts)
{
    ParameterHost processor;

    const std::tuple<const char*, float, const char*> cases[] = {
        { "user_length", 999.0f, "999 samples" },
        { "user_length", 1000.0f, "1.0k samples" },
        { "user_length", 1384.0f, "1.4k samples" },
        { "user_length", 10000.0f, "10.0k samples" },
        { "user_length", 10.0f, "10 samples" },
        { "mix_amount", 101.0f, "100W/0D" },
        { "mix_amount", 1.0f, "0W/100D" },
        { "mix_amount", 51.0f, "50W/50D" },
        { "mix_amount", 50.5f, "49W/51D" },
        { "reverse_chance", 100.0f, "100.0%" },
        { "reverse_chance", 12.3f, "12.3%" },
        { "repeat_user", 0.04f, "0.0%" },
        { "min_glitch_length", 16.0f, "16 / 16th" },
        { "pdc", 50000.0f, "50000 samples" },
        { "random_seed", 2000000000.0f, "2000000000" },
        { "triplet_mode", 1.0f, "1/8T" },
        { "pass_thru", 0.0f, "Block" },
        { "preserve_buffer", 1.0f, "Preserve" },
        { "envelope_length", 1.0f, "Long" },
        { "deterministic", 1.0f, "Yes" },
        { "engage", 0.0f, "Off" },
        { "repeat_pitch", -1.0f, "-1.0 st" },
        { "repeat_pitch", 2.5f, "+2.5 st" },
        { "filter_mode", 1.0f, "Low-pass" },
        { "filter_mode", 3.0f, "High-pass" },
        { "filter_frequency", 440.0f, "440 Hz" },
        { "filter_frequency", 12500.0f, "12.5 kHz" },
        { "filter_sweep", 0.5f, "+0.50 oct" },
        { "filter_sweep", -1.0f, "-1.00 oct" },
        { "filter_sweep", -0.08f, "-0.08 oct" }, // once printed without its minus
        { "filter_sweep", -0.001f, "0.00 oct" },
        { "repeat_pitch", -0.04f, "0.0 st" },
        { "pattern_bars", 1.0f, "1 bar" },
        { "pattern_bars", 4.0f, "8 bars" },
    };

    for (const auto& [id, value, text] : cases)
    {
        auto* p = processor.parameters.getParameter (id);
        // A length limit of 0 asks for the text without truncation.
        EXPECT_EQ (p->getText (p->convertTo0to1 (value), 0), text) << id << " at " << value;
    }
}

TEST (Parameters, EveryTextReadsBackToTheValueThatPrintedIt)
{
    // A host's "type a value" field hands the text to the parameter. Each parameter, at values across its
    // range, must read its own text back to a value that prints the same text (and to the very value,
    // wherever the text shows every figure of it): "1.00 kHz" once became 20 Hz, "Pass" Block.
    ParameterHost processor;

    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        // Continuous ranges report a very large step count, so at most 201 evenly spread points
        // are tried. Bools then give 2 points and filter_mode gives its 4.
        const auto steps = std::min (ranged->getNumSteps(), 201);

        for (int i = 0; i < steps; ++i)
        {
            // Snapping puts each test point on the parameter's interval grid, for example 0.1 for
            // the percentages, so that the printed text can show the value exactly.
            const auto normalised = ranged->convertTo0to1 (ranged->getNormalisableRange().snapToLegalValue (
                ranged->convertFrom0to1 ((float) i / (float) (steps - 1))));
            // The limit of 1024 keeps the texts whole.
            const auto text = parameter->getText (normalised, 1024);
            const auto read = parameter->getValueForText (text);
            SCOPED_TRACE (ranged->getParameterID() + " \"" + text + "\"");
            // The text must survive one round trip, even when the number read back differs from
            // the original in figures that the text does not show.
            EXPECT_EQ (parameter->getText (read, 1024), text);

            // The mix, the cutoff and the user length print fewer figures than they hold.
            if (const auto id = ranged->getParameterID();
                id != "mix_amount" && id != "filter_frequency" && id != "user_length")
            {
                // The tolerance of 1e-3 is in plain units.
                EXPECT_NEAR (ranged->convertFrom0to1 (read), ranged->convertFrom0to1 (normalised), 1.0e-3f);
            }
        }
    }
}

// Parsing has to accept forms that people type: any letter case ("block", "lowpass"), a missing
// unit ("440", "8"), a "k" suffix, a "%" sign, a leading "+" and a typographic minus.
TEST (Parameters, TypedValuesInTheFormsPeopleTypeThem)
{
    ParameterHost processor;

    // The mix stores wet + 1, so "25W/75D" and "75D" (dry only) both give 26, and "50%" gives 51.
    // Pattern bar counts map to indices: "4 bars" gives 3 and "8" gives 4.
    const std::tuple<const char*, const char*, float> cases[] = {
        { "filter_frequency", "1.00 kHz", 1000.0f },
        { "filter_frequency", "20.0 kHz", 20000.0f },
        { "filter_frequency", "1k", 1000.0f },
        { "filter_frequency", "1000 Hz", 1000.0f },
        { "filter_frequency", "440", 440.0f },
        { "pass_thru", "Pass", 1.0f },
        { "pass_thru", "block", 0.0f },
        { "preserve_buffer", "Preserve", 1.0f },
        { "envelope_length", "Long", 1.0f },
        { "triplet_mode", "1/16", 0.0f },
        { "triplet_mode", "1/8T", 1.0f },
        { "engage", "off", 0.0f },
        { "filter_mode", "Low-pass", 1.0f },
        { "filter_mode", "Band-pass", 2.0f },
        { "filter_mode", "High-pass", 3.0f },
        { "filter_mode", "lowpass", 1.0f },
        { "pattern_bars", "4 bars", 3.0f },
        { "pattern_bars", "8", 4.0f },
        { "pattern_bars", "Free", 0.0f },
        { "user_length", "2.5k samples", 2500.0f },
        { "user_length", "2.5k", 2500.0f },
        { "mix_amount", "25W/75D", 26.0f },
        { "mix_amount", "75D", 26.0f },
        { "mix_amount", "50%", 51.0f },
        { "filter_sweep", "-0.08 oct", -0.08f },
        { "repeat_pitch", "-3 st", -3.0f },
        { "repeat_pitch",
          "\xe2\x88\x92"
          "3 st",
          -3.0f }, // a typographic minus
        { "repeat_pitch", "+1.5", 1.5f },
        { "reverse_chance", "50%", 50.0f },
        { "reverse_chance", "50", 50.0f },
        { "filter_sweep", "-1 oct", -1.0f },
        { "min_glitch_length", "4 / 16th", 4.0f },
        { "pdc", "300 samples", 300.0f },
        { "random_seed", "12345", 12345.0f },
    };

    for (const auto& [id, text, expected] : cases)
    {
        auto* p = processor.parameters.getParameter (id);
        // fromUTF8 makes the multi-byte minus arrive as a single character.
        EXPECT_NEAR (p->convertFrom0to1 (p->getValueForText (juce::String::fromUTF8 (text))), expected, 1.0e-3f)
            << id << " \"" << text << "\"";
    }
}

// Every setting is made unusable at once, withinRange is applied, and then six seconds of audio
// must stay finite.
TEST (Parameters, TheRangeCheckKeepsSettingsThatAreNotNumbersFromTheSound)
{
    // However a value got there, a NaN or infinite setting must not turn the output into NaN: it
    // would poison every bus and effect after this one.
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();

    for (const auto bad : { nan, inf, -inf })
    {
        GlitchEngine engine;
        engine.prepare (44100.0);
        GlitchEngine::Settings settings;
        settings.deterministic = true;
        settings.randomSeed = 8;
        // The chained assignment gives the mix and all three chances the same bad value.
        settings.mixAmount = settings.reverseChance = settings.randomChance = settings.repeatChance = bad;
        setEveryRepeatLengthChance (settings, bad);
        // The integer lengths are pushed to their extremes and the user length below zero, so
        // withinRange must also clamp values that are finite.
        settings.minGlitchLength = std::numeric_limits<int>::min();
        settings.maxGlitchLength = std::numeric_limits<int>::max();
        settings.userLength = -5;

        // Only the output of withinRange reaches the engine, never the raw settings.
        settings = withinRange (settings);
        std::vector<double> left (512), right (512);

        // 3 * 88200 samples is six seconds at 44.1 kHz, handled in 517 blocks of 512 samples, with
        // each block given the running sample time.
        for (std::int64_t time = 0; time < 3 * 88200; time += 512)
        {
            // The buffers are processed in place, so they are refilled with a constant input
            // before every block.
            std::fill (left.begin(), left.end(), 0.25);
            std::fill (right.begin(), right.end(), -0.25);
            engine.beginBlock ({ 120.0, time, true }, settings, 512);
            engine.process (left.data(), right.data(), 0, 512);

            // Only the left channel is checked, and ASSERT stops at the first non-finite sample.
            for (const auto sample : left)
                ASSERT_TRUE (std::isfinite (sample)) << bad;
        }
    }
}
