/*
 * Tests how the processor saves and restores its state: the session blob it gives the host, preset
 * XML loaded through loadPresetXml, preset states offered in a host's browser, the factory
 * programs, and documents that are malformed, bent or oversized. Sessions carry seven settings as
 * root attributes plus one PARAM child per parameter. Presets change parameters only and leave the
 * settings alone. The helpers read and write parameters in their own units, build blobs by hand
 * from XML text and collect every normalized value, so two whole states can be compared in one
 * check. Most cases use a fresh processor, so no state carries over from one case to the next.
 */
#include "ProcessorHarness.h"
#include "state/FactoryPrograms.h"
#include "state/HostPresetState.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Converts the normalized value back into the parameter's own range with convertFrom0to1; the id
// must name an existing parameter.
float plain (BrakkelAudioProcessor& p, const char* id)
{
    auto* param = p.parameters.getParameter (id);
    return param->convertFrom0to1 (param->getValue());
}

// Normalizes the value and sets it through setValueNotifyingHost, the same path a host's
// automation takes.
void setPlain (BrakkelAudioProcessor& p, const char* id, float value)
{
    auto* param = p.parameters.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

// Builds a blob in the framework's binary XML layout by hand: a 32-bit magic, the text's byte
// length, the text and a closing zero byte, so tests can feed in any text or corrupt any field.
juce::MemoryBlock blobOf (const juce::String& xml)
{
    juce::MemoryBlock block;
    const auto text = xml.toStdString();
    // Both words are appended in the machine's own byte order, and the length leaves out the
    // closing zero: for "<a/>" it is 4 and the blob is 4 + 4 + 4 + 1 = 13 bytes.
    const juce::uint32 magic = 0x21324356, length = (juce::uint32) text.size();
    block.append (&magic, 4);
    block.append (&length, 4);
    block.append (text.data(), text.size());
    block.append ("", 1);
    return block;
}

// Normalized values in getParameters order, so two processors compare element by element.
std::vector<float> allValues (BrakkelAudioProcessor& p)
{
    std::vector<float> values;

    for (auto* param : p.getParameters())
        values.push_back (param->getValue());

    return values;
}

// Looks a program up by exact name and throws if none matches, so a missing program fails the test
// instead of reading a wrong entry.
const FactoryProgram& program (const char* name)
{
    for (const auto& p : factoryPrograms())
        if (juce::String (p.name) == name)
            return p;

    throw std::runtime_error ("no such program");
}
} // namespace

// Every ranged parameter gets a seeded random value and all seven settings move away from their
// defaults, so a restore that drops any of them shows.
TEST (SessionState, SavedStateRestoresEveryParameterAndSetting)
{
    BrakkelAudioProcessor a;
    juce::Random random (3);

    for (auto* param : a.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param))
            ranged->setValueNotifyingHost (ranged->convertTo0to1 (ranged->convertFrom0to1 (random.nextFloat())));

    a.guiSize = 0.5f;
    a.showWaveform = false;
    a.useMidi = false;
    a.reverseGuard = true;
    a.followHostBars = true;
    a.showShaping = false;
    a.showPreview = false;

    juce::MemoryBlock saved;
    a.getStateInformation (saved);

    BrakkelAudioProcessor b;
    b.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (allValues (a), allValues (b));
    EXPECT_EQ (b.guiSize, 0.5f);
    EXPECT_FALSE (b.showWaveform);
    EXPECT_FALSE (b.useMidi);
    EXPECT_TRUE (b.reverseGuard);
    EXPECT_TRUE (b.followHostBars);
    EXPECT_FALSE (b.showShaping);
    EXPECT_FALSE (b.showPreview);
}

TEST (SessionState, TheBlobIsTheFrameworksBinaryXmlWithTheSettingsAsRootAttributes)
{
    BrakkelAudioProcessor p;
    juce::MemoryBlock saved;
    p.getStateInformation (saved);

    const auto* bytes = static_cast<const char*> (saved.getData());
    // Nine bytes is the smallest blob: 4 magic + 4 length + 1 closing zero, which is also why the
    // stored length is the size minus 9.
    ASSERT_GT (saved.getSize(), 9u);
    EXPECT_EQ (std::string (bytes, 4), "VC2!");
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) saved.getSize() - 9);
    EXPECT_EQ (bytes[saved.getSize() - 1], 0);

    // The text starts after the 8-byte header and is read as UTF-8 up to the closing zero.
    const juce::String text (juce::CharPointer_UTF8 (bytes + 8));
    EXPECT_FALSE (text.containsChar ('\n'));
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <brakkel "));
    // gui_size is the float 0.666 written with double precision, hence the long run of digits.
    EXPECT_TRUE (text.contains (
        "<brakkel gui_size=\"0.6660000085830688\" show_waveform=\"1\" use_midi=\"1\" reverse_guard=\"0\" "
        "follow_host_bars=\"0\" show_shaping=\"1\" show_preview=\"1\">"))
        << text;
    EXPECT_TRUE (text.contains ("<PARAM id=\"repeat_chance\" value=\"33.29999923706055\"/>"));
    EXPECT_TRUE (text.contains ("<PARAM id=\"engage\" value=\"1.0\"/>"));
}

TEST (SessionState, AbsentAttributesMeanOlderSessions)
{
    BrakkelAudioProcessor p;
    p.useMidi = false;
    p.reverseGuard = true;
    p.showWaveform = false;
    p.followHostBars = true;

    // A document with none of the root attributes and a single parameter.
    const auto blob = blobOf ("<brakkel><PARAM id=\"max_glitch_length\" value=\"9\"/></brakkel>");
    p.setStateInformation (blob.getData(), (int) blob.getSize());

    // Absent attributes fall back to per-setting values: gui_size 1, show_waveform on,
    // follow_host_bars, show_shaping and show_preview off, while use_midi and reverse_guard keep
    // whatever the processor held before.
    EXPECT_EQ (p.guiSize, 1.0f) << "an old session opens at full size";
    EXPECT_TRUE (p.showWaveform);
    EXPECT_FALSE (p.useMidi) << "left as the MIDI default set it";
    EXPECT_TRUE (p.reverseGuard);
    EXPECT_FALSE (p.followHostBars) << "older sessions count bars from time 0, as they did";
    EXPECT_FALSE (p.showShaping) << "and open without the shaping strip, in a window of the size they had";
    EXPECT_FALSE (p.showPreview) << "or the glitch preview";
    EXPECT_EQ (plain (p, "max_glitch_length"), 9.0f);

    // Parameters the document leaves out stay at their defaults.
    for (const auto* id : { "triplet_mode", "min_glitch_length", "pdc", "deterministic", "random_seed" })
    {
        auto* param = p.parameters.getParameter (id);
        EXPECT_EQ (param->getValue(), param->getDefaultValue()) << id;
    }
}

TEST (SessionState, ASessionFromBeforeThePreviewKeepsItsStripsAndOpensWithoutThePreview)
{
    // Saved with the shaping strip shown and folded away, before the glitch preview existed: the strips
    // it had come back as they were, and the preview stays out, so the window opens at the size it had.
    for (const auto shaping : { true, false })
    {
        SCOPED_TRACE (shaping ? "shaping shown" : "shaping folded");
        BrakkelAudioProcessor p;
        ASSERT_TRUE (p.showPreview) << "a new instance shows the preview";

        // Six of the seven attributes: show_preview is absent, and show_shaping alternates between
        // the two passes.
        const auto blob = blobOf (juce::String (R"(<brakkel gui_size="0.5" show_waveform="1" use_midi="1" )"
                                                R"(reverse_guard="0" follow_host_bars="0" show_shaping=")") +
                                  (shaping ? "1" : "0") + "\"></brakkel>");
        p.setStateInformation (blob.getData(), (int) blob.getSize());
        EXPECT_EQ (p.showShaping.load(), shaping);
        EXPECT_FALSE (p.showPreview);

        // Saved again, it says so, and a session with the preview folded away keeps it folded.
        BrakkelAudioProcessor q;
        juce::MemoryBlock saved;
        p.getStateInformation (saved);
        q.setStateInformation (saved.getData(), (int) saved.getSize());
        EXPECT_FALSE (q.showPreview);
        EXPECT_EQ (q.showShaping.load(), shaping);
    }
}

// A root other than brakkel still has its settings read, but its PARAM children are ignored, so
// reverse_chance stays at 77; "no" reads as off and "yes" as on.
TEST (SessionState, AForeignRootSetsOnlyTheSettings)
{
    BrakkelAudioProcessor p;
    setPlain (p, "reverse_chance", 77.0f);
    const auto blob = blobOf (R"(<other gui_size="0.5" show_waveform="0" use_midi="no" reverse_guard="yes">)"
                              R"(<PARAM id="reverse_chance" value="3"/></other>)");
    p.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_EQ (p.guiSize, 0.5f);
    EXPECT_FALSE (p.showWaveform);
    EXPECT_FALSE (p.useMidi);
    EXPECT_TRUE (p.reverseGuard);
    EXPECT_EQ (plain (p, "reverse_chance"), 77.0f);
}

// Every blob below must leave the parameters and both changed settings exactly as they were.
TEST (SessionState, MalformedBlobsChangeNothing)
{
    BrakkelAudioProcessor p;
    setPlain (p, "random_chance", 12.0f);
    p.guiSize = 0.5f;
    p.showWaveform = false;
    const auto before = allValues (p);

    const auto good = blobOf ("<brakkel gui_size=\"1\"><PARAM id=\"random_chance\" value=\"99\"/></brakkel>");
    std::vector<juce::MemoryBlock> blobs;

    // Prefixes of 0 to 8 bytes stop inside the header and never reach the text.
    for (size_t n = 0; n <= 8; ++n)
        blobs.emplace_back (good.getData(), n);

    auto wrongMagic = good;
    static_cast<char*> (wrongMagic.getData())[0] = 'X';
    blobs.push_back (wrongMagic);

    // Zero and negative lengths are written over bytes 4 to 7 of an otherwise good blob.
    for (const juce::int32 length : { 0, -1, -100000 })
    {
        auto b = good;
        b.copyFrom (&length, 4, 4);
        blobs.push_back (b);
    }

    blobs.push_back (blobOf ("this is not XML"));
    blobs.push_back (blobOf ("<brakkel><PARAM id=\"random_chance\" value=\"99\"/>")); // cut short
    blobs.push_back (blobOf ("\xff\xfe<\x80\x81"
                             "brakkel/>")); // not UTF-8
    blobs.push_back (blobOf (""));
    blobs.push_back (blobOf ("<brakkel gui_size=\"1\"")); // cut off inside the first tag

    for (const auto& blob : blobs)
    {
        p.setStateInformation (blob.getData(), (int) blob.getSize());
        EXPECT_EQ (allValues (p), before) << blob.getSize();
        EXPECT_EQ (p.guiSize, 0.5f);
        EXPECT_FALSE (p.showWaveform);
    }

    // A null pointer with size zero is refused as well.
    p.setStateInformation (nullptr, 0);
    EXPECT_EQ (allValues (p), before);
}

TEST (SessionState, ALengthBeyondTheBlobReadsWhatIsThere)
{
    BrakkelAudioProcessor p;
    auto blob = blobOf ("<brakkel><PARAM id=\"random_chance\" value=\"99\"/></brakkel>");
    // The declared length, 2^30 = 1,073,741,824 bytes, is far past the blob's real size; the text
    // that is there is still parsed and its 99 applied.
    const juce::int32 huge = 1 << 30;
    blob.copyFrom (&huge, 4, 4);
    p.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_EQ (plain (p, "random_chance"), 99.0f);
}

// Each case starts from 55, so an expected 13 shows that a rejected value resets the parameter to
// its default rather than keeping the previous one.
TEST (SessionState, BadParameterValuesNeverReachTheEngine)
{
    struct Case
    {
        const char* value;
        float expected;
    };

    // reverse_chance: 0 to 100, default 13.
    const Case cases[] = {
        { "42", 42.0f },
        { " 42 ", 42.0f },
        { "1e9", 100.0f },
        { "-5", 0.0f },
        { "nan", 13.0f },
        { "NaN", 13.0f },
        { "inf", 13.0f },
        { "-inf", 13.0f },
        { "1e999", 13.0f },
        { "", 13.0f },
        { "abc", 13.0f },
        { "-", 13.0f },
        { "12abc", 13.0f },
        { "0x20", 13.0f },
        { "0.e200000047683716", 0.0f }, // zero, though its exponent overflowed the framework's own reader
    };

    for (const auto& c : cases)
    {
        BrakkelAudioProcessor p;
        setPlain (p, "reverse_chance", 55.0f);
        p.loadPresetXml (juce::String ("<brakkel><PARAM id=\"reverse_chance\" value=\"") + c.value + "\"/></brakkel>");
        EXPECT_EQ (plain (p, "reverse_chance"), c.expected) << '"' << c.value << '"';
    }

    // Unknown ids and a PARAM without an id are skipped, the later mix_amount of two wins, a PARAM
    // with no value puts pdc at 0, and random_seed must stay finite.
    BrakkelAudioProcessor p;
    p.loadPresetXml (R"(<brakkel><PARAM id="unknown" value="5"/><PARAM id="mix_amount" value="50"/>)"
                     R"(<PARAM id="mix_amount" value="60"/><PARAM id="pdc"/><PARAM value="3"/></brakkel>)");
    EXPECT_NEAR (plain (p, "mix_amount"), 60.0f, 1.0e-4) << "the last of two duplicates counts";
    EXPECT_EQ (plain (p, "pdc"), 0.0f);
    EXPECT_TRUE (std::isfinite (plain (p, "random_seed")));
}

TEST (SessionState, StoredSizesAlwaysGiveTheEditorAUsableScale)
{
    // Finite sizes clamp into 0.5 to 2, so 0.01 gives 0.5 and 1e308 gives 2; zero, negative, NaN,
    // non-numeric and overflowing text fall back to 1.
    const std::pair<const char*, float> cases[] = {
        { "0.5", 0.5f },          { "0.6660000085830688", 0.666f },
        { "1.0", 1.0f },          { "0", 1.0f },
        { "abc", 1.0f },          { "-2", 1.0f },
        { "nan", 1.0f },          { "1e308", 2.0f },
        { "1e2000000000", 1.0f }, { "0.7", 0.7f },
        { "0.01", 0.5f },         { "1.5", 1.5f },
    };

    for (const auto& [text, scale] : cases)
    {
        BrakkelAudioProcessor p;
        const auto blob = blobOf (juce::String ("<brakkel gui_size=\"") + text + "\"/>");
        p.setStateInformation (blob.getData(), (int) blob.getSize());
        EXPECT_EQ (p.guiSize, scale) << text;
    }
}

// A preset may carry settings attributes, but loadPresetXml applies only its PARAM values and
// leaves every setting as it was.
TEST (Presets, LoadPresetXmlChangesParametersOnly)
{
    BrakkelAudioProcessor p;
    p.guiSize = 0.5f;
    p.showWaveform = false;
    p.useMidi = false;

    p.loadPresetXml (R"(<?xml version="1.0"?><BRAKKEL gui_size="1" show_waveform="1" use_midi="1" reverse_guard="1">)"
                     R"(<PARAM id="user_length" value="1234"/></BRAKKEL>)");
    EXPECT_EQ (plain (p, "user_length"), 1234.0f) << "the root tag is matched in any case";
    EXPECT_EQ (p.guiSize, 0.5f);
    EXPECT_FALSE (p.showWaveform);
    EXPECT_FALSE (p.useMidi);
    EXPECT_FALSE (p.reverseGuard);

    // The last one is valid XML but for a broken UTF-8 sequence, which once made the reader run past
    // the end of the text.
    for (const auto& text :
         { juce::String(), juce::String ("not xml"),
           juce::String ("<other><PARAM id=\"user_length\" value=\"99\"/></other>"), juce::String ("<brakkel"),
           juce::String::fromUTF8 ("<brakkel><PARAM id=\"user_length\" value=\"99\"/>\xff\xff\xff</brakkel>"),
           juce::String::fromUTF8 ("<brakkel><PARAM id=\"user_length\" value=\"99\"/>\xeb\xeb\xeb</brakkel>"),
           // markup our documents never use, where the XML reader has read past its input
           // or stalled: declared entities, unknown entities, processing instructions
           juce::String ("<!DOCTYPE b [<!ENTITY e \"<PARAM id='user_length' value='99'/>\">]><brakkel>&e;</brakkel>"),
           juce::String ("<brakkel>&bogus;<PARAM id=\"user_length\" value=\"99\"/></brakkel>"),
           juce::String ("<brakkel><?pi x?><PARAM id=\"user_length\" value=\"99\"/></brakkel>") })
    {
        // Each of these documents is refused as a whole, including a foreign root, so user_length
        // keeps 1234.
        p.loadPresetXml (text);
        EXPECT_EQ (plain (p, "user_length"), 1234.0f) << text;
    }

    // What our own files hold still loads: a declaration, a comment, the five plain entities.
    p.loadPresetXml ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<!-- kept by hand &amp; with care -->\r\n"
                     "<brakkel note=\"a &lt; b &amp;&#38; c\"><PARAM id=\"user_length\" value=\"99\"/></brakkel>\r\n");
    // The declaration, comment, CRLF line ends and entities are all accepted, and the value
    // applies.
    EXPECT_EQ (plain (p, "user_length"), 99.0f);
}

// For each factory program, the state a host's browser would hand over must give exactly the
// parameters loadPresetXml gives, while all five settings keep their values.
TEST (HostPresets, APresetFromTheHostsBrowserSetsWhatTheOptionsMenuSetsAndNoSetting)
{
    for (const auto& program : factoryPrograms())
    {
        SCOPED_TRACE (program.name);
        BrakkelAudioProcessor viaMenu;
        viaMenu.loadPresetXml (program.xml);

        // Settings and parameters where no program leaves them.
        BrakkelAudioProcessor viaHost;
        viaHost.guiSize = 0.5f;
        viaHost.showWaveform = false;
        viaHost.useMidi = false;
        viaHost.reverseGuard = true;
        viaHost.followHostBars = true;

        // Four parameters are moved off their defaults first; equality with viaMenu afterwards
        // shows the host state overwrote each of them.
        for (const auto& [id, value] : { std::pair{ "triplet_mode", 1.0f }, std::pair{ "pdc", 300.0f },
                                         std::pair{ "deterministic", 1.0f }, std::pair{ "random_seed", 99.0f } })
            setPlain (viaHost, id, value);

        const auto state = hostPresetState (program);
        viaHost.setStateInformation (state.getData(), (int) state.getSize());

        EXPECT_EQ (allValues (viaHost), allValues (viaMenu));
        EXPECT_EQ (viaHost.guiSize, 0.5f);
        EXPECT_FALSE (viaHost.showWaveform);
        EXPECT_FALSE (viaHost.useMidi);
        EXPECT_TRUE (viaHost.reverseGuard);
        EXPECT_TRUE (viaHost.followHostBars);

        // What the host saves afterwards is a session again, with the settings as they are.
        juce::MemoryBlock saved;
        viaHost.getStateInformation (saved);
        // Once a host preset is applied, the next save is a session: isHostPresetState says no,
        // and the current gui_size is written.
        const auto document = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
        ASSERT_NE (document, nullptr);
        EXPECT_FALSE (isHostPresetState (*document));
        EXPECT_EQ (document->getDoubleAttribute ("gui_size"), 0.5);
    }
}

// A default session is never recognised as a preset, and a preset state carries exactly one root
// attribute.
TEST (HostPresets, ASessionIsNeverTakenForAPreset)
{
    BrakkelAudioProcessor p;
    juce::MemoryBlock saved;
    p.getStateInformation (saved);
    const auto session = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (session, nullptr);
    EXPECT_FALSE (isHostPresetState (*session));

    const auto preset = hostPresetState (program ("Triplet Trouble"));
    const auto document = juce::AudioProcessor::getXmlFromBinary (preset.getData(), (int) preset.getSize());
    ASSERT_NE (document, nullptr);
    EXPECT_TRUE (isHostPresetState (*document));
    EXPECT_EQ (document->getNumAttributes(), 1) << "the program's own window size and scope setting are left out";
}

TEST (FactoryPrograms, ApplyingAProgramSetsItsValuesAndDefaultsTheRest)
{
    BrakkelAudioProcessor p;
    p.guiSize = 0.5f;
    p.showWaveform = false;

    // Every ranged parameter starts at the 0.77 point of its range, so any value the program fails
    // to set or reset shows.
    for (auto* param : p.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param))
            ranged->setValueNotifyingHost (ranged->convertTo0to1 (ranged->convertFrom0to1 (0.77f)));

    p.loadPresetXml (program ("Triplet Trouble").xml);
    const std::pair<const char*, float> values[] = {
        { "triplet_mode", 1 },
        { "min_glitch_length", 4 },
        { "max_glitch_length", 4 },
        { "reverse_chance", 24.5f },
        { "repeat_3quarters", 0.8f },
        { "user_length", 1384 },
        { "envelope_length", 1 },
        { "random_seed", 23 },
        { "deterministic", 0 },
        { "mix_amount", 101 },
        { "engage", 1 },
        { "pdc", 0 },
        { "repeat_halfBar", 0 },
    };

    for (const auto& [id, value] : values)
        EXPECT_NEAR (plain (p, id), value, 1.0e-4) << id;

    EXPECT_EQ (p.guiSize, 0.5f);
    EXPECT_FALSE (p.showWaveform);

    // A second program, whose triplet_mode child has no value.
    p.loadPresetXml (program ("sdrawkcaB").xml);
    EXPECT_EQ (plain (p, "triplet_mode"), 0.0f) << "a child without a value takes the default";
    EXPECT_EQ (plain (p, "reverse_chance"), 100.0f);

    // The Shaping programs set the shaping of a repeat's cycles, and the others leave it off.
    const std::pair<const char*, std::vector<std::pair<const char*, float>>> shaping[] = {
        { "Falling Stutter", { { "repeat_pitch", -1.5f }, { "repeat_chance", 85.0f }, { "repeat_32nd", 100.0f } } },
        { "Fading Echo", { { "repeat_decay", 35.0f }, { "repeat_8th", 100.0f }, { "repeat_16th", 75.0f } } },
        { "Gated Sweep",
          { { "repeat_gate", 50.0f },
            { "filter_mode", 1.0f },
            { "filter_frequency", 1800.0f },
            { "filter_resonance", 40.0f },
            { "filter_sweep", -0.5f } } },
        { "Triplet Trouble",
          { { "repeat_pitch", 0.0f }, { "repeat_decay", 0.0f }, { "repeat_gate", 100.0f }, { "filter_mode", 0.0f } } },
    };

    for (const auto& [name, settings] : shaping)
    {
        p.loadPresetXml (program (name).xml);

        for (const auto& [id, value] : settings)
            EXPECT_NEAR (plain (p, id), value, 1.0e-3) << name << " " << id;
    }

    // The Default program must put every parameter back on its exact default.
    p.loadPresetXml (program ("Default").xml);

    for (auto* param : p.getParameters())
        EXPECT_EQ (param->getValue(), param->getDefaultValue()) << param->getName (50);
}

// Each program must turn input into finite output with real energy at 128 bpm.
TEST (FactoryPrograms, EveryProgramPlaysSound)
{
    for (const auto& program : factoryPrograms())
    {
        SCOPED_TRACE (program.name);
        BrakkelAudioProcessor p;
        p.loadPresetXml (program.xml);

        TestPlayHead playHead;
        playHead.bpm = 128.0;

        p.setPlayHead (&playHead);
        p.prepareToPlay (44100.0, 512);
        juce::MidiBuffer midi;
        double energy = 0.0;

        // 4 * 88200 / 512 rounds down to 689 blocks, 352,768 samples, or about eight seconds at
        // 44.1 kHz.
        for (int block = 0; block < 4 * 88200 / 512; ++block)
        {
            juce::AudioBuffer<float> buffer (2, 512);

            for (int i = 0; i < 512; ++i)
            {
                const auto t = playHead.time + i;
                // A sine whose amplitude is 1 for the first 3000 samples of every 11025-sample
                // quarter second and 0.2 for the rest, so level changes reach the engine.
                const auto v = (float) std::sin ((double) t * 0.05) * (t % 11025 < 3000 ? 1.0f : 0.2f);
                buffer.setSample (0, i, v);
                buffer.setSample (1, i, v);
            }

            p.processBlock (buffer, midi);
            playHead.time += 512;

            for (int i = 0; i < 512; ++i)
            {
                ASSERT_TRUE (std::isfinite (buffer.getSample (0, i)));
                // Energy sums the squared left-channel output and must pass 1000 over the whole
                // run.
                energy += buffer.getSample (0, i) * buffer.getSample (0, i);
            }
        }

        EXPECT_GT (energy, 1000.0);
        // The play head lives on the stack, so it is detached before the loop moves on.
        p.setPlayHead (nullptr);
    }
}

namespace
{
/** The text of a session blob as it is saved now. */
juce::String savedText (BrakkelAudioProcessor& p)
{
    juce::MemoryBlock saved;
    p.getStateInformation (saved);
    // Skips the 8-byte header, as savedText's callers compare only the XML text.
    return juce::String (juce::CharPointer_UTF8 (static_cast<const char*> (saved.getData()) + 8));
}

/** Plays two bars of a sine through the processor and says whether every output sample was finite. */
bool playsFiniteAudio (BrakkelAudioProcessor& p)
{
    TestPlayHead playHead;

    p.setPlayHead (&playHead);
    p.prepareToPlay (44100.0, 512);
    juce::MidiBuffer midi;
    auto finite = true;

    // 2 * 88200 / 512 rounds down to 344 blocks of 512 samples.
    for (int block = 0; block < 2 * 88200 / 512; ++block)
    {
        juce::AudioBuffer<float> buffer (2, 512);

        for (int i = 0; i < 512; ++i)
            buffer.setSample (0, i, (float) std::sin ((double) (playHead.time + i) * 0.05)),
                buffer.setSample (1, i, buffer.getSample (0, i));

        p.processBlock (buffer, midi);
        playHead.time += 512;

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                finite = finite && std::isfinite (buffer.getSample (ch, i));
    }

    // The play head is a local, so it is detached before returning.
    p.setPlayHead (nullptr);
    return finite;
}

/** Documents that bend the format: every one must leave one clean state behind, whichever way it arrives. */
const char* const bentDocuments[] = {
    R"(<brakkel><X id="mix_amount" value="nan"/></brakkel>)",
    R"(<brakkel><X id="mix_amount" value="50"/><PARAM id="reverse_chance" value="inf"/></brakkel>)",
    R"(<brakkel a="1"><junk><deeper><PARAM id="random_chance" value="7"/></deeper></junk>)"
    R"(<PARAM id="random_chance" value="8"/><PARAM id="random_chance" value="9"/><PARAM id="pdc"/></brakkel>)",
    R"(<brakkel gui_size="0.5"><PARAM id="user_length" value="1e9"/><PARAM id="repeat_user" value="-3"/></brakkel>)",
    R"(<brakkel><!-- a note &amp; more --><PARAM id="min_glitch_length" value="4.6"/></brakkel>)",
};
} // namespace

// Each bent document arrives both as a preset and as a session, and must leave a state whose save
// is canonical and restores to the identical text.
TEST (SessionState, AnyDocumentLeavesOneCleanStateThatSavesAndRestoresToItself)
{
    for (const auto* document : bentDocuments)
    {
        for (const auto asPreset : { false, true })
        {
            SCOPED_TRACE (juce::String (document) + (asPreset ? " as a preset" : " as a session"));
            BrakkelAudioProcessor p;

            if (asPreset)
                p.loadPresetXml (document);
            else
                p.setStateInformation (blobOf (document).getData(), (int) blobOf (document).getSize());

            // The save holds the root with its seven settings, then exactly the parameters in layout order,
            // each with its value.
            const auto text = savedText (p);
            const auto xml = juce::parseXML (text);
            ASSERT_NE (xml, nullptr);
            EXPECT_EQ (xml->getTagName(), "brakkel");
            EXPECT_EQ (xml->getNumAttributes(), 7);
            // The save writes one PARAM per parameterTable entry, in table order, whatever the
            // document held.
            ASSERT_EQ ((size_t) xml->getNumChildElements(), parameterTable().size());

            for (int i = 0; i < xml->getNumChildElements(); ++i)
            {
                const auto* child = xml->getChildElement (i);
                EXPECT_EQ (child->getTagName(), "PARAM");
                EXPECT_EQ (child->getNumAttributes(), 2);
                EXPECT_EQ (child->getStringAttribute ("id"), parameterTable()[(size_t) i].id);
                EXPECT_TRUE (child->hasAttribute ("value"));
            }

            // Restoring the save gives the same values and the same document again.
            BrakkelAudioProcessor q;
            juce::MemoryBlock saved;
            p.getStateInformation (saved);
            q.setStateInformation (saved.getData(), (int) saved.getSize());
            EXPECT_EQ (allValues (q), allValues (p));
            EXPECT_EQ (savedText (q), text);

            EXPECT_TRUE (playsFiniteAudio (p));
        }
    }
}

TEST (SessionState, WhatADocumentSaysOfEachParameter)
{
    // Nested elements are ignored, so the last top-level random_chance gives 9, and the PARAM with
    // no value gives pdc 0.
    BrakkelAudioProcessor p;
    p.loadPresetXml (bentDocuments[2]);
    EXPECT_EQ (plain (p, "random_chance"), 9.0f) << "the last of the top-level elements with its id";
    EXPECT_EQ (plain (p, "pdc"), 0.0f);

    // A nan value resets mix_amount to its default of 101.
    p.loadPresetXml (bentDocuments[0]);
    EXPECT_EQ (plain (p, "mix_amount"), 101.0f) << "not a number: the default";
    // An element named X still counts by its id, so mix_amount becomes 50, while inf resets
    // reverse_chance to 13.
    p.loadPresetXml (bentDocuments[1]);
    EXPECT_EQ (plain (p, "mix_amount"), 50.0f) << "any element with an id counts, as the framework has it";
    EXPECT_EQ (plain (p, "reverse_chance"), 13.0f);

    // Out of range values clamp: user_length 1e9 to 10000 and repeat_user -3 to 0.
    p.loadPresetXml (bentDocuments[3]);
    EXPECT_EQ (plain (p, "user_length"), 10000.0f);
    EXPECT_EQ (plain (p, "repeat_user"), 0.0f);
    // 4.6 rounds to the nearest step, 5.
    p.loadPresetXml (bentDocuments[4]);
    EXPECT_EQ (plain (p, "min_glitch_length"), 5.0f);
}

TEST (SessionState, EverySaveComesBackAsTheSameDocument)
{
    // What the musician saved must be what they get back, to the last digit, however often a session is
    // saved and opened: the defaults, every factory program, and values between the steps of each range.
    std::vector<std::function<void (BrakkelAudioProcessor&)>> states{ [] (BrakkelAudioProcessor&) {} };

    // One state per factory program, chosen through setCurrentProgram.
    for (int i = 0; i < (int) factoryPrograms().size(); ++i)
        states.push_back ([i] (BrakkelAudioProcessor& p) { p.setCurrentProgram (i); });

    // Raw random normalized values, not snapped to steps, so they fall between the steps of each
    // range.
    states.push_back (
        [] (BrakkelAudioProcessor& p)
        {
            juce::Random random (11);

            for (auto* param : p.getParameters())
                param->setValueNotifyingHost (random.nextFloat());
        });

    for (size_t i = 0; i < states.size(); ++i)
    {
        SCOPED_TRACE ("state " + std::to_string (i));
        BrakkelAudioProcessor p;
        states[i](p);
        const auto first = savedText (p);

        // Three rounds of save and restore must each give back the first text exactly.
        for (int round = 0; round < 3; ++round)
        {
            juce::MemoryBlock saved;
            p.getStateInformation (saved);
            p.setStateInformation (saved.getData(), (int) saved.getSize());
            EXPECT_EQ (savedText (p), first) << "after " << round + 1 << " saves and restores";
        }
    }
}

TEST (SessionState, OversizedAndDeeplyNestedDocumentsAreRefusedWhole)
{
    BrakkelAudioProcessor p;
    setPlain (p, "random_chance", 12.0f);
    const auto before = allValues (p);

    // A megabyte of entities, a nest deeper than any document of ours, and a document just over the size
    // limit: none of them is read.
    const auto entities = "<brakkel note=\"" + juce::String::repeatedString ("&lt;", 1 << 18) +
                          "\"><PARAM id=\"random_chance\" value=\"99\"/></brakkel>";
    const auto nest = "<brakkel>" + juce::String::repeatedString ("<a>", 20000) +
                      juce::String::repeatedString ("</a>", 20000) +
                      "<PARAM id=\"random_chance\" value=\"99\"/></brakkel>";

    // The same nest behind a value that never closes its quote: the framework's reader ends the value at
    // the first "<" and reads the nest.
    const auto hiddenNest = "<brakkel><PARAM id=\"enga" + juce::String::repeatedString ("<a>", 20000) +
                            "\"/><PARAM id=\"random_chance\" value=\"99\"/></brakkel>";

    // 256 * 1024 = 262,144 spaces put the document just over the size limit.
    const auto padding = juce::String::repeatedString (" ", 256 * 1024);
    const auto oversized = "<brakkel><PARAM id=\"random_chance\" value=\"99\"/>" + padding + "</brakkel>";

    // Each document is tried through both loading paths, and each must leave every parameter as it
    // was.
    for (const auto& document : { entities, nest, hiddenNest, oversized })
    {
        p.loadPresetXml (document);
        EXPECT_EQ (allValues (p), before);
        const auto blob = blobOf (document);
        p.setStateInformation (blob.getData(), (int) blob.getSize());
        EXPECT_EQ (allValues (p), before);
    }

    // Just under the limit, the same entities are read.
    const auto fits = "<brakkel note=\"" + juce::String::repeatedString ("&lt;", 60000) +
                      "\"><PARAM id=\"random_chance\" value=\"99\"/></brakkel>";
    p.loadPresetXml (fits);
    EXPECT_EQ (plain (p, "random_chance"), 99.0f);
}
