#pragma once

#include "state/FactoryPrograms.h"

#include <juce_core/juce_core.h>

/** A factory program as the host's own preset browser hands it to the plug-in: the state the plug-in's
    wrappers restore (the framework's binary XML, as a session), holding the program's parameters and
    marked as a preset. Restoring it changes the parameters exactly as the Options menu does and leaves the
    window size, the scope and the other settings as the user has them. */
juce::MemoryBlock hostPresetState (const FactoryProgram& program);

/** Whether a restored document is a preset made by hostPresetState rather than a session. */
bool isHostPresetState (const juce::XmlElement& document);
