#include "HostPresets.h"

#include "state/HostPresetState.h"
#include "state/ParameterTable.h"

#include <set>

namespace host_presets
{
namespace
{
    /** Lower case letters and digits, every run of anything else one dash, none at either end. */
    juce::String slugOf (const juce::String& text)
    {
        juce::String slug;
        auto gap = false;

        for (const auto c : text.toLowerCase())
        {
            if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            {
                if (gap && slug.isNotEmpty())
                    slug << '-';

                slug << juce::String::charToString (c);
                gap = false;
            }
            else
            {
                gap = true;
            }
        }

        return slug;
    }

    /** A Turtle string literal. */
    juce::String quoted (const juce::String& text)
    {
        return "\"" + text.replace ("\\", "\\\\").replace ("\"", "\\\"").replace ("\n", "\\n") + "\"";
    }

    /** The prefixes the presets are written with. */
    const juce::StringArray prefixes{ "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .",
                                      "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .",
                                      "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .",
                                      "@prefix state: <http://lv2plug.in/ns/ext/state#> ." };

    /** The key JUCE's LV2 wrapper stores the plug-in's state under, as text (MemoryBlock's base-64), and
        gives back to setStateInformation when a host restores a state or a preset. */
    juce::String stateKey (const juce::String& pluginUri)
    {
        return pluginUri + ":StateString";
    }

    /** A manifest as JUCE writes it: statements separated by blank lines. */
    juce::StringArray statementsOf (const juce::String& turtle)
    {
        juce::StringArray statements;
        juce::String current;

        for (const auto& line : juce::StringArray::fromLines (turtle))
        {
            if (line.trim().isEmpty())
            {
                if (current.isNotEmpty())
                    statements.add (current);

                current.clear();
            }
            else
            {
                current << line << "\n";
            }
        }

        if (current.isNotEmpty())
            statements.add (current);

        return statements;
    }
} // namespace

juce::String lv2PresetUri (const juce::String& pluginUri, const FactoryProgram& program)
{
    return pluginUri + ":preset:" + slugOf (program.category) + "-" + slugOf (program.name);
}

juce::String lv2BankUri (const juce::String& pluginUri, const FactoryProgram& program)
{
    return pluginUri + ":bank:" + slugOf (program.category);
}

namespace
{
    /** A preset's statement up to what the manifest and the presets' file say differently: its URI, that it
        is a preset of the plug-in, and its name. */
    juce::String presetStatementStart (const juce::String& pluginUri, const FactoryProgram& program)
    {
        return "\n<" + lv2PresetUri (pluginUri, program) + ">\n\ta pset:Preset ;\n\tlv2:appliesTo <" + pluginUri +
               "> ;\n\trdfs:label " + quoted (program.name) + " ;\n";
    }
} // namespace

juce::String manifestWithPresets (const juce::String& manifest, const juce::String& pluginUri,
                                  std::span<const FactoryProgram> programs)
{
    juce::StringArray kept;

    for (const auto& statement : statementsOf (manifest))
        if (! statement.contains ("a pset:Preset") &&
            ! statement.contains ("<http://lv2plug.in/ns/ext/presets#Preset>"))
            kept.add (statement);

    // Hosts find a plug-in's presets in the manifests; what each holds they read from the presets' file.
    juce::String result = kept.joinIntoString ("\n");

    for (const auto& prefix : prefixes)
        if (! result.contains (prefix.upToLastOccurrenceOf (">", true, false)))
            result << prefix << "\n";

    for (const auto& program : programs)
        result << presetStatementStart (pluginUri, program) << "\trdfs:seeAlso <" << lv2PresetsFileName << "> .\n";

    return result;
}

juce::String presetsTurtle (const juce::String& pluginUri, std::span<const FactoryProgram> programs)
{
    juce::String result = prefixes.joinIntoString ("\n") + "\n";
    std::set<juce::String> banks;

    // Each category of the Options menu is a bank, which hosts that know banks show as a submenu.
    for (const auto& program : programs)
        if (banks.insert (lv2BankUri (pluginUri, program)).second)
            result << "\n<" << lv2BankUri (pluginUri, program) << ">\n"
                   << "\ta pset:Bank ;\n"
                   << "\trdfs:label " << quoted (program.category) << " .\n";

    for (const auto& program : programs)
        result << presetStatementStart (pluginUri, program) << "\tpset:bank <" << lv2BankUri (pluginUri, program)
               << "> ;\n"
               << "\tstate:state [\n"
               << "\t\t<" << stateKey (pluginUri) << "> " << quoted (hostPresetState (program).toBase64Encoding())
               << "\n"
               << "\t] .\n";

    return result;
}

juce::MemoryBlock vst3PresetFile (const juce::VST3ClientExtensions::InterfaceId& componentClass,
                                  const juce::MemoryBlock& componentState)
{
    // The header: 'VST3', format version 1, the class as 32 hexadecimal digits, and where the chunk list is.
    constexpr juce::int64 headerSize = 4 + 4 + 32 + 8;
    const auto stateSize = (juce::int64) componentState.getSize();

    juce::String classDigits;

    for (const auto byte : componentClass)
        classDigits << juce::String::toHexString ((int) byte).paddedLeft ('0', 2).toUpperCase();

    juce::MemoryOutputStream file;
    file.write ("VST3", 4);
    file.writeInt (1);
    file.write (classDigits.toRawUTF8(), 32);
    file.writeInt64 (headerSize + stateSize);

    // One chunk, the component's state, right after the header; the plug-in's controller reads the same.
    file.write (componentState.getData(), componentState.getSize());

    file.write ("List", 4);
    file.writeInt (1);
    file.write ("Comp", 4);
    file.writeInt64 (headerSize);
    file.writeInt64 (stateSize);

    return file.getMemoryBlock();
}

juce::String vst3PresetPath (const FactoryProgram& program)
{
    // Straight in the plug-in's preset folder: Ardour looks there and not into category folders, and hosts
    // that do read category folders find them as well.
    return juce::File::createLegalFileName (program.name) + ".vstpreset";
}

juce::String descriptionWithUnits (const juce::String& description)
{
    auto result = description;

    for (const auto& row : parameterTable())
    {
        if (row.unit == nullptr)
            continue;

        // A parameter's statement as JUCE writes it: "plug:<id>", its type, then its label on a line of its own.
        const auto head = "plug:" + juce::String (row.id) + "\n\ta lv2:Parameter ;\n";
        const auto start = result.indexOf (head);
        const auto labelEnd = start < 0 ? -1 : result.indexOf (start + head.length(), "\n");
        const auto statementEnd = start < 0 ? -1 : result.indexOf (start, "\n\n");

        if (labelEnd < 0 ||
            result.substring (start, statementEnd < 0 ? result.length() : statementEnd).contains ("units:unit"))
            continue;

        result = result.replaceSection (labelEnd + 1, 0, "\tunits:unit units:" + juce::String (row.unit) + " ;\n");
    }

    return result;
}

juce::Result writeLv2Presets (const juce::File& bundle, const juce::String& pluginUri,
                              std::span<const FactoryProgram> programs)
{
    std::set<juce::String> uris;

    for (const auto& program : programs)
        if (! uris.insert (lv2PresetUri (pluginUri, program)).second)
            return juce::Result::fail ("two programs share the preset URI " + lv2PresetUri (pluginUri, program));

    const auto manifestFile = bundle.getChildFile ("manifest.ttl");

    if (! manifestFile.existsAsFile())
        return juce::Result::fail ("no manifest in " + bundle.getFullPathName());

    if (! bundle.getChildFile (lv2PresetsFileName)
              .replaceWithText (presetsTurtle (pluginUri, programs), false, false, "\n") ||
        ! manifestFile.replaceWithText (manifestWithPresets (manifestFile.loadFileAsString(), pluginUri, programs),
                                        false, false, "\n"))
        return juce::Result::fail ("cannot write the presets into " + bundle.getFullPathName());

    if (const auto description = bundle.getChildFile ("dsp.ttl"); description.existsAsFile())
        if (! description.replaceWithText (descriptionWithUnits (description.loadFileAsString()), false, false, "\n"))
            return juce::Result::fail ("cannot write the units into " + description.getFullPathName());

    return juce::Result::ok();
}

juce::Result writeVst3Presets (const juce::File& folder, const juce::VST3ClientExtensions::InterfaceId& componentClass,
                               std::span<const FactoryProgram> programs)
{
    std::set<juce::String> paths;

    for (const auto& program : programs)
        if (! paths.insert (vst3PresetPath (program)).second)
            return juce::Result::fail ("two programs share the preset file " + vst3PresetPath (program));

    if (folder.exists() && ! folder.deleteRecursively())
        return juce::Result::fail ("cannot empty " + folder.getFullPathName());

    for (const auto& program : programs)
    {
        const auto file = folder.getChildFile (vst3PresetPath (program));
        const auto data = vst3PresetFile (componentClass, hostPresetState (program));

        if (! file.getParentDirectory().createDirectory() || ! file.replaceWithData (data.getData(), data.getSize()))
            return juce::Result::fail ("cannot write " + file.getFullPathName());
    }

    return juce::Result::ok();
}
} // namespace host_presets
