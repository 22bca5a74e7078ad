/*
 * Checks the built-in program list: the order, category and name of every entry, and the form of
 * each XML document. Each document must be a single line that begins with the XML declaration. Its
 * child count must equal its known parameter count minus the ids listed as absent for it. Two root
 * attributes must appear in exactly five programs. The program() helper finds an entry by name and
 * throws when none matches, so a renamed entry fails the test.
 */
#include "state/FactoryPrograms.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <vector>

namespace
{
// Searches in list order and returns the first entry whose name is equal; an uncaught exception is
// reported by gtest as a failure.
const FactoryProgram& program (const char* name)
{
    for (const auto& p : factoryPrograms())
        if (juce::String (p.name) == name)
            return p;

    throw std::runtime_error ("no such program");
}
} // namespace

TEST (FactoryPrograms, ElevenInFourCategoriesThenThreeThatShapeTheRepeats)
{
    juce::StringArray listing;

    for (const auto& p : factoryPrograms())
        listing.add (juce::String (p.category) + "/" + p.name);

    // One joined string fixes the order, the count of fourteen entries and each entry's category
    // at once.
    EXPECT_EQ (listing.joinIntoString ("|"), "Default/Default|Default/No Chance|Dravenko/Grainy Texture|"
                                             "Dravenko/sdrawkcaB|Dravenko/Beat the Repeats|"
                                             "Dravenko/The Loan Rearranger|Pellowmarsh/Eighths & Teenths|"
                                             "Pellowmarsh/Random 16ths|KeRu/Triplet Trouble|KeRu/Powerful Numbers|"
                                             "KeRu/Long Connections|Shaping/Falling Stutter|Shaping/Fading Echo|"
                                             "Shaping/Gated Sweep");
}

TEST (FactoryPrograms, DocumentsAreOneLineWithTheirAbsentParameters)
{
    const std::vector<const char*> older = { "triplet_mode", "min_glitch_length", "pdc", "deterministic",
                                             "random_seed" };
    const std::vector<const char*> newer = { "deterministic", "random_seed" };
    const std::vector<const char*> withTriplet = { "min_glitch_length", "pdc", "deterministic", "random_seed" };

    // The eleven original programs know the 27 original parameters; the Shaping ones those and the seven
    // that shape a repeat's cycles.
    constexpr int original = 27, withShaping = 34;
    // at() throws for a name that is not in the map, so any program added to the list must also be
    // given an entry here.
    const std::map<juce::String, std::vector<const char*>> absent = {
        { "Default", older },
        { "No Chance", older },
        { "Grainy Texture", older },
        { "sdrawkcaB", withTriplet },
        { "Beat the Repeats", newer },
        { "The Loan Rearranger", newer },
        { "Eighths & Teenths", withTriplet },
        { "Random 16ths", withTriplet },
        { "Triplet Trouble", newer },
        { "Powerful Numbers", newer },
        { "Long Connections", newer },
        { "Falling Stutter", newer },
        { "Fading Echo", newer },
        { "Gated Sweep", newer },
    };

    for (const auto& program : factoryPrograms())
    {
        SCOPED_TRACE (program.name);
        const juce::String text (program.xml);
        // Nothing may come between the declaration and the root element.
        EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><brakkel"));
        // containsAnyOf rejects a lone \r or \n as well as a \r\n pair.
        EXPECT_FALSE (text.containsAnyOf ("\r\n"));

        const auto xml = juce::parseXML (text);
        ASSERT_NE (xml, nullptr);
        const auto& missing = absent.at (program.name);
        const auto shaping = juce::String (program.category) == "Shaping";
        // For example, Default has 27 − 5 = 22 children and Falling Stutter has 34 − 2 = 32.
        EXPECT_EQ (xml->getNumChildElements(), (shaping ? withShaping : original) - (int) missing.size());

        for (const auto* id : missing)
            EXPECT_EQ (xml->getChildByAttribute ("id", id), nullptr) << id;

        // Matched as a substring of the joined list, so a program whose name appears inside one of
        // these five would also count.
        const auto laterProgram =
            juce::String ("Eighths & Teenths|Random 16ths|Triplet Trouble|Powerful Numbers|Long Connections")
                .contains (program.name);
        // Programs without the attribute give an empty string, which is what the other programs
        // are expected to return.
        EXPECT_EQ (xml->getStringAttribute ("gui_size"), laterProgram ? "0.6660000085830688" : "");
        EXPECT_EQ (xml->getStringAttribute ("show_waveform"), laterProgram ? "1" : "");
    }

    // This program's triplet_mode element is present but has no value attribute, which is why it
    // is not in the withTriplet absent list.
    const auto backwards = juce::parseXML (program ("sdrawkcaB").xml);
    const auto* triplet = backwards->getChildByAttribute ("id", "triplet_mode");
    ASSERT_NE (triplet, nullptr);
    EXPECT_FALSE (triplet->hasAttribute ("value"));
}
