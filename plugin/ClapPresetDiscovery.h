#pragma once

#include <clap/clap.h>

/** The factory programs as a CLAP host's preset browser finds them.

    A CLAP host asks the plug-in file for a preset discovery factory; its one provider declares a single
    location inside the plug-in and lists every factory program there, under its name, as factory content
    for brakkel, with its category as a feature. The host then loads one by its key (the program's name)
    through the plug-in's preset-load extension, which applies the program as the Options menu does.
*/
class ClapPresetDiscovery final
{
public:
    /** The factory for `factoryId` if it is the preset discovery factory (either of its IDs), else null. */
    static const void* factory (const char* factoryId) noexcept;

    /** The parameter document of the factory program a preset key names, or null when there is none. */
    static const char* programFor (const char* loadKey) noexcept;
};

/** What the CLAP wrapper calls for every factory it does not make itself. */
const void* clapJuceExtensionCustomFactory (const char* factoryId);
