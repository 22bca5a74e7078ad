#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace vrm::UIKit
{
/** A slider's value as a linear proportion of its range, 0 at the start and 1 at the end, ignoring any
    skew: image widgets move their pointers and thumbs linearly with the raw value. */
float linearProportion (const juce::Slider& slider);

/** The base of the image-based rotary knobs: a slider dragged vertically, without a text box, that
    reacts to clicks inside a circle only and can draw a ring of lit and unlit marks round its face.

    The value moves the pointer linearly between markStartAngle and markEndAngle (degrees clockwise from
    12 o'clock) whatever the range's skew; the same arc carries the mark ring. After changing the arc or
    numMarks, call updateMarks().
*/
class KnobSlider : public juce::Slider
{
public:
    KnobSlider();
    ~KnobSlider() override;

    /** Called at the start of every mouse press and release that reaches the knob. */
    std::function<void()> onMouseDown, onMouseUp;

    /** When set, the mark whose value rounds to 0 is always lit. */
    bool lightZeroMark = false;

    /** The arc of pointer and marks, in degrees clockwise from 12 o'clock; the defaults are the framework's
        rotary arc of 288 degrees. */
    double markStartAngle = 216.0, markEndAngle = 504.0;

    /** How the mark ring is drawn: 0 none, 1 all unlit, 2 filled from the start to the pointer, 3 from the
        pointer to the end, 4 one soft mark at the pointer, 5–7 bipolar fills from zero (5 green above and red
        below zero, 6 orange, 7 red above and green below), 8 and 9 a soft mark that is red below (8) or
        above (9) zero and green otherwise. */
    int markStyle = 0;

    /** Number of marks in the ring. */
    int numMarks = 2;

    /** Decodes the mark pictures, derives the green and red lit marks and places the marks. */
    void loadMarkImages();

    /** Rebuilds the mark positions from the arc and numMarks. */
    void updateMarks();

    /** Draws the mark ring round the current origin, which the caller has moved to the knob centre. */
    void drawMarks (juce::Graphics& g, float markScale, float radius);

    /** The value as a linear proportion of the range, ignoring any skew. */
    float getValueProportion() const;

    /** The pointer angle for the current value, in degrees clockwise from 12 o'clock. */
    double getPointerAngle() const;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    bool hitTest (int x, int y) override;
    void enablementChanged() override;

    /** The mark pictures; each knob owns its copies, so one knob's marks can be re-tinted alone. */
    juce::Image markOnImage, markOffImage, markGreenImage, markRedImage;

    /** Unit vectors from the centre to each mark, built by updateMarks(). */
    std::vector<juce::Point<double>> markPositions;

protected:
    /** Shared set-up of the knob kinds: vertical drag, no text box, up-down cursor, marks. */
    void initialiseKnob();

    int centreX = 0, centreY = 0;
    float hitRadius = 0.0f;

    static constexpr double degreesToRadians = juce::MathConstants<double>::pi / 180.0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KnobSlider)
};

//==============================================================================
/** The small knob: a 361-pixel face with a glowing pointer that turns with the value. */
class SmallKnob : public KnobSlider
{
public:
    explicit SmallKnob (bool lightFace);

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    juce::Image pointerImage, faceDarkImage, faceLightImage;
    bool lightFace;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SmallKnob)
};

//==============================================================================
/** The big knob: an 800-pixel face and a pointer that is a rotated child component of its own. */
class BigKnob : public KnobSlider
{
public:
    explicit BigKnob (bool lightFace);

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The pointer of the big knob, turned by a component transform; it lets clicks through. */
    class Marker final : public juce::Component
    {
    public:
        Marker();
        void paint (juce::Graphics& g) override;

    private:
        juce::Image image;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Marker)
    };

    Marker marker;

private:
    void rotateMarker();

    juce::Image faceDarkImage, faceLightImage;
    bool lightFace;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BigKnob)
};

//==============================================================================
/** The metal knob: a fixed 370-pixel base with a spun metal cap and indicator line that turn. */
class MetalKnob : public KnobSlider
{
public:
    MetalKnob();

    void paint (juce::Graphics& g) override;
    void resized() override;

    bool showIndicator = true;

    /** The indicator line; the editor may re-tint it at construction. */
    juce::Image indicatorImage;

private:
    juce::Image capImage, faceImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MetalKnob)
};
} // namespace vrm::UIKit
