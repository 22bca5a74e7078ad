// brakkel-presets: writes the factory programs as presets for the hosts' own preset browsers. The build
// runs it; it is not installed.
//
//     brakkel-presets lv2 BUNDLE     adds the presets to the LV2 bundle (its manifest and presets.ttl), and
//                                    the parameters' units to its description
//     brakkel-presets vst3 FOLDER    writes FOLDER/<Name>.vstpreset for every program

#include "HostPresets.h"

#include <iostream>

int main (int argc, char* argv[])
{
    const juce::String mode = argc == 3 ? argv[1] : "";
    const juce::File target =
        argc == 3 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]) : juce::File();

    juce::Result result = juce::Result::fail ("usage: brakkel-presets lv2 BUNDLE | vst3 FOLDER");

    if (mode == "lv2")
        result = host_presets::writeLv2Presets (target, JucePlugin_LV2URI, factoryPrograms());
    else if (mode == "vst3")
        result = host_presets::writeVst3Presets (
            target,
            juce::VST3ClientExtensions::convertJucePluginId (JucePlugin_ManufacturerCode, JucePlugin_PluginCode),
            factoryPrograms());

    if (result.failed())
    {
        std::cerr << "brakkel-presets: " << result.getErrorMessage() << "\n";
        return 1;
    }

    return 0;
}
