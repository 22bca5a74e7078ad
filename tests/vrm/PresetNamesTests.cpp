/*
 * Checks the legacy preset-name generator. The three word lists have fixed sizes and hold single
 * words. Adjectives map to a past form as the listed cases pin. randomPresetName takes its draws
 * from a juce::Random in one fixed order.
 */
#include "vrm/legacy/PresetNames.h"

#include <gtest/gtest.h>

TEST (PresetNames, WordListsAreComplete)
{
    EXPECT_EQ (vrm::Legacy::presetNameAdjectives().size(), 231);
    EXPECT_EQ (vrm::Legacy::presetNameCountableNouns().size(), 183);
    EXPECT_EQ (vrm::Legacy::presetNameOtherNouns().size(), 61);

    // Names are built as adjective, space, noun, so a word that held whitespace would make the
    // first space fall inside it.
    for (const auto* list : { &vrm::Legacy::presetNameAdjectives(), &vrm::Legacy::presetNameCountableNouns(),
                              &vrm::Legacy::presetNameOtherNouns() })
        for (const auto& word : *list)
            EXPECT_TRUE (word.isNotEmpty() && ! word.containsAnyOf (" \t\r\n")) << word;
}

TEST (PresetNames, AdjectivesTakeTheirPastForm)
{
    // Only some -ing words change, and not all by the same rule; other -ing words and words with
    // other endings pass through unchanged.
    const std::pair<const char*, const char*> cases[] = {
        { "amusing", "amused" },          { "tiring", "tired" },        { "breaking", "broke" },
        { "dancing", "dancing" },         { "gleaming", "gleaming" },   { "grieving", "grieving" },
        { "outstanding", "outstanding" }, { "wandering", "wandering" }, { "brave", "brave" },
        { "red-eyed", "red-eyed" },
    };

    for (const auto& [word, past] : cases)
        EXPECT_EQ (vrm::Legacy::pastFormOfAdjective (word), past) << word;
}

TEST (PresetNames, DrawsAdjectiveFormNounKindAndPluralInThatOrder)
{
    using namespace vrm::Legacy;

    for (juce::int64 seed = 1; seed < 300; ++seed)
    {
        // Both generators share the seed, so `expected` replays the draws randomPresetName must
        // make: adjective index, past-form float, noun-kind float, then either countable index and
        // plural float or other-noun index. Reordering any draw breaks the match.
        juce::Random random (seed), expected (seed);

        auto adjective = presetNameAdjectives()[expected.nextInt (231)];
        if (expected.nextFloat() > 0.666f)
            adjective = pastFormOfAdjective (adjective);

        juce::String noun;
        if (expected.nextFloat() > 0.3f)
        {
            noun = presetNameCountableNouns()[expected.nextInt (183)];
            if (expected.nextFloat() > 0.7f)
                noun += "s";
        }
        else
        {
            noun = presetNameOtherNouns()[expected.nextInt (61)];
        }

        const auto name = randomPresetName (random);
        // The comparison is in lower case because the name capitalises each word, which the next
        // two checks test at index 0 and just after the space.
        EXPECT_EQ (name.toLowerCase(), adjective.toLowerCase() + " " + noun.toLowerCase()) << seed;
        EXPECT_TRUE (juce::CharacterFunctions::isUpperCase (name[0]));
        EXPECT_TRUE (juce::CharacterFunctions::isUpperCase (name[name.indexOfChar (' ') + 1]));
    }
}
