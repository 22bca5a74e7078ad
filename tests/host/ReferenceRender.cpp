// Plays the host tests' performance through brakkel's processor directly, with no plug-in wrapper in
// between, and writes what it put out to the file named on the command line. The host tests compare
// the VST3 and LV2 bundles against this.

#include "HostScenario.h"
#include "plugin/BrakkelAudioProcessor.h"

#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: brakkel_host_reference <output file>\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;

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
