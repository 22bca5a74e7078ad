// What brakkel's processor does directly, with no plug-in wrapper in between, for the host tests to
// compare the VST3 and LV2 bundles and a real host against:
//
//     brakkel_host_reference FILE              plays the performance and writes what it put out to FILE
//     brakkel_host_reference --programs FILE   writes every factory program's parameters, as applying it
//                                              from the Options menu leaves them, to FILE as XML

#include "HostScenario.h"
#include "plugin/BrakkelAudioProcessor.h"
#include "state/FactoryPrograms.h"

#include <iostream>

namespace
{
/** A "programs" root with a "program" child per factory program (its category and name) holding the
    parameter document the processor saves after the program has been applied. */
int writePrograms (const juce::File& file)
{
    BrakkelAudioProcessor processor;
    juce::XmlElement programs ("programs");

    for (const auto& program : factoryPrograms())
    {
        processor.loadPresetXml (program.xml);
        auto* entry = programs.createNewChildElement ("program");
        entry->setAttribute ("category", program.category);
        entry->setAttribute ("name", program.name);
        entry->addChildElement (processor.createParameterDocument().release());
    }

    if (! programs.writeTo (file))
    {
        std::cerr << "cannot write " << file.getFullPathName() << "\n";
        return 1;
    }

    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    const auto programsMode = argc == 3 && juce::String (argv[1]) == "--programs";

    if (argc != 2 && ! programsMode)
    {
        std::cerr << "usage: brakkel_host_reference <output file> | --programs <output file>\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;

    if (programsMode)
        return writePrograms (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (argv[2])));

    BrakkelAudioProcessor processor;

    for (const auto& setting : host_scenario::performanceSettings)
    {
        auto* parameter = processor.parameters.getParameter (setting.id);

        if (parameter == nullptr)
        {
            std::cerr << "no parameter " << setting.id << "\n";
            return 1;
        }

        parameter->setValueNotifyingHost (parameter->convertTo0to1 (setting.value));
    }

    host_scenario::PlayHead playHead;
    processor.setPlayHead (&playHead);
    processor.setRateAndBufferSizeDetails (host_scenario::sampleRate, host_scenario::blockSize);
    processor.prepareToPlay (host_scenario::sampleRate, host_scenario::blockSize);

    const auto output =
        host_scenario::play (playHead, [&] (auto& buffer, auto& midi) { processor.processBlock (buffer, midi); });
    processor.releaseResources();

    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (argv[1]));

    if (! host_scenario::writeAudio (output, file))
    {
        std::cerr << "cannot write " << file.getFullPathName() << "\n";
        return 1;
    }

    return 0;
}
