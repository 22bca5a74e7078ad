#pragma once

#include "ParametersOnlyProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** A processor that only carries a parameter set, for binding widgets in tests: one switch-like bool
    ("toggle"), one plain float ("amount", 0…100) and one skewed float ("skewed", 0…100, skew 0.3). */
class WidgetTestProcessor final : public ParametersOnlyProcessor
{
public:
    WidgetTestProcessor()
        : ParametersOnlyProcessor ("widgets")
        , state (*this, nullptr, "widgets",
                 { std::make_unique<juce::AudioParameterBool> (juce::ParameterID{ "toggle", 1 }, "Toggle", false),
                   std::make_unique<juce::AudioParameterFloat> (juce::ParameterID{ "amount", 1 }, "Amount",
                                                                juce::NormalisableRange<float> (0.0f, 100.0f), 50.0f),
                   std::make_unique<juce::AudioParameterFloat> (
                       juce::ParameterID{ "skewed", 1 }, "Skewed",
                       juce::NormalisableRange<float> (0.0f, 100.0f, 0.0f, 0.3f), 10.0f) })
    {
    }

    float plain (const juce::String& id) const
    {
        return state.getParameterRange (id).convertFrom0to1 (state.getParameter (id)->getValue());
    }

    juce::AudioProcessorValueTreeState state;
};

/** The mouse buttons a test presses. */
enum class MouseButton
{
    left,
    right,
    middle
};

/** A mouse event for calling a component's handlers directly, as the framework would deliver it. */
inline juce::MouseEvent makeMouseEvent (juce::Component& c, juce::Point<float> position, juce::ModifierKeys modifiers,
                                        juce::Point<float> downPosition, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(),
             position,
             modifiers,
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &c,
             &c,
             now,
             downPosition,
             now,
             clicks,
             position != downPosition };
}

/** The same for a press of one of the mouse buttons, without modifier keys. */
inline juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<float> position, MouseButton button,
                                    juce::Point<float> downPosition = {})
{
    const auto flag = button == MouseButton::left    ? juce::ModifierKeys::leftButtonModifier
                      : button == MouseButton::right ? juce::ModifierKeys::rightButtonModifier
                                                     : juce::ModifierKeys::middleButtonModifier;
    return makeMouseEvent (c, position, juce::ModifierKeys (flag), downPosition);
}

/** Presses at `from`, drags to `to` and releases there, all with one button. */
inline void pressDragRelease (juce::Component& c, juce::Point<float> from, juce::Point<float> to, MouseButton button)
{
    c.mouseDown (mouseEvent (c, from, button, from));
    c.mouseDrag (mouseEvent (c, to, button, from));
    c.mouseUp (mouseEvent (c, to, button, from));
}

/** Paints a component with its children into a new ARGB image of its size. */
inline juce::Image paintToImage (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, std::max (1, c.getWidth()), std::max (1, c.getHeight()), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
    return image;
}
