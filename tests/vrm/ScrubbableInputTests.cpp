/*
 * Tests vrm::ScrubbableInput, a numeric field changed by vertical drag, wheel, typing or
 * alt-click, and vrm::AttachedScrubbable, which binds one to a processor parameter. Field backs
 * the input with a plain float through its getValue and setValue callbacks and counts sets and
 * edit ends. The drag, type and event helpers build the mouse sequences the widget expects; type
 * opens the text editor with a double-click mouseUp before setting text. Attached listens to the
 * processor to count host notifications and gesture starts, and tests call the field's timer and
 * pending-update handling by hand instead of running a message loop.
 */
#include "WidgetTestSupport.h"

#include "vrm/ScrubbableInput.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
/** A field over a plain float, counting what its owner hears. */
struct Field
{
    // The range is 0 to 100 and the text shows whole numbers. refreshDisplay runs last so the
    // shown text matches `stored` before any test acts. The 100 passed to the input is the width a
    // fixed-width field keeps, as the editor-width and fixed-width checks expect.
    explicit Field (bool fixedWidth = true)
        : input (fixedWidth, 100, true)
    {
        input.getValue = [this] { return stored; };
        input.setValue = [this] (float v)
        {
            stored = v;
            ++sets;
        };
        // The text truncates to int, so 12.7 shows as 12.
        input.valueToText = [] (float v) { return juce::String ((int) v); };
        input.onEditEnd = [this] { ++editEnds; };
        input.minimum = 0.0f;
        input.maximum = 100.0f;
        input.refreshDisplay();
    }

    vrm::ScrubbableInput input;
    float stored = 0.0f;
    int sets = 0;
    int editEnds = 0;
};

/** A left-button event at `position` with extra modifier keys and a click count. */
juce::MouseEvent event (juce::Component& c, juce::Point<float> position, juce::Point<float> down,
                        juce::ModifierKeys extra = {}, int clicks = 1)
{
    // The left-button flag is always added, so callers pass only extra keys such as shift or alt.
    return makeMouseEvent (c, position, extra.withFlags (juce::ModifierKeys::leftButtonModifier), down, clicks);
}

juce::MouseEvent doubleClick (juce::Component& c)
{
    // Two clicks at the origin. The widget opens its editor on the mouseUp of such an event, which
    // is why the helpers send only mouseUp for it.
    return event (c, {}, {}, {}, 2);
}

juce::MouseWheelDetails wheel (float deltaX, float deltaY)
{
    juce::MouseWheelDetails w{};
    w.deltaX = deltaX;
    w.deltaY = deltaY;
    return w;
}

// Press, one move and release, all at x = 10 with the press point as the drag origin, so the whole
// distance toY − fromY arrives in a single step.
void drag (vrm::ScrubbableInput& input, float fromY, float toY, juce::ModifierKeys extra = {})
{
    input.mouseDown (event (input, { 10, fromY }, { 10, fromY }, extra));
    input.mouseDrag (event (input, { 10, toY }, { 10, fromY }, extra));
    input.mouseUp (event (input, { 10, toY }, { 10, fromY }, extra));
}

// ASSERT_TRUE inside a void helper returns only from this helper, so a failed open leaves the
// caller running with the text unset.
void type (vrm::ScrubbableInput& input, const juce::String& text)
{
    input.mouseUp (doubleClick (input));
    ASSERT_TRUE (input.editing);
    input.textEditor.setText (text);
}
} // namespace

TEST (ScrubbableInput, DraggingUpFiftyPixelsRaisesByTwoAndEndsTheEditOnce)
{
    Field f;
    f.stored = 10.0f;
    // Fifty pixels up gives +2, so the scale is 25 pixels per unit: 10 → 12. After release the
    // edit ends once, and no drag state or timer is left.
    drag (f.input, 100.0f, 50.0f);
    EXPECT_FLOAT_EQ (f.stored, 12.0f);
    EXPECT_EQ (f.editEnds, 1);
    EXPECT_FALSE (f.input.dragging);
    EXPECT_FALSE (f.input.isTimerRunning());

    // Dragging down lowers it the same way.
    drag (f.input, 50.0f, 75.0f);
    // Twenty-five pixels down is one unit: 12 − 1 = 11.
    EXPECT_FLOAT_EQ (f.stored, 11.0f);
}

TEST (ScrubbableInput, ShiftRoundsTheDraggedValueToAWholeNumber)
{
    Field f;
    f.stored = 10.0f;
    drag (f.input, 100.0f, 70.0f, juce::ModifierKeys::shiftModifier); // 1.2 up
    // 10 + 1.2 = 11.2, rounded to 11.
    EXPECT_FLOAT_EQ (f.stored, 11.0f);
}

TEST (ScrubbableInput, DragWheelAndTypingAllStayWithinTheRange)
{
    struct Case
    {
        const char* what;
        float start;
        std::function<void (vrm::ScrubbableInput&)> act;
        float expected;
    };

    // Each case runs on a fresh Field so clamping at 0 and 100 is seen alone. A 1000-pixel drag
    // would move 40 units and must stop at the bound. A wheel delta of −0.1 still moves a whole
    // step, 50 → 49. A shift-wheel of 500 sideways counts as movement and clamps at 100.
    const Case cases[] = {
        { "drag far up", 90.0f, [] (auto& in) { drag (in, 1000.0f, 0.0f); }, 100.0f },
        { "drag far down", 10.0f, [] (auto& in) { drag (in, 0.0f, 1000.0f); }, 0.0f },
        { "wheel up at the top", 100.0f,
          [] (auto& in) { in.mouseWheelMove (mouseEvent (in, {}, MouseButton::left), wheel (0, 1)); }, 100.0f },
        { "wheel down at the bottom", 0.0f,
          [] (auto& in) { in.mouseWheelMove (mouseEvent (in, {}, MouseButton::left), wheel (0, -1)); }, 0.0f },
        { "wheel down", 50.0f,
          [] (auto& in) { in.mouseWheelMove (mouseEvent (in, {}, MouseButton::left), wheel (0, -0.1f)); }, 49.0f },
        { "shift wheel sideways", 50.0f,
          [] (auto& in)
          { in.mouseWheelMove (event (in, {}, {}, juce::ModifierKeys::shiftModifier), wheel (500.0f, 0)); },
          100.0f },
        { "type too much", 5.0f,
          [] (auto& in)
          {
              type (in, "1234");
              in.acceptTypedText();
          },
          100.0f },
        { "type negative", 5.0f,
          [] (auto& in)
          {
              type (in, "-7");
              in.acceptTypedText();
          },
          0.0f },
        { "type nonsense", 5.0f,
          [] (auto& in)
          {
              // Text with no number reads as 0, which is also the minimum.
              type (in, "seven");
              in.acceptTypedText();
          },
          0.0f },
        { "type a number too large to read", 5.0f,
          [] (auto& in)
          {
              // A value beyond float range ends as 0, not the maximum.
              type (in, "1e999999999");
              in.acceptTypedText();
          },
          0.0f },
        { "type a number with text after it", 5.0f,
          [] (auto& in)
          {
              // Only the leading number is read and the trailing text is dropped, giving 61.5.
              type (in, "61.5 %");
              in.acceptTypedText();
          },
          61.5f },
        { "type and return", 5.0f,
          [] (auto& in)
          {
              type (in, "42");
              // Return, and focus loss in the next case, both accept the typed value and close the
              // editor.
              in.textEditor.onReturnKey();
          },
          42.0f },
        { "type and click elsewhere", 5.0f,
          [] (auto& in)
          {
              type (in, "43");
              in.textEditor.onFocusLost();
          },
          43.0f },
    };

    for (const auto& c : cases)
    {
        Field f;
        f.stored = c.start;
        // refreshDisplay runs again so the shown text matches the start value set after
        // construction.
        f.input.refreshDisplay();
        c.act (f.input);
        EXPECT_FLOAT_EQ (f.stored, c.expected) << c.what;
        // Every path, accepted or clamped, must leave the editor closed.
        EXPECT_FALSE (f.input.editing) << c.what;
    }
}

TEST (ScrubbableInput, EscapeLeavesTheValueAndClosesTheEditor)
{
    Field f;
    f.stored = 7.0f;
    type (f.input, "55");
    EXPECT_TRUE (f.input.textEditor.isVisible());

    // Escape discards the typed 55 without any setValue or onEditEnd call.
    f.input.textEditor.onEscapeKey();
    EXPECT_FLOAT_EQ (f.stored, 7.0f);
    EXPECT_FALSE (f.input.editing);
    EXPECT_FALSE (f.input.textEditor.isVisible());
    EXPECT_EQ (f.sets, 0);
    EXPECT_EQ (f.editEnds, 0);
}

TEST (ScrubbableInput, OpeningTheEditorSelectsTheShownValue)
{
    Field f;
    f.stored = 23.0f;
    // Opening shows the whole-number text with all of it selected, in an editor as wide as the
    // fixed width.
    f.input.mouseUp (doubleClick (f.input));
    EXPECT_EQ (f.input.textEditor.getText(), "23");
    EXPECT_EQ (f.input.textEditor.getHighlightedText(), "23");
    EXPECT_EQ (f.input.textEditor.getWidth(), 100);
}

TEST (ScrubbableInput, AltClickRestoresTheDefaultOnlyWhenAllowed)
{
    for (const bool allowed : { false, true })
    {
        Field f;
        f.stored = 80.0f;
        f.input.defaultValue = 23.0f;
        f.input.altClickResets = allowed;
        // The same event serves for press and release with no movement, so only the alt-click path
        // can change the value.
        const auto e = event (f.input, {}, {}, juce::ModifierKeys::altModifier);
        f.input.mouseDown (e);
        f.input.mouseUp (e);
        EXPECT_FLOAT_EQ (f.stored, allowed ? 23.0f : 80.0f);
    }
}

TEST (ScrubbableInput, DisabledFieldsAndOtherButtonsIgnoreTheMouse)
{
    Field f;
    f.stored = 10.0f;
    // A right-button drag of 100 pixels up would be 4 units if it were honoured.
    pressDragRelease (f.input, { 10, 100 }, { 10, 0 }, MouseButton::right);
    EXPECT_FLOAT_EQ (f.stored, 10.0f);

    juce::Component parent;
    parent.addAndMakeVisible (f.input);
    // Disabling the parent disables the field through JUCE's isEnabled. Drag, wheel and
    // double-click must then all be ignored, and the cursor falls back to normal.
    parent.setEnabled (false);
    drag (f.input, 100.0f, 0.0f);
    f.input.mouseWheelMove (mouseEvent (f.input, {}, MouseButton::left), wheel (0, 1));
    f.input.mouseUp (doubleClick (f.input));
    EXPECT_FLOAT_EQ (f.stored, 10.0f);
    EXPECT_FALSE (f.input.editing);
    EXPECT_EQ (f.input.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
}

TEST (ScrubbableInput, AFieldWithoutFixedWidthFitsItsText)
{
    Field f (false);
    std::vector<int> widths;

    // Values go short, long, short, so the width must grow and then shrink back, not only grow.
    for (const auto v : { 1.0f, 100000.0f, 7.0f })
    {
        f.stored = v;
        f.input.refreshDisplay();
        const auto text = juce::String ((int) v);
        // Width is the font's text width rounded up plus 3 pixels; for example, a text 20.2 wide
        // gives 21 + 3 = 24.
        const auto expected = (int) std::ceil (juce::GlyphArrangement::getStringWidth (f.input.font, text)) + 3;
        EXPECT_EQ (f.input.getWidth(), expected) << text;
        EXPECT_EQ (f.input.getHeight(), 15);
        widths.push_back (f.input.getWidth());
    }

    EXPECT_LT (widths[0], widths[1]);
    EXPECT_LT (widths[2], widths[1]) << "and narrows again";

    // A fixed-width field keeps 100 even for a six-digit value.
    Field fixed (true);
    fixed.stored = 100000.0f;
    fixed.input.refreshDisplay();
    EXPECT_EQ (fixed.input.getWidth(), 100);
}

TEST (ScrubbableInput, PaintsInTheColourOfItsState)
{
    Field f;
    f.stored = 88.0f;
    f.input.setBounds (0, 0, 100, 15);

    // The brightest pixel of the text tells its colour.
    const auto brightest = [&f]
    {
        const auto image = paintToImage (f.input);
        juce::Colour best = juce::Colours::transparentBlack;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > best.getAlpha())
                    best = image.getPixelAt (x, y);

        // Alpha is forced to full so colours differ only in RGB, which matters for the translucent
        // active colour.
        return best.withAlpha ((juce::uint8) 0xff);
    };

    // When idle, the text is white.
    EXPECT_EQ (brightest(), juce::Colours::white);

    // Edge smoothing and the translucent active colour leave a little room.
    f.input.dragging = true;
    // Only the red channel is compared, within 4, and dragging is set directly without a mouse
    // gesture.
    EXPECT_NEAR (brightest().getRed(), f.input.activeColour.getRed(), 4);
    f.input.dragging = false;

    f.input.setEnabled (false);
    EXPECT_NEAR (brightest().getRed(), f.input.disabledColour.getRed(), 4);

    f.input.setEnabled (true);
    // While editing, the field's own paint runs alone on a blank image. Row 6, inside the 15-pixel
    // height, must stay fully transparent, so the field draws no text then.
    f.input.mouseUp (doubleClick (f.input));
    juce::Image image (juce::Image::ARGB, 100, 15, true);
    {
        juce::Graphics g (image);
        f.input.paint (g);
    }
    for (int x = 0; x < image.getWidth(); ++x)
        ASSERT_EQ (image.getPixelAt (x, 6).getAlpha(), 0) << "while typing only the text editor shows";
}

//==============================================================================
namespace
{
/** A field bound to the test processor's "amount" (0 … 100), counting the host's gestures. */
struct Attached : juce::AudioProcessorListener
{
    // The listener is registered before any test acts. The field is sized 100 × 25 so the input's
    // bounds can be checked against it.
    Attached()
    {
        processor.addListener (this);
        field.setBounds (0, 0, 100, 25);
    }

    // It removes itself while `processor` still exists, since members are destroyed after this
    // body runs.
    ~Attached() override { processor.removeListener (this); }

    // Counts every value change the host is told of; structural changes are ignored.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++hostChanges; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestures; }

    WidgetTestProcessor processor;
    // The formatter shows one decimal. `field` is declared after `processor`, so processor.state
    // exists when `field` is built.
    vrm::AttachedScrubbable field{ "amount", processor.state, [] (float v) { return juce::String (v, 1); }, true, 100,
                                   true };
    int hostChanges = 0;
    int gestures = 0;
};
} // namespace

TEST (AttachedScrubbable, TakesTheParameterRangeAndShowsItsValue)
{
    Attached a;
    EXPECT_FLOAT_EQ (a.field.input.minimum, 0.0f);
    EXPECT_FLOAT_EQ (a.field.input.maximum, 100.0f);
    // The value starts at the parameter's default, 50 here.
    EXPECT_FLOAT_EQ (a.field.input.value, 50.0f);
    // The input fills the whole field.
    EXPECT_EQ (a.field.input.getBounds(), a.field.getLocalBounds());
}

TEST (AttachedScrubbable, DragsReachTheHostAtTheTickAndTheReleaseAtOnce)
{
    Attached a;
    auto& in = a.field.input;

    // Twenty-five pixels up makes 51, but the drag only updates the field; the parameter stays at
    // 50 until the timer fires.
    in.mouseDown (mouseEvent (in, { 10, 100 }, MouseButton::left, { 10, 100 }));
    in.mouseDrag (mouseEvent (in, { 10, 75 }, MouseButton::left, { 10, 100 }));
    EXPECT_EQ (a.hostChanges, 0) << "moving alone does not notify the host";
    EXPECT_FLOAT_EQ (a.processor.plain ("amount"), 50.0f);

    // The tick begins one gesture and sends 51.
    a.field.timerCallback();
    EXPECT_EQ (a.gestures, 1);
    EXPECT_FLOAT_EQ (a.processor.plain ("amount"), 51.0f);

    // A tick with no new value sends nothing and starts no gesture.
    a.field.timerCallback();
    EXPECT_EQ (a.gestures, 1) << "nothing new, nothing sent";

    // From the press at y = 100 to y = 0 is 100 pixels, 4 units: 50 + 4 = 54. The release sends
    // this at once and starts a second gesture.
    in.mouseDrag (mouseEvent (in, { 10, 0 }, MouseButton::left, { 10, 100 }));
    in.mouseUp (mouseEvent (in, { 10, 0 }, MouseButton::left, { 10, 100 }));
    EXPECT_EQ (a.gestures, 2);
    EXPECT_FLOAT_EQ (a.processor.plain ("amount"), 54.0f);

    a.field.timerCallback();
    EXPECT_EQ (a.gestures, 2) << "the release already sent the last value";
}

TEST (AttachedScrubbable, AClickWithoutADragSendsNothing)
{
    Attached a;
    // A press and release at the same point move nothing, so neither the release nor the tick
    // sends a value or begins a gesture.
    a.field.input.mouseDown (mouseEvent (a.field.input, { 10, 10 }, MouseButton::left, { 10, 10 }));
    a.field.input.mouseUp (mouseEvent (a.field.input, { 10, 10 }, MouseButton::left, { 10, 10 }));
    a.field.timerCallback();
    EXPECT_EQ (a.gestures, 0);
    EXPECT_FLOAT_EQ (a.processor.plain ("amount"), 50.0f);
}

TEST (AttachedScrubbable, WheelAndTypingReachTheHost)
{
    Attached a;
    auto& in = a.field.input;
    // One wheel step is +1, sent at the next tick.
    in.mouseWheelMove (mouseEvent (in, {}, MouseButton::left), wheel (0, 1));
    a.field.timerCallback();
    EXPECT_FLOAT_EQ (a.processor.plain ("amount"), 51.0f);

    // Accepted typing bypasses the timer.
    type (in, "12.5");
    in.acceptTypedText();
    EXPECT_FLOAT_EQ (a.processor.plain ("amount"), 12.5f) << "accepted typing is sent at once";
    EXPECT_FLOAT_EQ (in.value, 12.5f);
}

TEST (AttachedScrubbable, FollowsTheParameterFromAnyThread)
{
    Attached a;
    auto* p = a.processor.state.getParameter ("amount");

    // convertTo0to1 maps the plain 30 into the parameter's normalised range, which
    // setValueNotifyingHost expects.
    p->setValueNotifyingHost (p->convertTo0to1 (30.0f));
    EXPECT_FLOAT_EQ (a.field.input.value, 30.0f) << "on the message thread the field follows at once";

    // join makes sure the change from the other thread has happened before the field is checked.
    std::thread other ([p] { p->setValueNotifyingHost (p->convertTo0to1 (70.0f)); });
    other.join();
    EXPECT_FLOAT_EQ (a.field.input.value, 30.0f) << "another thread's change waits for the message thread";
    EXPECT_TRUE (a.field.isUpdatePending());

    a.field.handleUpdateNowIfNeeded(); // what the message loop does next
    EXPECT_FLOAT_EQ (a.field.input.value, 70.0f);
}
