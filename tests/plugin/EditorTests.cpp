#include "EditorTestSupport.h"
#include "WidgetTestSupport.h"

#include "editor/BrakkelEditor.h"
#include "plugin/BrakkelAudioProcessor.h"
#include "vrm/uikit/Knobs.h"
#include "vrm/uikit/Switches.h"

#include <gtest/gtest.h>

namespace
{
struct EditorFixture : ::testing::Test
{
    std::unique_ptr<BrakkelEditor> open()
    {
        return std::unique_ptr<BrakkelEditor> (dynamic_cast<BrakkelEditor*> (processor.createEditor()));
    }

    void setPlain (const char* id, float value)
    {
        auto* p = processor.parameters.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    static juce::Image snapshot (juce::Component& c)
    {
        return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
    }

    BrakkelAudioProcessor processor;
};
} // namespace

TEST_F (EditorFixture, WindowSizeAtEveryScaleWithAndWithoutTheScopeAndEachStrip)
{
    // The front plate is 369 units tall, the shaping strip 128, the glitch preview 104 and the scope 150;
    // without the strips the window has the sizes it always had.
    struct Case
    {
        float scale;
        bool scope, shaping, preview;
        int width, height;
    };

    const Case cases[] = {
        { 0.666f, true, false, false, 799, 345 }, { 0.666f, false, false, false, 799, 245 },
        { 0.5f, true, false, false, 600, 259 },   { 0.5f, false, false, false, 600, 184 },
        { 1.0f, true, false, false, 1200, 519 },  { 1.0f, false, false, false, 1200, 369 },
        { 0.666f, true, true, false, 799, 430 },  { 0.666f, false, true, false, 799, 331 },
        { 0.5f, true, true, false, 600, 323 },    { 0.5f, false, true, false, 600, 248 },
        { 1.0f, true, true, false, 1200, 647 },   { 1.0f, false, true, false, 1200, 497 },
        { 0.666f, true, false, true, 799, 414 },  { 0.666f, false, false, true, 799, 315 },
        { 0.5f, true, false, true, 600, 311 },    { 0.5f, false, false, true, 600, 236 },
        { 1.0f, true, false, true, 1200, 623 },   { 1.0f, false, false, true, 1200, 473 },
        { 0.666f, true, true, true, 799, 500 },   { 0.666f, false, true, true, 799, 400 },
        { 0.5f, true, true, true, 600, 375 },     { 0.5f, false, true, true, 600, 300 },
        { 1.0f, true, true, true, 1200, 751 },    { 1.0f, false, true, true, 1200, 601 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.scale) + (c.scope ? " with the scope" : "") +
                      (c.shaping ? " with the shaping strip" : "") + (c.preview ? " with the preview" : ""));
        processor.guiSize = c.scale;
        processor.showWaveform = c.scope;
        processor.showShaping = c.shaping;
        processor.showPreview = c.preview;
        const auto editor = open();
        EXPECT_EQ (editor->getWidth(), c.width);
        EXPECT_EQ (editor->getHeight(), c.height);

        editor->setScale (1.0f);
        EXPECT_EQ (editor->getWidth(), 1200);
        EXPECT_EQ (editor->getHeight(), 369 + (c.shaping ? 128 : 0) + (c.preview ? 104 : 0) + (c.scope ? 150 : 0));
        EXPECT_EQ (processor.guiSize, 1.0f) << "the session keeps the new scale";
    }
}

TEST_F (EditorFixture, ControlsSitAtTheirPanelPlaces)
{
    // The front plate and the scope alone, as the window always had them.
    processor.guiSize = 1.0f;
    processor.showShaping = false;
    processor.showPreview = false;
    const auto editor = open();
    EXPECT_EQ (editor->engageButton->getBounds(), juce::Rectangle<int> (9, 45, 260, 260));
    EXPECT_EQ (editor->mixAmount->getComponent()->getBounds(), juce::Rectangle<int> (682, 123, 327, 40));
    EXPECT_EQ (editor->passThru->getComponent()->getBounds(), juce::Rectangle<int> (113, 46, 48, 28));
    EXPECT_EQ (editor->maxGlitchLength->getComponent()->getBounds(), juce::Rectangle<int> (346, 207, 105, 105));
    EXPECT_EQ (editor->repeatKnobs[0]->getComponent()->getBounds(), juce::Rectangle<int> (588, 224, 69, 69));
    EXPECT_EQ (editor->repeatKnobs[9]->getComponent()->getBounds(), juce::Rectangle<int> (1087, 224, 69, 69));
    EXPECT_EQ (editor->scope.getBounds(), juce::Rectangle<int> (0, 369, 1200, 150));
    EXPECT_EQ (editor->modal.getBounds(), editor->getLocalBounds());
    EXPECT_EQ (editor->getIndexOfChildComponent (&editor->modal), editor->getNumChildComponents() - 1)
        << "the modal is the topmost child";

    editor->setScale (0.666f);
    // int (139 * 0.666) - int (260 * 0.666) / 2 = 92 - 86
    EXPECT_EQ (editor->engageButton->getBounds(), juce::Rectangle<int> (6, 30, 173, 173));
    EXPECT_EQ (editor->scope.getBounds(), juce::Rectangle<int> (0, 345 - 99, 799, 99));
}

TEST_F (EditorFixture, KnobsAndSwitchesAreConfigured)
{
    const auto editor = open();
    auto* user = dynamic_cast<vrm::UIKit::KnobSlider*> (editor->userLength->slider.get());
    ASSERT_NE (user, nullptr);
    EXPECT_EQ (user->markStartAngle, 585.0);
    EXPECT_EQ (user->markEndAngle, 855.0);
    EXPECT_EQ (user->numMarks, 21);
    EXPECT_EQ (user->markStyle, vrm::UIKit::MarkStyle::fillFromStart);
    EXPECT_EQ (&user->getLookAndFeel(), &editor->popupLeftLaF);
    EXPECT_EQ (editor->popupLeftLaF.getSliderPopupPlacement (*user), juce::BubbleComponent::left);

    auto* metal = dynamic_cast<vrm::UIKit::MetalKnob*> (editor->repeatKnobs[3]->slider.get());
    ASSERT_NE (metal, nullptr);
    EXPECT_EQ (metal->markStyle, vrm::UIKit::MarkStyle::none);

    for (int y = 0; y < metal->indicatorImage.getHeight(); y += 7)
        for (int x = 0; x < metal->indicatorImage.getWidth(); x += 7)
        {
            const auto c = metal->indicatorImage.getPixelAt (x, y);
            ASSERT_LE (juce::jmax (c.getRed(), c.getGreen(), c.getBlue()), 1) << "the indicator line is black";
        }

    EXPECT_EQ (editor->tripletMode->button->getTooltip(), "Trigger slices at every 1/16 or 1/8T.");
    EXPECT_EQ (editor->preserveBuffer->button->getTooltip(),
               "Preserve: keep the existing bar buffer for glitch playback.\nRewrite: incoming audio rewrites the "
               "glitch playback buffer.");
    EXPECT_EQ (editor->deterministic->button->getTooltip(),
               "Reset the random number generator when starting playback.");
}

TEST_F (EditorFixture, ShowWaveformTogglesTheScopeAndReturnsToTheSameSize)
{
    processor.guiSize = 0.666f;
    processor.showShaping = false;
    processor.showPreview = false;
    const auto editor = open();
    const auto before = editor->getBounds();
    const auto scopeBefore = editor->scope.getBounds();

    editor->toggleWaveform();
    EXPECT_FALSE (processor.showWaveform);
    EXPECT_EQ (editor->getHeight(), 245);
    EXPECT_FALSE (editor->scope.isVisible());

    editor->toggleWaveform();
    EXPECT_TRUE (processor.showWaveform);
    EXPECT_EQ (editor->getBounds(), before);
    EXPECT_TRUE (editor->scope.isVisible());
    EXPECT_EQ (editor->scope.getBounds(), scopeBefore);
}

TEST_F (EditorFixture, TheShapingStripStacksBetweenThePlateAndTheScopeAndFoldsAway)
{
    // A new instance shows the strip: 128 units under the 369 of the front plate, the scope under it (here
    // without the glitch preview, which stacks under the strip).
    processor.guiSize = 1.0f;
    processor.showPreview = false;
    const auto editor = open();
    auto& strip = editor->shapingStrip;
    ASSERT_TRUE (processor.showShaping);
    EXPECT_TRUE (strip.isVisible());
    EXPECT_EQ (strip.getBounds(), juce::Rectangle<int> (0, 369, 1200, 128));
    EXPECT_EQ (editor->scope.getBounds(), juce::Rectangle<int> (0, 497, 1200, 150));
    EXPECT_EQ (editor->getPlateBottom(), 369);

    // Its controls on its plate, by their centres: one row 62 units down.
    EXPECT_EQ (strip.getControl ("repeat_pitch")->getComponent()->getBounds(), juce::Rectangle<int> (64, 14, 96, 96));
    EXPECT_EQ (strip.getControl ("filter_mode")->getComponent()->getBounds(), juce::Rectangle<int> (582, 48, 160, 28));
    EXPECT_EQ (strip.getControl ("filter_sweep")->getComponent()->getBounds(), juce::Rectangle<int> (1062, 14, 96, 96));

    // Every scale: the strip runs from the plate's bottom to the scope's top, with no gap.
    for (const auto scale : { 0.5f, 0.666f, 1.0f })
    {
        SCOPED_TRACE (scale);
        editor->setScale (scale);
        EXPECT_EQ (strip.getY(), (int) (369 * scale));
        EXPECT_EQ (strip.getBottom(), editor->scope.getY());
        EXPECT_EQ (editor->scope.getBottom(), editor->getHeight());
        EXPECT_EQ (strip.getWidth(), editor->getWidth());
        EXPECT_EQ (strip.getControl ("filter_frequency")->getComponent()->getWidth(), (int) (96 * scale));
    }

    // Folded away and back: the window shrinks by the strip and returns to the same size.
    editor->setScale (0.666f);
    const auto before = editor->getBounds();
    const auto scopeBefore = editor->scope.getBounds();
    editor->toggleStrip (strip);
    EXPECT_FALSE (processor.showShaping);
    EXPECT_FALSE (strip.isVisible());
    EXPECT_EQ (editor->getHeight(), 345);
    EXPECT_EQ (editor->scope.getBounds(), juce::Rectangle<int> (0, 246, 799, 99)) << "where it always was";

    editor->toggleStrip (strip);
    EXPECT_TRUE (strip.isVisible());
    EXPECT_EQ (editor->getBounds(), before);
    EXPECT_EQ (editor->scope.getBounds(), scopeBefore);

    // Without the scope the strip reaches the window's bottom.
    editor->toggleWaveform();
    EXPECT_EQ (strip.getBottom(), editor->getHeight());

    // A window opened on a session without the strip leaves it out.
    processor.showShaping = false;
    const auto other = open();
    EXPECT_FALSE (other->shapingStrip.isVisible());
}

TEST_F (EditorFixture, TheShapingControlsAreStyledAsThePanelsKnobsAndSwitches)
{
    const auto editor = open();
    auto& strip = editor->shapingStrip;

    struct Case
    {
        const char* id;
        vrm::UIKit::MarkStyle style;
        bool followsSkew;
    };

    const Case knobs[] = {
        { "repeat_pitch", vrm::UIKit::MarkStyle::bipolarOrange, false },
        { "repeat_decay", vrm::UIKit::MarkStyle::fillFromStart, false },
        { "repeat_gate", vrm::UIKit::MarkStyle::fillToEnd, false },
        { "filter_frequency", vrm::UIKit::MarkStyle::fillFromStart, true },
        { "filter_resonance", vrm::UIKit::MarkStyle::fillFromStart, false },
        { "filter_sweep", vrm::UIKit::MarkStyle::bipolarOrange, false },
    };

    for (const auto& c : knobs)
    {
        ASSERT_NE (strip.getControl (c.id), nullptr) << c.id;
        auto* knob = dynamic_cast<vrm::UIKit::SmallKnob*> (strip.getControl (c.id)->slider.get());
        ASSERT_NE (knob, nullptr);
        SCOPED_TRACE (knob->getTitle());
        EXPECT_EQ (knob->markStartAngle, 585.0);
        EXPECT_EQ (knob->markEndAngle, 855.0);
        EXPECT_EQ (knob->numMarks, 21);
        EXPECT_EQ (knob->markStyle, c.style);
        EXPECT_EQ (knob->pointerFollowsSkew, c.followsSkew);
        EXPECT_EQ (&knob->getLookAndFeel(), &editor->popupLeftLaF) << "its bubble opens to the left";
        EXPECT_TRUE (knob->getTooltip().isNotEmpty());
    }

    // 1 kHz, the frequency's default, points straight up; the type switch starts at Off, on the left.
    const auto* frequency = dynamic_cast<vrm::UIKit::KnobSlider*> (strip.getControl ("filter_frequency")->slider.get());
    const auto* type =
        dynamic_cast<vrm::UIKit::HorizontalMultiSwitch*> (strip.getControl ("filter_mode")->slider.get());
    ASSERT_NE (type, nullptr);
    EXPECT_NEAR (frequency->getPointerAngle(), 720.0, 0.01);
    EXPECT_EQ (type->getValue(), 0.0);
    EXPECT_EQ (type->getMaximum(), 3.0);
}

TEST_F (EditorFixture, TheGlitchPreviewStacksUnderTheShapingStripAndFoldsAway)
{
    // A new instance shows both strips: the shaping strip under the front plate, the preview's 104 units
    // under it, the scope at the bottom.
    processor.guiSize = 1.0f;
    const auto editor = open();
    auto& shaping = editor->shapingStrip;
    auto& strip = editor->previewStrip;
    ASSERT_TRUE (processor.showPreview);
    EXPECT_TRUE (strip.isVisible());
    EXPECT_EQ (shaping.getBounds(), juce::Rectangle<int> (0, 369, 1200, 128));
    EXPECT_EQ (strip.getBounds(), juce::Rectangle<int> (0, 497, 1200, 104));
    EXPECT_EQ (editor->scope.getBounds(), juce::Rectangle<int> (0, 601, 1200, 150));

    // On its plate: the Pattern switch on the left, the lane in its window on the right, both on the
    // lane's middle line.
    EXPECT_EQ (strip.getControl ("pattern_bars")->getComponent()->getBounds(), juce::Rectangle<int> (62, 40, 176, 28));
    EXPECT_EQ (strip.preview.getBounds(), juce::Rectangle<int> (280, 22, 890, 64));
    EXPECT_TRUE (strip.preview.isVisible());

    // Every scale: the strips run from the plate's bottom to the scope's top with no gap, the lane as high
    // as the preview reads well.
    for (const auto scale : { 0.5f, 0.666f, 1.0f })
    {
        SCOPED_TRACE (scale);
        editor->setScale (scale);
        EXPECT_EQ (shaping.getY(), (int) (369 * scale));
        EXPECT_EQ (strip.getY(), shaping.getBottom());
        EXPECT_EQ (strip.getBottom(), editor->scope.getY());
        EXPECT_EQ (editor->scope.getBottom(), editor->getHeight());
        EXPECT_EQ (strip.getWidth(), editor->getWidth());
        EXPECT_EQ (strip.preview.getHeight(), (int) (PatternPreview::baseHeight * scale));
        EXPECT_TRUE (strip.getLocalBounds().contains (strip.preview.getBounds()));
        EXPECT_TRUE (strip.getLocalBounds().contains (strip.getControl ("pattern_bars")->getComponent()->getBounds()));
    }

    // Folded away and back: the window loses the preview's height and comes back to the same size, the
    // shaping strip where it was.
    editor->setScale (0.666f);
    const auto before = editor->getBounds();
    const auto scopeBefore = editor->scope.getBounds();
    const auto shapingBefore = shaping.getBounds();
    editor->toggleStrip (strip);
    EXPECT_FALSE (processor.showPreview);
    EXPECT_FALSE (strip.isVisible());
    EXPECT_EQ (editor->getHeight(), 430) << "the window the shaping strip made";
    EXPECT_EQ (shaping.getBounds(), shapingBefore);
    EXPECT_EQ (shaping.getBottom(), editor->scope.getY());

    editor->toggleStrip (strip);
    EXPECT_TRUE (strip.isVisible());
    EXPECT_EQ (editor->getBounds(), before);
    EXPECT_EQ (editor->scope.getBounds(), scopeBefore);

    // With the shaping strip folded away the preview moves up under the front plate; without the scope it
    // reaches the window's bottom.
    editor->toggleStrip (shaping);
    EXPECT_EQ (strip.getY(), (int) (369 * 0.666f));
    EXPECT_EQ (editor->getPlateBottom(), strip.getY());
    EXPECT_EQ (editor->getHeight(), 414);
    editor->toggleWaveform();
    EXPECT_EQ (strip.getBottom(), editor->getHeight());
    EXPECT_EQ (editor->getHeight(), 315);

    // A window opened on a session without the preview leaves it out.
    processor.showPreview = false;
    const auto other = open();
    EXPECT_FALSE (other->previewStrip.isVisible());
}

TEST_F (EditorFixture, ThePatternSwitchSetsThePatternTheLaneShows)
{
    const auto editor = open();
    auto& strip = editor->previewStrip;
    auto* patternSwitch =
        dynamic_cast<vrm::UIKit::HorizontalMultiSwitch*> (strip.getControl ("pattern_bars")->slider.get());
    ASSERT_NE (patternSwitch, nullptr);
    auto& parameter = *processor.parameters.getParameter ("pattern_bars");
    const auto bars = [&] { return parameter.convertFrom0to1 (parameter.getValue()); };

    // Five positions, Free on the left; styled as the filter type switch, with a tooltip and a bubble to
    // the left.
    EXPECT_EQ (patternSwitch->getMinimum(), 0.0);
    EXPECT_EQ (patternSwitch->getMaximum(), 4.0);
    EXPECT_EQ (patternSwitch->getValue(), 0.0);
    EXPECT_TRUE (patternSwitch->getTooltip().isNotEmpty());
    EXPECT_EQ (&patternSwitch->getLookAndFeel(), &editor->popupLeftLaF);
    EXPECT_EQ (patternSwitch->getTextFromValue (1.0), "1 bar");

    // The switch sets the parameter, and the lane takes it: one bar a span, then eight.
    patternSwitch->setValue (1.0, juce::sendNotificationSync);
    EXPECT_EQ (bars(), 1.0f);
    strip.preview.update();
    EXPECT_EQ (strip.preview.lane().span, 1);
    EXPECT_EQ (strip.preview.lane().bars, 1);

    // The host's automation moves the switch.
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (4.0f));
    EXPECT_EQ (patternSwitch->getValue(), 4.0);
    strip.preview.update();
    EXPECT_EQ (strip.preview.lane().span, 8);

    // A drag as long as the thumb's travel takes it from one end to the other, at every scale.
    for (const auto scale : { 0.5f, 1.0f })
    {
        SCOPED_TRACE (scale);
        editor->setScale (scale);
        parameter.setValueNotifyingHost (0.0f);
        const auto from = patternSwitch->getThumbCentre (0.0);
        const auto to = patternSwitch->getThumbCentre (4.0);
        patternSwitch->mouseDown (mouseEvent (*patternSwitch, from, MouseButton::left, from));
        patternSwitch->mouseDrag (mouseEvent (*patternSwitch, to, MouseButton::left, from));
        patternSwitch->mouseUp (mouseEvent (*patternSwitch, to, MouseButton::left, from));
        EXPECT_EQ (bars(), 4.0f) << "8 bars";
    }

    // Seeded, the lane says what a start plays.
    auto& deterministic = *processor.parameters.getParameter ("deterministic");
    deterministic.setValueNotifyingHost (1.0f);
    strip.preview.update();
    EXPECT_TRUE (strip.preview.describe().contains ("pattern of 8 bars")) << strip.preview.describe();
}

TEST_F (EditorFixture, SaysThereIsNoRecordingWithTheScopeShownOrHidden)
{
    for (const auto scopeShown : { true, false })
    {
        SCOPED_TRACE (scopeShown ? "with the scope" : "without the scope");
        processor.showWaveform = scopeShown;

        processor.prepareToPlay (48000.0, 512);
        const auto withRecording = snapshot (*open());

        // A rate with no memory for a minute of recording: brakkel passes the audio through, and says so.
        processor.prepareToPlay (5.0e6, 512);
        ASSERT_TRUE (processor.engine().display().recordingUnavailable.load());
        const auto editor = open();
        const auto withoutRecording = snapshot (*editor);

        auto changed = 0;

        for (int y = 0; y < withRecording.getHeight(); ++y)
            for (int x = 0; x < withRecording.getWidth(); ++x)
                changed += withRecording.getPixelAt (x, y) != withoutRecording.getPixelAt (x, y) ? 1 : 0;

        EXPECT_GT (changed, 500) << "the notice is written where it can be seen";
        EXPECT_TRUE (coveredLettering (*editor).empty()) << "the notice covers none of the plate's lettering";

        // A picture for people to look at, beside the test binary in the build folder.
        const auto picture = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                                 .getSiblingFile (juce::String ("editor-no-recording-") +
                                                  (scopeShown ? "with" : "without") + "-scope.png");
        picture.deleteFile();
        juce::FileOutputStream out (picture);

        if (out.openedOk())
            juce::PNGImageFormat().writeImageToStream (withoutRecording, out);
    }

    // Hiding the scope while the window is open brings the notice onto the panel at once, and showing it
    // again takes it away.
    processor.showWaveform = true;
    const auto editor = open();
    EXPECT_FALSE (editor->recordingNotice.isVisible());
    editor->toggleWaveform();
    EXPECT_TRUE (editor->recordingNotice.isVisible());
    editor->toggleWaveform();
    EXPECT_FALSE (editor->recordingNotice.isVisible());

    processor.releaseResources();
}

TEST_F (EditorFixture, TheMinimumKnobIsTintedOnceWhileAboveTheMaximum)
{
    setPlain ("min_glitch_length", 1.0f);
    setPlain ("max_glitch_length", 3.0f);
    const auto editor = open();
    auto* minimum = dynamic_cast<vrm::UIKit::KnobSlider*> (editor->minGlitchLength->slider.get());
    ASSERT_NE (minimum, nullptr);
    const auto untinted = minimum->markOnImage.createCopy();

    const auto sameAs = [] (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); y += 3)
            for (int x = 0; x < a.getWidth(); x += 3)
                if (std::abs (a.getPixelAt (x, y).getHue() - b.getPixelAt (x, y).getHue()) > 0.02f &&
                    a.getPixelAt (x, y).getAlpha() > 40)
                    return false;

        return true;
    };

    editor->minGlitchLength->slider->setValue (5.0, juce::sendNotificationSync);
    EXPECT_TRUE (editor->minKnobOverMax);
    const auto tinted = minimum->markOnImage.createCopy();
    EXPECT_FALSE (sameAs (tinted, untinted));

    editor->minGlitchLength->slider->setValue (6.0, juce::sendNotificationSync);
    editor->maxGlitchLength->slider->setValue (4.0, juce::sendNotificationSync);
    EXPECT_TRUE (sameAs (minimum->markOnImage, tinted)) << "tinted once, however often the knobs move";

    editor->maxGlitchLength->slider->setValue (8.0, juce::sendNotificationSync);
    EXPECT_TRUE (editor->minKnobWithinMax);
    EXPECT_TRUE (sameAs (minimum->markOnImage, untinted));
}

TEST_F (EditorFixture, OpeningWithTheMinimumAboveTheMaximumShowsNoTintYet)
{
    setPlain ("min_glitch_length", 9.0f);
    setPlain ("max_glitch_length", 3.0f);
    const auto editor = open();
    EXPECT_FALSE (editor->minKnobOverMax);
    EXPECT_TRUE (editor->minKnobWithinMax);
}

TEST_F (EditorFixture, TheFactoryProgramsAreListedForTheOptionsMenu)
{
    const auto editor = open();
    const auto& categories = editor->optionsMenu.programs.getCategories();

    juce::StringArray categoryNames, dravenko;

    for (const auto& category : categories)
        categoryNames.add (category.name);

    EXPECT_EQ (categoryNames.joinIntoString ("|"), "Default|Dravenko|Pellowmarsh|KeRu|Shaping");
    ASSERT_EQ (categories.size(), 5u);

    for (const auto& program : categories[1].programs)
        dravenko.add (program.name);

    EXPECT_EQ (dravenko.joinIntoString ("|"), "Grainy Texture|sdrawkcaB|Beat the Repeats|The Loan Rearranger");
    EXPECT_EQ (categories[3].programs.size(), 3u);
    EXPECT_EQ (categories[4].programs.size(), 3u);
}

TEST_F (EditorFixture, PaintsAtEveryScaleAndClosesCleanly)
{
    // Pictures for people to look at, beside the test binary in the build folder.
    const auto artefacts = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();

    const auto write = [&] (const juce::Image& image, const juce::String& name)
    {
        juce::FileOutputStream out (artefacts.getChildFile (name));

        if (out.openedOk())
        {
            out.setPosition (0);
            out.truncate();
            juce::PNGImageFormat().writeImageToStream (image, out);
        }
    };

    // A new instance, then a seeded pattern of two bars with beat repeats, which the preview draws.
    for (const auto pattern : { false, true })
    {
        setPlain ("deterministic", pattern ? 1.0f : 0.0f);
        setPlain ("pattern_bars", pattern ? 2.0f : 0.0f);
        setPlain ("repeat_chance", pattern ? 60.0f : 33.3f);

        for (const auto scale : { 0.5f, 0.666f, 1.0f })
        {
            processor.guiSize = scale;
            const auto editor = open();
            const auto image = snapshot (*editor);
            EXPECT_EQ (image.getWidth(), editor->getWidth());
            write (image, (pattern ? "editor-pattern-" : "editor-") + juce::String (scale) + ".png");
        }
    }

    // The front plate alone, its strips folded away, at each of the Options menu's sizes.
    processor.showShaping = false;
    processor.showPreview = false;

    for (const auto scale : { 0.5f, 0.666f, 1.0f })
    {
        processor.guiSize = scale;
        const auto editor = open();
        write (snapshot (*editor), "editor-folded-" + juce::String (scale) + ".png");
    }

    processor.showShaping = true;
    processor.showPreview = true;

    // Two windows of two instances: closing the first leaves the second drawing in the same style.
    BrakkelAudioProcessor other;
    auto first = open();
    auto second = std::unique_ptr<BrakkelEditor> (dynamic_cast<BrakkelEditor*> (other.createEditor()));
    first.reset();
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &second->lookAndFeel);
    snapshot (*second);
    second.reset();
}

TEST_F (EditorFixture, NoControlCoversALabelOfThePlateAtAnySize)
{
    // At the defaults, and with every control at its top, which lights every ring fully and puts every
    // switch at its on end.
    for (const auto atTop : { false, true })
    {
        for (auto* p : processor.getParameters())
            p->setValueNotifyingHost (atTop ? 1.0f : p->getDefaultValue());

        for (const auto scale : { 0.5f, 0.666f, 1.0f })
        {
            processor.guiSize = scale;
            const auto editor = open();
            const auto covered = coveredLettering (*editor);

            juce::String where;
            for (size_t i = 0; i < covered.size() && i < 12; ++i)
                where << covered[i].toString() << "  ";

            EXPECT_TRUE (covered.empty()) << "scale " << scale << (atTop ? " at the top" : " at the defaults") << ": "
                                          << covered.size() << " pixels, at " << where;
        }
    }
}

TEST_F (EditorFixture, TheUserLengthKnobTurnsFinelyRoundTheMiddleOfItsRange)
{
    // A skew of 0.5 about the middle: a quarter of the knob's travel up from the middle goes an eighth of
    // the range. The pointer still follows the value linearly.
    const auto editor = open();
    auto& knob = *editor->userLength->slider;
    const auto length = [] (double proportion) { return 10.0 + 9990.0 * proportion; };

    EXPECT_NEAR (knob.proportionOfLengthToValue (0.5), length (0.5), 1.0);
    EXPECT_NEAR (knob.proportionOfLengthToValue (0.75), length (0.625), 1.0);
    EXPECT_NEAR (knob.proportionOfLengthToValue (0.25), length (0.375), 1.0);
    EXPECT_NEAR (knob.valueToProportionOfLength (length (0.625)), 0.75, 0.001);

    knob.setValue (4000.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (processor.parameters.getParameter ("user_length")
                         ->convertFrom0to1 (processor.parameters.getParameter ("user_length")->getValue()),
                     4000.0f)
        << "the parameter still gets the knob's value";
}

namespace
{
/** The bubble showing beside a slider after a press on it, or null. */
juce::BubbleComponent* bubbleAfterPressing (BrakkelEditor& editor, juce::Slider& slider)
{
    const auto centre = slider.getLocalBounds().getCentre().toFloat();
    slider.mouseDown (mouseEvent (slider, centre, MouseButton::left, centre));

    for (auto* child : editor.getChildren())
        if (auto* bubble = dynamic_cast<juce::BubbleComponent*> (child); bubble != nullptr && bubble->isVisible())
            return bubble;

    return nullptr;
}

/** Where a slider stands in the window, wherever it sits in it. */
juce::Rectangle<int> boundsInWindow (const juce::Component& window, juce::Slider& slider)
{
    return window.getLocalArea (&slider, slider.getLocalBounds());
}

/** Pixels between the right edge of a left-hand bubble's body and the slider it points at: the arrow. */
int gapToSlider (juce::BubbleComponent& bubble, juce::Slider& slider)
{
    const auto image = paintToImage (bubble);

    // The first opaque row from the top is the body's top edge; a little below it, away from the arrow,
    // the rightmost opaque pixel is the body's right edge.
    int top = 0;
    while (top < image.getHeight() &&
           [&]
           {
               for (int x = 0; x < image.getWidth(); ++x)
                   if (image.getPixelAt (x, top).getAlpha() > 128)
                       return false;
               return true;
           }())
        ++top;

    int right = 0;
    for (int x = 0; x < image.getWidth(); ++x)
        if (image.getPixelAt (x, top + 3).getAlpha() > 128)
            right = x;

    return boundsInWindow (*bubble.getParentComponent(), slider).getX() - (bubble.getX() + right + 1);
}
} // namespace

TEST_F (EditorFixture, ValueBubblesOpenLeftOfTheirControlAtADistanceThatScalesWithTheWindow)
{
    for (const auto scale : { 0.5f, 1.0f })
    {
        processor.guiSize = scale;
        const auto editor = open();
        const std::pair<juce::Slider*, int> cases[] = {
            { editor->mixAmount->slider.get(), (int) (10 * scale) },
            { editor->randomChance->slider.get(), (int) (10 * scale) },
            { editor->userLength->slider.get(), (int) (18 * scale) },
            { editor->repeatKnobs[4]->slider.get(), (int) (5 * scale) },
            { editor->shapingStrip.getControl ("filter_resonance")->slider.get(), (int) (10 * scale) },
            { editor->shapingStrip.getControl ("filter_mode")->slider.get(), (int) (10 * scale) },
        };

        for (const auto& [slider, gap] : cases)
        {
            SCOPED_TRACE (juce::String (scale) + " " + slider->getTextFromValue (slider->getValue()));
            auto* bubble = bubbleAfterPressing (*editor, *slider);
            ASSERT_NE (bubble, nullptr);
            EXPECT_NEAR (bubble->getBounds().getCentreY(), boundsInWindow (*editor, *slider).getCentreY(), 2)
                << "beside its middle";
            EXPECT_NEAR (gapToSlider (*bubble, *slider), gap, 1);
            slider->mouseUp (mouseEvent (*slider, {}, MouseButton::left));
        }
    }
}

TEST_F (EditorFixture, ClosingTheWindowWhileABubbleShowsLeavesNothingDrawingWithAGoneStyle)
{
    // The bubble must go before the look and feel it draws with.
    struct Watcher final : juce::ComponentListener
    {
        void componentBeingDeleted (juce::Component&) override { styleAliveAtDeletion = style != nullptr; }
        juce::WeakReference<juce::LookAndFeel> style;
        bool styleAliveAtDeletion = false;
    } watcher;

    auto editor = open();
    auto* bubble = bubbleAfterPressing (*editor, *editor->reverseChance->slider);
    ASSERT_NE (bubble, nullptr);
    watcher.style = &bubble->getLookAndFeel();
    bubble->addComponentListener (&watcher);

    editor.reset();
    EXPECT_TRUE (watcher.styleAliveAtDeletion);
}

TEST_F (EditorFixture, ASizeFromOutsideBringsItsScaleAndNothingIsStretched)
{
    processor.guiSize = 0.666f;
    const auto editor = open();
    const auto panelFits = [&] (int width, int height)
    {
        for (const auto* part :
             { static_cast<juce::Component*> (&editor->shapingStrip),
               static_cast<juce::Component*> (&editor->previewStrip), static_cast<juce::Component*> (&editor->scope) })
        {
            EXPECT_EQ (part->getRight(), width);
            EXPECT_LE (part->getBottom(), height);
        }

        EXPECT_EQ (editor->scope.getBottom(), height) << "the scope closes the panel";
    };

    // A corner dragged or a host's edge: a size of the panel's proportions, kept with the session.
    editor->setSize (900, (int) (751 * (900.5f / 1200.0f)));
    EXPECT_NEAR (editor->scale, 0.75f, 0.001f);
    EXPECT_EQ (editor->getPanelSize(), juce::Point<int> (900, editor->getHeight()));
    EXPECT_EQ (processor.guiSize, editor->scale);
    panelFits (900, editor->getHeight());

    // A host that gives far too tall a window: the width sets the scale, the rest is left under the panel.
    editor->setSize (1000, 2000);
    EXPECT_EQ (editor->getPanelSize(), juce::Point<int> (1000, (int) (751 * editor->scale)));
    panelFits (1000, editor->getPanelSize().y);

    // A host that does not follow a request to shrink (jalv): the scope folds away, the window stays as it
    // was, and the panel keeps its scale, the strips their heights.
    editor->setScale (0.666f);
    const auto preview = editor->previewStrip.getBounds();
    const auto bigger = editor->getBounds();
    editor->toggleWaveform();
    editor->setBounds (bigger);
    EXPECT_FLOAT_EQ (editor->scale, 0.666f);
    EXPECT_EQ (editor->previewStrip.getBounds().withHeight (0), preview.withHeight (0));
    EXPECT_NEAR (editor->previewStrip.getHeight(), preview.getHeight(), 1) << "the panel's rounding, no more";
    EXPECT_EQ (editor->getPanelSize(), juce::Point<int> (799, (int) (601 * 0.666f)));

    // The corner grip and the hosts that ask first get the largest size of the proportions that fits.
    auto asked = juce::Rectangle<int> (10, 20, 1500, 300);
    editor->getConstrainer()->checkBounds (asked, editor->getBounds(), {}, false, false, true, true);
    EXPECT_EQ (asked.getPosition(), juce::Point<int> (10, 20));
    EXPECT_LE (asked.getHeight(), 300);
    EXPECT_NEAR ((double) asked.getWidth() / asked.getHeight(), 1200.0 / 601.0, 0.02);
}

TEST_F (EditorFixture, TheStripsReadAndAnswerAtEverySize)
{
    processor.guiSize = 0.5f;
    setPlain ("repeat_pitch", -12.0f);
    const auto editor = open();
    auto& strip = editor->shapingStrip;
    auto* type = strip.getControl ("filter_mode")->slider.get();
    ASSERT_NE (type, nullptr);

    // Every value bubble inside the window, those of the controls by its left edge too.
    for (auto& [bubble, distance] : editor->valueBubbles)
    {
        bubble->show();
        EXPECT_TRUE (editor->getLocalBounds().contains (bubble->getBounds())) << bubble->getBounds().toString();
        bubble->hide();
    }

    // A name over each of the filter's four types and none past them; they stay 8 pixels high at the small
    // size, and a click on one picks its position.
    EXPECT_FALSE (strip.getPositionNameArea (*type, 3).isEmpty());
    EXPECT_TRUE (strip.getPositionNameArea (*type, 4).isEmpty());
    EXPECT_FLOAT_EQ (strip.getPositionNameHeight(), 8.0f);
    const auto band = strip.getPositionNameArea (*type, 2).getCentre();
    ASSERT_FALSE (type->getBounds().toFloat().contains (band)) << "the names are printed beside the switch";
    strip.mouseDown (mouseEvent (strip, band, MouseButton::left, band));
    strip.mouseUp (mouseEvent (strip, band, MouseButton::left, band));
    EXPECT_EQ (processor.parameters.getRawParameterValue ("filter_mode")->load(), 2.0f);

    // The filter's knobs are dimmed while it is off, and say why.
    auto& frequency = *strip.getControl ("filter_frequency")->slider;
    EXPECT_EQ (frequency.getAlpha(), 1.0f);
    setPlain ("filter_mode", 0.0f);
    EXPECT_LT (frequency.getAlpha(), 1.0f);
    EXPECT_TRUE (frequency.getTooltip().contains ("The filter is off"));
}

TEST_F (EditorFixture, NoWhiteLineBetweenTheFrontPlateAndTheStripUnderIt)
{
    processor.guiSize = 1.0f;
    const auto editor = open();
    const auto image = snapshot (*editor);
    const auto plateBottom = editor->getPlateBottom();

    for (const auto x : { 100, 600, 1100 })
        EXPECT_LT (image.getPixelAt (x, plateBottom - 1).getBrightness(), 0.5f) << x;
}
