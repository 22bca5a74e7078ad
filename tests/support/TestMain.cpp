#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <dlfcn.h>

namespace
{
int ignoreXError (void*, void*)
{
    return 0;
}

/** Tests that need keyboard focus put windows on screen. A bare X server (no window manager) lacks some of
    the atoms the framework asks for when it makes a window, and X's own error handler would end the
    process over it; a host, or the framework in an application, installs a forgiving one, and so do we. */
void forgiveXErrors()
{
    using Handler = int (*) (void*, void*);

    if (auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY))
        if (auto* setHandler = reinterpret_cast<Handler (*) (Handler)> (dlsym (x11, "XSetErrorHandler")))
            setHandler (&ignoreXError);
}
} // namespace

int main (int argc, char** argv)
{
    // Every test runs against a home folder of its own, so no test ever reads or writes the settings
    // and presets of the person running them.
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("brakkel-tests-home", "", false);
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    unsetenv ("XDG_CONFIG_HOME");

    forgiveXErrors();

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        ::testing::InitGoogleTest (&argc, argv);
        result = RUN_ALL_TESTS();
    }

    home.deleteRecursively();
    return result;
}
