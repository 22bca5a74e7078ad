#include "state/ParameterHandles.h"

ParameterHandles ParameterHandles::from (juce::AudioProcessorValueTreeState& state)
{
    ParameterHandles handles;

    for (size_t index = 0; index < handles.parameters.size(); ++index)
    {
        handles.parameters[index] = state.getParameter (parameterTable()[index].id);
        jassert (handles.parameters[index] != nullptr);
    }

    return handles;
}

GlitchSettings ParameterHandles::read (const GlitchSettings& others) const noexcept
{
    auto settings = others;
    const auto& table = parameterTable();

    for (size_t index = 0; index < parameters.size(); ++index)
    {
        const auto& row = table[index];
        auto* parameter = parameters[index];

        // Each kind of parameter object keeps its value as the engine wants it: a switch as a bool, a whole
        // number as an int, a chance or the mix as the float it holds.
        if (const auto* toggle = std::get_if<bool GlitchSettings::*> (&row.field))
            settings.** toggle = static_cast<juce::AudioParameterBool*> (parameter)->get();
        else if (const auto* whole = std::get_if<int GlitchSettings::*> (&row.field))
            settings.** whole = static_cast<juce::AudioParameterInt*> (parameter)->get();
        else if (const auto* real = std::get_if<float GlitchSettings::*> (&row.field))
            settings.** real = static_cast<juce::AudioParameterFloat*> (parameter)->get();
    }

    return withinRange (settings);
}

GlitchSettings ParameterHandles::read (const SessionFlags& flags) const noexcept
{
    GlitchSettings others;
    others.reverseGuard = flags.reverseGuard.load (std::memory_order_relaxed);
    others.followHostBars = flags.followHostBars.load (std::memory_order_relaxed);
    return read (others);
}
