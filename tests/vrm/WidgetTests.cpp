/*
 * Tests the toolkit widgets as a user and a host would meet them. Each widget kind is built at
 * editor-like sizes and probed through hitTest, synthetic mouse events, key presses and offscreen
 * painting. ParameterWidget is checked to make the left-click-only widget for each WidgetType
 * code, bind it to a WidgetTestProcessor parameter and follow that parameter. The pixel tests
 * paint at one artwork pixel per screen pixel, so sampled points land on known parts of the
 * artwork, such as a knob mark or a switch thumb. A last test paints every widget into a contact
 * sheet file for a person to look at.
 */
#include "WidgetTestSupport.h"
#include "vrm/uikit/Buttons.h"
#include "vrm/uikit/HorizontalSlider.h"
#include "vrm/uikit/Knobs.h"
#include "vrm/uikit/LeftClickOnly.h"
#include "vrm/uikit/ParameterWidget.h"
#include "vrm/uikit/Switches.h"

#include <gtest/gtest.h>

using namespace vrm::UIKit;

namespace
{
// make builds a fresh widget for each case, so no size or state carries over between cases. inside
// and outside are neighbouring points on either side of the edge of the clickable shape.
struct HitCase
{
    const char* name;
    std::function<std::unique_ptr<juce::Component>()> make;
    int width, height;
    juce::Point<int> inside, outside;
};

// Each widget at an editor-like size, with a point just inside its clickable area and the neighbouring
// point just outside it.
std::vector<HitCase> hitCases()
{
    // The round widgets accept only a disc within their square. The small knob at 105 pixels takes
    // (87, 52), 35 pixels right of centre, but refuses (88, 52). The corner cases show that a
    // point near the square's corner is refused.
    return {
        // 105 / 361 scale: centre 52, radius 36.
        { "small knob", [] { return std::make_unique<SmallKnob> (false); }, 105, 105, { 87, 52 }, { 88, 52 } },
        { "small knob corner", [] { return std::make_unique<SmallKnob> (true); }, 105, 105, { 52, 17 }, { 2, 2 } },
        // 100 / 800 scale: centre 50, radius 20.
        { "big knob", [] { return std::make_unique<BigKnob> (false); }, 100, 100, { 69, 50 }, { 70, 50 } },
        // 69 / 370 scale: centre 34, radius 23.
        { "metal knob", [] { return std::make_unique<MetalKnob>(); }, 69, 69, { 34, 56 }, { 34, 57 } },
        { "horizontal switch left", [] { return std::make_unique<HorizontalSwitch>(); }, 48, 28, { 2, 14 }, { 1, 14 } },
        { "horizontal switch right",
          [] { return std::make_unique<HorizontalSwitch>(); },
          48,
          28,
          { 46, 14 },
          { 47, 14 } },
        { "horizontal switch top", [] { return std::make_unique<HorizontalSwitch>(); }, 48, 28, { 24, 3 }, { 24, 2 } },
        { "horizontal switch bottom",
          [] { return std::make_unique<HorizontalSwitch>(); },
          48,
          28,
          { 24, 25 },
          { 24, 26 } },
        { "vertical switch left", [] { return std::make_unique<VerticalSwitch>(); }, 28, 48, { 5, 24 }, { 4, 24 } },
        { "vertical switch right", [] { return std::make_unique<VerticalSwitch>(); }, 28, 48, { 23, 24 }, { 24, 24 } },
        { "vertical switch top", [] { return std::make_unique<VerticalSwitch>(); }, 28, 48, { 14, 5 }, { 14, 4 } },
        { "horizontal multi-switch left",
          [] { return std::make_unique<HorizontalMultiSwitch>(); },
          100,
          40,
          { 4, 20 },
          { 3, 20 } },
        { "horizontal multi-switch bottom",
          [] { return std::make_unique<HorizontalMultiSwitch>(); },
          100,
          40,
          { 50, 35 },
          { 50, 36 } },
        { "vertical multi-switch right",
          [] { return std::make_unique<VerticalMultiSwitch>(); },
          40,
          100,
          { 33, 50 },
          { 34, 50 } },
        { "vertical multi-switch top",
          [] { return std::make_unique<VerticalMultiSwitch>(); },
          40,
          100,
          { 20, 4 },
          { 20, 3 } },
        { "vertical multi-switch bottom",
          [] { return std::make_unique<VerticalMultiSwitch>(); },
          40,
          100,
          { 20, 96 },
          { 20, 97 } },
        // 69 pixels: centre 34, radius 23.
        { "push button", [] { return std::make_unique<PushButton>(); }, 69, 69, { 56, 34 }, { 57, 34 } },
        { "push button corner", [] { return std::make_unique<PushButton>(); }, 69, 69, { 34, 12 }, { 8, 8 } },
    };
}
} // namespace

TEST (Widgets, AcceptClicksInsideTheirShapeOnly)
{
    for (const auto& c : hitCases())
    {
        SCOPED_TRACE (c.name);
        // The size is set before hitTest because the clickable shape is scaled from the
        // component's current bounds, as the scale notes above trace.
        auto widget = c.make();
        widget->setSize (c.width, c.height);
        EXPECT_TRUE (widget->hitTest (c.inside.x, c.inside.y));
        EXPECT_FALSE (widget->hitTest (c.outside.x, c.outside.y));
    }
}

TEST (Widgets, AMultiPositionSwitchIsTakenHoldOfByItsThumbAtEveryPosition)
{
    // The sizes the full-size editor gives the filter type and pattern switches, and an upright one.
    const std::pair<juce::Rectangle<int>, std::function<std::unique_ptr<MultiPositionSwitch>()>> cases[] = {
        { { 160, 28 }, [] { return std::make_unique<HorizontalMultiSwitch>(); } },
        { { 176, 28 }, [] { return std::make_unique<HorizontalMultiSwitch>(); } },
        { { 28, 160 }, [] { return std::make_unique<VerticalMultiSwitch>(); } },
    };

    for (const auto& [size, make] : cases)
    {
        auto widget = make();
        widget->setSize (size.getWidth(), size.getHeight());
        // Five positions, 0 to 4 in steps of 1, spread the thumb along the travel. Each rounded
        // thumb centre must be accepted, both ends included.
        widget->setRange (0.0, 4.0, 1.0);

        for (double value = 0.0; value <= 4.0; value += 1.0)
        {
            const auto thumb = widget->getThumbCentre (value).roundToInt();
            EXPECT_TRUE (widget->hitTest (thumb.x, thumb.y)) << size.toString() << " at " << value;
        }
    }
}

//==============================================================================
namespace
{
// isExpectedKind checks the concrete class behind the component ParameterWidget makes. For the
// knobs it also checks which face it paints.
struct FactoryCase
{
    WidgetType type;
    const char* parameterID;
    std::function<bool (juce::Component*)> isExpectedKind;
};

template <typename T>
std::function<bool (juce::Component*)> kind()
{
    // The factory is expected to wrap each widget in LeftClickOnly, so only the wrapped type
    // passes this cast.
    return [] (juce::Component* c) { return dynamic_cast<LeftClickOnly<T>*> (c) != nullptr; };
}

// Resizes the component to 120 pixels before painting, so the brightness is sampled at the centre
// (60, 60) of a known size. The caller's size is not restored.
template <typename T>
bool hasLightFace (juce::Component* c)
{
    // A light face paints brighter than a dark one at the knob centre.
    auto* knob = dynamic_cast<T*> (c);
    knob->setSize (120, 120);
    return paintToImage (*knob).getPixelAt (60, 60).getBrightness() > 0.5f;
}

std::vector<FactoryCase> factoryCases()
{
    return {
        { WidgetType::smallKnob, "amount",
          [] (auto* c) { return kind<SmallKnob>() (c) && ! hasLightFace<SmallKnob> (c); } },
        { WidgetType::smallKnobLight, "amount",
          [] (auto* c) { return kind<SmallKnob>() (c) && hasLightFace<SmallKnob> (c); } },
        { WidgetType::bigKnob, "amount", [] (auto* c) { return kind<BigKnob>() (c) && ! hasLightFace<BigKnob> (c); } },
        { WidgetType::bigKnobLight, "amount",
          [] (auto* c) { return kind<BigKnob>() (c) && hasLightFace<BigKnob> (c); } },
        { WidgetType::metalKnob, "amount", kind<MetalKnob>() },
        { WidgetType::horizontalSlider, "amount", kind<HorizontalSlider>() },
        { WidgetType::verticalMultiSwitch, "amount", kind<VerticalMultiSwitch>() },
        { WidgetType::horizontalMultiSwitch, "amount", kind<HorizontalMultiSwitch>() },
        { WidgetType::verticalSwitch, "toggle", kind<VerticalSwitch>() },
        { WidgetType::horizontalSwitch, "toggle", kind<HorizontalSwitch>() },
        { WidgetType::pushButton, "toggle", kind<PushButton>() },
    };
}
} // namespace

TEST (ParameterWidget, MakesTheLeftClickOnlyWidgetOfEachTypeAndBindsIt)
{
    WidgetTestProcessor processor;

    for (const auto& c : factoryCases())
    {
        SCOPED_TRACE ((int) c.type);
        ParameterWidget widget (processor.state, c.parameterID, c.type);
        // Codes below 10 are treated as slider kinds and the rest as button kinds. Each kind must
        // get exactly one widget and one attachment of its own sort.
        const auto isSlider = (int) c.type < 10;

        EXPECT_EQ (widget.type, c.type);
        EXPECT_EQ (widget.slider != nullptr, isSlider);
        EXPECT_EQ (widget.sliderAttachment != nullptr, isSlider);
        EXPECT_EQ (widget.button != nullptr, ! isSlider);
        EXPECT_EQ (widget.buttonAttachment != nullptr, ! isSlider);
        // The component is checked through getComponent, which must return whichever of slider or
        // button was made.
        EXPECT_TRUE (c.isExpectedKind (widget.getComponent()));

        // Bound: the widget follows its parameter.
        if (isSlider)
        {
            // 0.25 normalised on amount's 0 to 100 range is 25, so the slider has followed the
            // parameter through its attachment.
            processor.state.getParameter ("amount")->setValueNotifyingHost (0.25f);
            EXPECT_DOUBLE_EQ (widget.slider->getValue(), 25.0);
        }
        else
        {
            processor.state.getParameter ("toggle")->setValueNotifyingHost (1.0f);
            EXPECT_TRUE (widget.button->getToggleState());
            // Set back to off so the next button case starts from the same state, because the
            // processor is shared.
            processor.state.getParameter ("toggle")->setValueNotifyingHost (0.0f);
        }
    }
}

TEST (ParameterWidget, ArrowKeysStepAPlainRangeByItsValuesAndASkewedOneAlongItsTravel)
{
    // "amount" runs 0 to 100 in even steps: a hundredth and a tenth of the range. "skewed" (skew 0.3) is
    // stepped as its knob turns, by a hundredth and a tenth of its travel, so it moves finely where its
    // values lie close together.
    WidgetTestProcessor processor;
    auto& skewed = *processor.state.getParameter ("skewed");
    // Steps the skewed parameter by a fraction of its normalised travel, which is how the key
    // presses are expected to move it.
    const auto alongSkewed = [&] (float from, float travel)
    { return skewed.convertFrom0to1 (skewed.convertTo0to1 (from) + travel); };

    struct Case
    {
        const char* id;
        float start;
        juce::KeyPress key;
        float expected;
    };

    // Up moves amount by a hundredth of 100 and page down by a tenth. Stepping down from the
    // bottom of skewed must stop at 0.
    const Case cases[] = {
        { "amount", 50.0f, juce::KeyPress (juce::KeyPress::upKey), 51.0f },
        { "amount", 50.0f, juce::KeyPress (juce::KeyPress::pageDownKey), 40.0f },
        { "skewed", 10.0f, juce::KeyPress (juce::KeyPress::upKey), alongSkewed (10.0f, 0.01f) },
        { "skewed", 10.0f, juce::KeyPress (juce::KeyPress::downKey), alongSkewed (10.0f, -0.01f) },
        { "skewed", 10.0f, juce::KeyPress (juce::KeyPress::pageUpKey), alongSkewed (10.0f, 0.1f) },
        { "skewed", 0.0f, juce::KeyPress (juce::KeyPress::downKey), 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " from " + juce::String (c.start) + " " + c.key.getTextDescription());
        ParameterWidget widget (processor.state, c.id, WidgetType::smallKnob);
        auto& parameter = *processor.state.getParameter (c.id);
        // Each case starts from its own value, set through the parameter, because the processor is
        // shared across cases.
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (c.start));

        // keyPressed must report the key as handled. The result is read back from the parameter,
        // not from the widget.
        EXPECT_TRUE (widget.getComponent()->keyPressed (c.key));
        EXPECT_NEAR (processor.plain (c.id), c.expected, 1.0e-4f);
    }

    EXPECT_LT (alongSkewed (10.0f, 0.01f) - 10.0f, 1.0f) << "finer than a hundredth of the range where it is dense";
}

TEST (ParameterWidget, MakesNothingForCodesWithoutAWidget)
{
    WidgetTestProcessor processor;

    // 5 and 9 sit in gaps among the slider codes, and -1, 13 and 100 lie outside every known code.
    // Each must leave no component and no attachment.
    for (const auto code : { 5, 9, -1, 13, 100 })
    {
        SCOPED_TRACE (code);
        ParameterWidget widget (processor.state, "amount", (WidgetType) code);
        EXPECT_EQ (widget.getComponent(), nullptr);
        EXPECT_EQ (widget.sliderAttachment, nullptr);
        EXPECT_EQ (widget.buttonAttachment, nullptr);
    }
}

//==============================================================================
TEST (Widgets, IgnoreEveryButtonButTheLeft)
{
    for (const auto& c : factoryCases())
    {
        SCOPED_TRACE ((int) c.type);
        // A fresh processor for each case stops a change made by one widget from becoming the next
        // widget's starting value.
        WidgetTestProcessor processor;
        ParameterWidget widget (processor.state, c.parameterID, c.type);
        auto& component = *widget.getComponent();
        component.setSize (100, 100);
        const auto before = processor.plain (c.parameterID);

        for (const auto button : { MouseButton::right, MouseButton::middle })
        {
            // The drag would move any of these widgets if it were accepted. With the right or
            // middle button it must change nothing and, on sliders, leave no thumb marked as
            // dragged (-1).
            pressDragRelease (component, { 50, 50 }, { 50, 10 }, button);
            EXPECT_EQ (processor.plain (c.parameterID), before);

            if (widget.slider != nullptr)
            {
                EXPECT_EQ (widget.slider->getThumbBeingDragged(), -1);
            }
        }

        // The same gesture with the left button does act (the push button only while held, tested below).
        if (c.type != WidgetType::pushButton)
        {
            // A drag up and to the right moves horizontal and vertical widgets alike.
            pressDragRelease (component, { 50, 50 }, { 90, 10 }, MouseButton::left);
            EXPECT_NE (processor.plain (c.parameterID), before);
        }
    }
}

TEST (Widgets, OnlyALeftDoubleClickReturnsASliderToItsDefault)
{
    for (const auto& c : factoryCases())
    {
        // Codes 10 and above are the button kinds, which are left out here.
        if ((int) c.type >= 10)
            continue;

        SCOPED_TRACE ((int) c.type);
        WidgetTestProcessor processor;
        ParameterWidget widget (processor.state, c.parameterID, c.type);
        auto& component = *widget.getComponent();
        component.setSize (100, 100);
        // 0.8 normalised is 80 on the 0 to 100 range, away from the default of 50, so a reset
        // would show.
        processor.state.getParameter (c.parameterID)->setValueNotifyingHost (0.8f);

        for (const auto button : { MouseButton::right, MouseButton::middle })
        {
            component.mouseDoubleClick (mouseEvent (component, { 50, 50 }, button));
            EXPECT_FLOAT_EQ (processor.plain (c.parameterID), 80.0f);
        }

        component.mouseDoubleClick (mouseEvent (component, { 50, 50 }, MouseButton::left));
        EXPECT_FLOAT_EQ (processor.plain (c.parameterID), 50.0f) << "the default";
    }
}

TEST (Widgets, TwoStateSwitchesToggleOnLeftReleaseThroughTheirAttachment)
{
    WidgetTestProcessor processor;

    for (const auto type : { WidgetType::horizontalSwitch, WidgetType::verticalSwitch })
    {
        SCOPED_TRACE ((int) type);
        ParameterWidget widget (processor.state, "toggle", type);
        auto& button = *widget.getComponent();
        button.setSize (48, 48);

        // Each left press and release flips the value, from 0 to 1 and back again. Each type
        // therefore leaves the shared processor at 0 for the next type.
        for (const auto expected : { 1.0f, 0.0f })
        {
            button.mouseDown (mouseEvent (button, { 24, 24 }, MouseButton::left));
            EXPECT_EQ (processor.plain ("toggle"), 1.0f - expected) << "a press alone changes nothing";
            button.mouseUp (mouseEvent (button, { 24, 24 }, MouseButton::left));
            EXPECT_EQ (processor.plain ("toggle"), expected);
        }
    }
}

TEST (Widgets, PushButtonHoldsItsParameterOnExactlyWhilePressed)
{
    WidgetTestProcessor processor;
    ParameterWidget widget (processor.state, "toggle", WidgetType::pushButton);
    auto& button = *widget.getComponent();
    button.setSize (69, 69);

    button.mouseDown (mouseEvent (button, { 34, 34 }, MouseButton::left));
    EXPECT_EQ (processor.plain ("toggle"), 1.0f);

    // Released after the pointer has left the button.
    button.mouseUp (mouseEvent (button, { 200, -50 }, MouseButton::left, { 34, 34 }));
    EXPECT_EQ (processor.plain ("toggle"), 0.0f);
}

TEST (Widgets, CloseCrossFiresOnLeftReleaseEvenOutsideIt)
{
    XButton cross;
    cross.setSize (20, 20);
    int clicks = 0;
    cross.onClick = [&] { ++clicks; };

    // The first release is with the left button and outside the 20-pixel cross, and it counts. The
    // second is a right-button release inside the cross, and it does not.
    cross.mouseUp (mouseEvent (cross, { 80, 80 }, MouseButton::left, { 10, 10 }));
    cross.mouseUp (mouseEvent (cross, { 10, 10 }, MouseButton::right));
    EXPECT_EQ (clicks, 1);
}

//==============================================================================
namespace
{
/** Counts the marks of a 361-pixel small knob (one artwork pixel per screen pixel) that show lit, by
    sampling each mark's centre: lit marks are bright orange to white, unlit ones dark. */
int countLitMarks (SmallKnob& knob)
{
    // The knob must be 361 pixels wide, so the image centre is (180, 180) and the marks lie on a
    // circle of radius 112.5. For example, a mark at 585 degrees, at (sin, -cos) = (-0.707,
    // 0.707), is sampled at (100, 260), lower left.
    const auto image = paintToImage (knob);
    int lit = 0;

    for (const auto& p : knob.markPositions)
    {
        const auto colour =
            image.getPixelAt (juce::roundToInt (180.0 + p.x * 112.5), juce::roundToInt (180.0 + p.y * 112.5));
        lit += colour.getRed() > 200 ? 1 : 0;
    }

    return lit;
}

// updateMarks runs after the range, angles, count and style are set, so markPositions is rebuilt
// from them.
void setUpRing (KnobSlider& knob, int marks, int style)
{
    knob.setRange (0.0, 100.0);
    knob.markStartAngle = 585.0; // lower left, clockwise over the top to lower right: 270 degrees
    knob.markEndAngle = 855.0;
    knob.numMarks = marks;
    // Any int is cast to MarkStyle, including codes with no named style, such as 42 in the ring
    // test.
    knob.markStyle = (MarkStyle) style;
    knob.updateMarks();
}
} // namespace

TEST (Knobs, RingLightsFromTheStartUpToThePointer)
{
    struct Case
    {
        double value;
        bool enabled;
        int style;
        int lit;
    };

    // Style 2 lights 1 of 21 marks at 0, 11 at 50 and all 21 at 100. Style 3 lights the opposite
    // way. A disabled knob, style 1 and style 42 light none.
    for (const auto& c :
         { Case{ 0.0, true, 2, 1 }, Case{ 100.0, true, 2, 21 }, Case{ 50.0, true, 2, 11 }, Case{ 0.0, true, 3, 21 },
           Case{ 100.0, true, 3, 0 }, Case{ 100.0, false, 2, 0 }, Case{ 70.0, true, 1, 0 }, Case{ 70.0, true, 42, 0 } })
    {
        SCOPED_TRACE (juce::String (c.value) + " style " + juce::String (c.style) + (c.enabled ? "" : " disabled"));
        SmallKnob knob (false);
        knob.setSize (361, 361);
        setUpRing (knob, 21, c.style);
        knob.setValue (c.value);
        knob.setEnabled (c.enabled);
        EXPECT_EQ (countLitMarks (knob), c.lit);
    }
}

TEST (Knobs, OneMarkSitsAtTheStartAngle)
{
    SmallKnob knob (false);
    knob.setSize (361, 361);
    setUpRing (knob, 1, 2);

    ASSERT_EQ (knob.markPositions.size(), 1u);
    // A single mark sits exactly at the start, at (sin, -cos) of 585 degrees. That places it on a
    // unit circle where 0 degrees points straight up.
    const auto start = 585.0 * juce::MathConstants<double>::pi / 180.0;
    EXPECT_NEAR (knob.markPositions[0].x, std::sin (start), 1e-9);
    EXPECT_NEAR (knob.markPositions[0].y, -std::cos (start), 1e-9);
    EXPECT_EQ (countLitMarks (knob), 1);

    // Zero marks must leave the list empty, and the knob must still paint.
    knob.numMarks = 0;
    knob.updateMarks();
    EXPECT_TRUE (knob.markPositions.empty());
    paintToImage (knob);
}

TEST (Knobs, PointerFollowsTheRawValueLinearlyWhateverTheSkew)
{
    WidgetTestProcessor processor;
    ParameterWidget widget (processor.state, "skewed", WidgetType::bigKnob);
    auto& knob = dynamic_cast<KnobSlider&> (*widget.slider);
    knob.setSize (100, 100);
    knob.markStartAngle = 585.0;
    knob.markEndAngle = 855.0;

    // The angle runs as 585 + 270 × value / 100, so on the skewed parameter a value of 50 still
    // points to 720, which is straight up.
    for (const auto& [value, angle] : { std::pair{ 0.0, 585.0 }, std::pair{ 50.0, 720.0 }, std::pair{ 100.0, 855.0 } })
    {
        knob.setValue (value);
        EXPECT_NEAR (knob.getPointerAngle(), angle, 1e-9) << value;
    }

    // The big knob's marker child turns with the value: 652.5 degrees at a quarter of the range.
    knob.setValue (25.0, juce::sendNotificationSync);
    // atan2 of mat10 and mat00 recovers the marker's rotation. 652.5 is 585 + 270 × 0.25, which
    // lies 67.5 degrees anticlockwise of upright.
    const auto t = dynamic_cast<BigKnob&> (knob).marker.getTransform();
    EXPECT_NEAR (std::atan2 (t.mat10, t.mat00), juce::degreesToRadians (652.5f - 720.0f), 1e-5);
}

TEST (Knobs, APointerThatFollowsTheSkewPointsUpAtTheMiddleOfTheTravelAndLightsTheRingToIt)
{
    // A range of 0 to 100 with skew 0.3, as a parameter's attachment gives it, is halfway along its travel
    // at 100 · 0.5^(1/0.3).
    SmallKnob knob (false);
    knob.setSize (361, 361);
    setUpRing (knob, 21, (int) MarkStyle::fillFromStart);
    knob.setNormalisableRange ({ 0.0, 100.0, 0.0, 0.3 });
    knob.pointerFollowsSkew = true;

    // 100 × 0.5^(1/0.3) is about 9.92, and the skew places that value at the middle of the travel.
    const auto middle = 100.0 * std::pow (0.5, 1.0 / 0.3);

    for (const auto& [value, angle, lit] :
         { std::tuple{ 0.0, 585.0, 1 }, std::tuple{ middle, 720.0, 11 }, std::tuple{ 100.0, 855.0, 21 } })
    {
        knob.setValue (value);
        EXPECT_NEAR (knob.getPointerAngle(), angle, 1e-3) << value;
        EXPECT_EQ (countLitMarks (knob), lit) << value;
    }

    knob.pointerFollowsSkew = false;
    knob.setValue (middle);
    // Without following the skew, 9.92 points to about 585 + 270 × 0.0992 ≈ 611.8 degrees.
    EXPECT_NEAR (knob.getPointerAngle(), 585.0 + 270.0 * middle / 100.0, 1e-3) << "without it, the raw value";
}

TEST (Knobs, LeftDragTurnsAKnobAndCallsItsMouseActions)
{
    LeftClickOnly<SmallKnob> knob (false);
    knob.setSize (105, 105);
    knob.setRange (0.0, 1.0);
    knob.setValue (0.5);
    int downs = 0, ups = 0;
    knob.onMouseDown = [&] { ++downs; };
    knob.onMouseUp = [&] { ++ups; };

    // Dragging 40 pixels up from the centre raises the value. Each mouse action fires exactly once
    // for the one press and release.
    pressDragRelease (knob, { 52, 52 }, { 52, 12 }, MouseButton::left);
    EXPECT_GT (knob.getValue(), 0.5) << "dragging up turns the knob up";
    EXPECT_EQ (downs, 1);
    EXPECT_EQ (ups, 1);
}

TEST (Knobs, DisabledSmallAndMetalKnobsDimTheirPointerButTheBigKnobDoesNot)
{
    // At one artwork pixel per pixel with the pointer straight up, a point on the pointer line.
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<KnobSlider>()> make;
        int size;
        juce::Point<int> onPointer;
        bool dims;
    };

    for (const auto& c : { Case{ "small", [] { return std::make_unique<SmallKnob> (false); }, 361, { 180, 115 }, true },
                           Case{ "metal", [] { return std::make_unique<MetalKnob>(); }, 370, { 185, 115 }, true },
                           Case{ "big", [] { return std::make_unique<BigKnob> (false); }, 800, { 400, 290 }, false } })
    {
        SCOPED_TRACE (c.name);
        auto knob = c.make();
        knob->setSize (c.size, c.size);
        setUpRing (*knob, 21, 0);
        // A value of 50 on the 0 to 100 ring points the pointer straight up, so onPointer lies
        // above the centre. On the 361-pixel small knob, (180, 115) is 65 pixels above the centre.
        knob->setValue (50.0, juce::sendNotificationSync);

        // The same pixel is sampled before and after disabling, so only the enablement differs
        // between the two readings.
        const auto enabled = paintToImage (*knob).getPixelAt (c.onPointer.x, c.onPointer.y).getBrightness();
        knob->setEnabled (false);
        const auto disabled = paintToImage (*knob).getPixelAt (c.onPointer.x, c.onPointer.y).getBrightness();

        if (c.dims)
        {
            // Dimming must lower the brightness by more than 0.15.
            EXPECT_LT (disabled, enabled - 0.15f);
        }
        else
        {
            EXPECT_FLOAT_EQ (disabled, enabled);
        }
    }
}

namespace
{
/** Counts the repaints a component asks for, standing in for its cached image. */
struct RepaintCounter final : juce::CachedComponentImage
{
    // count refers to the test's own int, which every invalidate call increments.
    explicit RepaintCounter (int& countToUse)
        : count (countToUse)
    {
    }

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        ++count;
        return false;
    }

    bool invalidate (const juce::Rectangle<int>&) override
    {
        ++count;
        return false;
    }
    void releaseResources() override {}

    int& count;
};
} // namespace

TEST (Knobs, EveryChangeOfEnablementRepaintsTheKnob)
{
    // A disabled knob draws its pointer dimmed and its marks unlit; enabled again, it must draw itself lit.
    for (const auto& make :
         std::vector<std::function<std::unique_ptr<KnobSlider>()>>{ [] { return std::make_unique<SmallKnob> (false); },
                                                                    [] { return std::make_unique<BigKnob> (false); },
                                                                    [] { return std::make_unique<MetalKnob>(); } })
    {
        auto knob = make();
        knob->setSize (100, 100);
        // The knob is made visible so its repaint requests are not dropped before they reach the
        // cached image.
        knob->setVisible (true);
        int repaints = 0;
        // The component takes ownership of its cached image, so the pointer is released to it.
        // From then on, each repaint request reaches the counter.
        knob->setCachedComponentImage (std::make_unique<RepaintCounter> (repaints).release());

        // Disabling and then enabling checks both directions, and each change must ask for at
        // least one repaint.
        for (const auto enabled : { false, true })
        {
            const auto before = repaints;
            knob->setEnabled (enabled);
            EXPECT_GT (repaints, before) << (enabled ? "enabled" : "disabled");
        }
    }
}

TEST (Knobs, DisablingSwitchesTheCursor)
{
    MetalKnob knob;
    // An enabled knob shows the up-down resize cursor. Disabled, it shows the normal cursor, and
    // enabling it again brings the resize cursor back.
    EXPECT_EQ (knob.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::UpDownResizeCursor));
    knob.setEnabled (false);
    EXPECT_EQ (knob.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    knob.setEnabled (true);
    EXPECT_EQ (knob.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::UpDownResizeCursor));
}

//==============================================================================
namespace
{
/** First and last column of a row that holds anything opaque. */
std::pair<int, int> opaqueSpan (const juce::Image& image, int row)
{
    // Both stay -1 when no pixel in the row has an alpha above 128.
    int first = -1, last = -1;

    for (int x = 0; x < image.getWidth(); ++x)
        if (image.getPixelAt (x, row).getAlpha() > 128)
        {
            first = first < 0 ? x : first;
            last = x;
        }

    return { first, last };
}
} // namespace

TEST (Widgets, SliderThumbSpansTheWholeWidthWhateverTheRange)
{
    // 53 pixels tall: one artwork unit per pixel; the thumb body spans columns 6 to 77 of its 83 and the
    // row 8 pixels down crosses the thumb above the track.
    for (const auto& [low, high] : { std::pair{ 0.0, 1.0 }, std::pair{ -24.0, 36.0 } })
    {
        HorizontalSlider slider;
        slider.setSize (327, 53);
        slider.setRange (low, high);

        slider.setValue (low);
        const auto [startFirst, startLast] = opaqueSpan (paintToImage (slider), 8);
        EXPECT_NEAR (startFirst, 6, 1);
        EXPECT_NEAR (startLast, 77, 1);

        slider.setValue (high);
        const auto [endFirst, endLast] = opaqueSpan (paintToImage (slider), 8);
        // At the top of the range the 83-pixel thumb sits against the right edge. It covers 327 −
        // 83 + 6 = 250 to 327 − 83 + 77 = 321, for either range.
        EXPECT_NEAR (endFirst, 327 - 83 + 6, 1);
        EXPECT_NEAR (endLast, 327 - 83 + 77, 1);
    }
}

TEST (Widgets, SwitchThumbSitsAtTheOnEndWhenOn)
{
    // At one artwork pixel per pixel the thumb disc is centred 40 pixels in from the off end and 47 from
    // the far end when on (right for horizontal, top for vertical); the metal is brighter than the track.
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<juce::Button>()> make;
        int w, h;
        juce::Point<int> offCentre, onCentre;
    };

    for (const auto& c :
         { Case{ "horizontal", [] { return std::make_unique<HorizontalSwitch>(); }, 190, 95, { 40, 45 }, { 143, 45 } },
           Case{ "vertical", [] { return std::make_unique<VerticalSwitch>(); }, 95, 190, { 47, 144 }, { 47, 41 } } })
    {
        SCOPED_TRACE (c.name);
        auto button = c.make();
        button->setSize (c.w, c.h);

        for (const auto on : { false, true })
        {
            button->setToggleState (on, juce::dontSendNotification);
            const auto image = paintToImage (*button);
            // The point on the thumb's side must be more than 0.2 brighter than the point at the
            // opposite end, which shows only track.
            const auto thumb = on ? c.onCentre : c.offCentre, track = on ? c.offCentre : c.onCentre;
            EXPECT_GT (image.getPixelAt (thumb.x, thumb.y).getBrightness(),
                       image.getPixelAt (track.x, track.y).getBrightness() + 0.2f);
        }
    }
}

TEST (Widgets, AMultiPositionSwitchTellsWhereItsThumbIsDrawnForEachPosition)
{
    // At one artwork pixel per pixel the disc is centred 40 pixels in from the range start's end and 47
    // from the other; the positions between share the travel evenly. The metal is brighter than the track.
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<MultiPositionSwitch>()> make;
        int w, h;
        juce::Point<float> first, last;
    };

    for (const auto& c : { Case{ "horizontal",
                                 [] { return std::make_unique<HorizontalMultiSwitch>(); },
                                 250,
                                 95,
                                 { 40.0f, 45.0f },
                                 { 203.0f, 45.0f } },
                           Case{ "vertical",
                                 [] { return std::make_unique<VerticalMultiSwitch>(); },
                                 95,
                                 250,
                                 { 47.0f, 207.0f },
                                 { 47.0f, 40.0f } } })
    {
        SCOPED_TRACE (c.name);
        auto slider = c.make();
        slider->setSize (c.w, c.h);
        slider->setRange (0.0, 3.0, 1.0);

        EXPECT_EQ (slider->getThumbCentre (0.0), c.first);
        EXPECT_EQ (slider->getThumbCentre (3.0), c.last);
        // Position 1 lies a third of the way along. Horizontally that is 40 + (203 − 40) / 3 ≈
        // 94.3.
        EXPECT_LT (slider->getThumbCentre (1.0).getDistanceFrom (c.first + (c.last - c.first) / 3.0f), 1.0e-3f);

        for (const auto value : { 0.0, 1.0, 2.0, 3.0 })
        {
            slider->setValue (value);
            const auto image = paintToImage (*slider);
            const auto thumb = slider->getThumbCentre (value).toInt();
            // The thumb is compared with the far end: position 3 for values 0 and 1, position 0
            // for values 2 and 3. The sampled points are therefore always at different positions.
            const auto elsewhere = slider->getThumbCentre (value < 2.0 ? 3.0 : 0.0).toInt();
            EXPECT_GT (image.getPixelAt (thumb.x, thumb.y).getBrightness(),
                       image.getPixelAt (elsewhere.x, elsewhere.y).getBrightness() + 0.2f)
                << value;
        }
    }
}

//==============================================================================
TEST (Widgets, ContactSheet)
{
    // Every widget in a few states on a panel-coloured sheet, written next to the test binary for a
    // person to look at; nothing is compared.
    constexpr int cell = 130, columns = 6;
    // Six columns by seven rows of 130-pixel cells hold up to 42 widgets, and 35 are placed.
    juce::Image sheet (juce::Image::ARGB, cell * columns, cell * 7, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff2b2b2f));
    int index = 0;

    // Each call takes the next cell from a running index and centres the widget in it, above an
    // 18-pixel label strip. It paints the widget there, then shifts the origin back so the label
    // is drawn in sheet coordinates. The saved state is restored when the call returns.
    auto place = [&] (juce::Component& c, int w, int h, const juce::String& label)
    {
        const auto x = (index % columns) * cell, y = (index / columns) * cell;
        ++index;
        const juce::Graphics::ScopedSaveState save (g);
        g.setOrigin (x + (cell - w) / 2, y + (cell - 18 - h) / 2);
        c.setSize (w, h);
        c.paintEntireComponent (g, false);
        // setOrigin adds to the current origin, so the negated offset undoes the earlier shift.
        g.setOrigin (-(x + (cell - w) / 2), -(y + (cell - 18 - h) / 2));
        g.setColour (juce::Colours::white.withAlpha (0.7f));
        g.setFont (juce::FontOptions (11.0f));
        g.drawText (label, x, y + cell - 18, cell, 14, juce::Justification::centred);
    };

    for (const auto light : { false, true })
        for (const auto& [value, enabled] : { std::pair{ 0.0, true }, std::pair{ 0.6, true }, std::pair{ 1.0, false } })
        {
            SmallKnob knob (light);
            // setUpRing sets the 0 to 100 range, so the values are scaled by 100 after it.
            setUpRing (knob, 21, 2);
            knob.setValue (value * 100.0);
            knob.setEnabled (enabled);
            place (knob, 105, 105,
                   juce::String ("small ") + (light ? "light " : "dark ") + juce::String (value) +
                       (enabled ? "" : " off"));
        }

    for (const auto light : { false, true })
        for (const auto& [value, style] : { std::pair{ 0.3, 2 }, std::pair{ 0.8, 4 } })
        {
            BigKnob knob (light);
            setUpRing (knob, 21, style);
            knob.setValue (value * 100.0);
            place (knob, 110, 110, juce::String ("big ") + (light ? "light " : "dark ") + juce::String (value));
        }

    for (const auto& [value, style] : { std::pair{ 0.0, 0 }, std::pair{ 0.5, 0 }, std::pair{ 0.9, 6 } })
    {
        MetalKnob knob;
        setUpRing (knob, 21, style);
        knob.setValue (value * 100.0);
        place (knob, 90, 90, "metal " + juce::String (value));
    }

    {
        MetalKnob knob;
        setUpRing (knob, 21, 0);
        knob.setValue (70.0);
        knob.setEnabled (false);
        place (knob, 90, 90, "metal disabled");
    }

    for (const auto& [style, value] : { std::pair{ 5, 70.0 }, std::pair{ 5, 20.0 }, std::pair{ 7, 80.0 } })
    {
        SmallKnob knob (false);
        setUpRing (knob, 21, style);
        // The range is -50 to 50 and the values are shifted by 50, so 70, 20 and 80 become 20, -30
        // and 30, either side of the centre.
        knob.setRange (-50.0, 50.0);
        knob.setValue (value - 50.0);
        place (knob, 105, 105, "bipolar style " + juce::String (style));
    }

    for (const auto& [on, light] : { std::pair{ false, false }, std::pair{ true, false }, std::pair{ true, true } })
    {
        HorizontalSwitch h;
        h.lightWhenOn = light;
        h.setToggleState (on, juce::dontSendNotification);
        place (h, 96, 56, juce::String ("h switch ") + (on ? "on" : "off") + (light ? " light" : ""));

        VerticalSwitch v;
        v.lightWhenOn = light;
        v.setToggleState (on, juce::dontSendNotification);
        place (v, 56, 96, juce::String ("v switch ") + (on ? "on" : "off") + (light ? " light" : ""));
    }

    for (const auto p : { 0.0, 0.5, 1.0 })
    {
        HorizontalMultiSwitch h;
        h.setRange (0.0, 2.0, 1.0);
        h.setValue (p * 2.0);
        place (h, 110, 40, "h multi " + juce::String (p));

        VerticalMultiSwitch v;
        v.setRange (0.0, 2.0, 1.0);
        v.setValue (p * 2.0);
        place (v, 40, 110, "v multi " + juce::String (p));
    }

    for (const auto p : { 0.0, 0.35, 1.0 })
    {
        HorizontalSlider s;
        s.setRange (0.0, 1.0);
        s.setValue (p);
        place (s, 120, 20, "slider " + juce::String (p));
    }

    for (const auto down : { false, true })
    {
        PushButton b;
        b.setToggleState (down, juce::dontSendNotification);
        place (b, 69, 69, down ? "push down" : "push up");
    }

    XButton cross;
    place (cross, 16, 16, "close");

    const auto file =
        juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("widget-contact-sheet.png");
    // The old file is deleted first because a FileOutputStream opened on an existing file appends,
    // which would leave earlier bytes before the new PNG.
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (sheet, out));
}
