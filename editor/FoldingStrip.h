#pragma once

#include "editor/StripControl.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

/** A strip of controls on a plate of its own, under the window's front plate, that an item of the Options
    menu shows and hides; the session keeps whether it shows. The window stacks the strips that show, in
    order, between the front plate and the scope, and grows by their height.

    A strip's controls are the rows of its table (StripControl), each attached to its parameter. It lays
    them out in units of its plate, which it draws from a picture of the plate's size scaled to the strip's
    bounds, so the strip scales with the window as the front plate does.
*/
class FoldingStrip : public juce::Component
{
public:
    /** `plate` is the picture of the whole plate, at any number of pixels a unit: it is stretched over the
        strip's bounds. `table` is its controls, in reading order, which is also the keyboard's. */
    FoldingStrip (juce::String menuText, std::atomic<bool>& shown, int baseHeight, juce::Image plate,
                  juce::AudioProcessorValueTreeState& parameters, std::span<const StripControl> table);
    ~FoldingStrip() override;

    /** The Options menu's item that shows and hides it ("Show ..."). */
    const juce::String menuText;

    /** Whether it shows; a flag of the session. */
    std::atomic<bool>& shown;

    /** Its height in the window's panel units. */
    const int baseHeight;

    /** The window's scale; the strip lays its controls out again. */
    void setScale (float newScale);
    float getScale() const { return scale; }

    /** A control and the row of the table it was made from. */
    struct Control
    {
        const StripControl& row;
        std::unique_ptr<vrm::UIKit::ParameterWidget> widget;
    };

    /** Its controls, in the table's order. */
    const std::vector<Control>& getControls() const { return controls; }

    /** The control attached to a parameter, or null when the strip has none. */
    vrm::UIKit::ParameterWidget* getControl (std::string_view parameterID) const;

    /** Its sliders (knobs, faders, sliding switches), each with how far from it, in panel units, its value
        bubble opens. */
    std::vector<std::pair<juce::Slider*, float>> getSliders() const;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseUp (const juce::MouseEvent& e) override;

    /** Where the name printed over a position of a multi-position switch is, in the strip's pixels; empty
        when the switch has no names or no such position. */
    juce::Rectangle<float> getPositionNameArea (const juce::Slider& multiPositionSwitch, int position) const;

    /** The names' text height in pixels: the plate's 13.5 units, but never below 8 pixels, so the small
        window still reads them. */
    float getPositionNameHeight() const;

protected:
    /** Prints names over the positions of a multi-position switch, from the range's start, with their middle
        `namesY` plate units down; a click on a name selects its position, as the thumb would. */
    void namePositions (juce::Slider* multiPositionSwitch, juce::StringArray names, float namesY);

private:
    struct PositionNames
    {
        juce::Slider* control;
        juce::StringArray names;
        float y;
    };

    std::vector<Control> controls;
    std::vector<PositionNames> positionNames;
    juce::Image plate;
    float scale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FoldingStrip)
};
