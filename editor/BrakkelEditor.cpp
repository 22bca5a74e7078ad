#include "editor/BrakkelEditor.h"
#include "editor/PanelStyle.h"
#include "state/FactoryPrograms.h"
#include "state/ParameterTable.h"
#include "vrm/legacy/EditorScale.h"
#include "vrm/uikit/Images.h"

#include <BinaryData.h>

namespace
{
using vrm::UIKit::MarkStyle;
using vrm::UIKit::WidgetType;

using PanelStyle::knobOf;

/** The seed field's text: 15 units high, but never below 9 pixels, so the small window reads it too. */
juce::Font seedFontAt (float scale)
{
    return vrm::UIKit::Fonts::regular.withHeight (std::max (15.0f * scale, 9.0f));
}

/** The seed while Deterministic is off: dimmer than the white it has while it counts, but still legible. */
const juce::Colour unusedSeed{ 0xff8c8c92 };

/** Room a window leaves on its screen for the frame round it: the host's title bar and toolbars, or the
    Standalone's title bar and transport. */
constexpr int frameRoom = 120;

/** What fills a window a host gave more room than the panel takes, and the line between the front plate
    and what lies under it: the plate's shadowed lower edge. */
const juce::Colour underPlate{ 0xff161618 };
} // namespace

BrakkelEditor::BrakkelEditor (const EditorConnection& c)
    : vrm::Legacy::AudioProcessorEditorWithModals (c.processor)
    , connection (c)
    , valueTreeState (c.parameters)
    , flags (c.flags)
    , randomSeedField (ParameterIDs::randomSeed, c.parameters, randomSeed, true, 100, true)
    , diceButton (c.parameters)
    , optionsMenu (c.processor, *this, vrm::Legacy::ProgramList (factoryPrograms()))
    , scope (c.display, c.recording, *c.parameters.getRawParameterValue (ParameterIDs::pdc))
    , shapingStrip (c.parameters, c.flags.showShaping)
    , previewStrip (c)
    , recordingNotice (c.display.recordingUnavailable, c.flags.showWaveform)
    , tooltipWindow (this, 700)
    , delayCompensation (c.parameters)
{
    // A window never opens taller than its screen: the session keeps the size it asks for, for a larger
    // screen, and this window shows at the largest size that fits.
    scale = limitToScreen (flags.guiSize);
    focusRing.setScale (scale);

    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    tooltipWindow.setOpaque (false);

    mixAmount = makeWidget (ParameterIDs::mixAmount, WidgetType::horizontalSlider);

    if (mixAmount != nullptr && mixAmount->slider != nullptr)
        mixAmount->slider->setLookAndFeel (&popupLeftLaF);

    tripletMode = makeWidget (ParameterIDs::tripletMode, WidgetType::horizontalSwitch);
    passThru = makeWidget (ParameterIDs::passThru, WidgetType::horizontalSwitch);
    preserveBuffer = makeWidget (ParameterIDs::preserveBuffer, WidgetType::horizontalSwitch);

    maxGlitchLength = makeWidget (ParameterIDs::maxGlitchLength, WidgetType::smallKnob);
    configureKnob (maxGlitchLength, 16, MarkStyle::fillFromStart);
    minGlitchLength = makeWidget (ParameterIDs::minGlitchLength, WidgetType::smallKnob);
    configureKnob (minGlitchLength, 16, MarkStyle::fillFromStart);

    if (auto* knob = knobOf (maxGlitchLength))
        knob->onValueChange = [this] { checkMinimumTint (true); };

    if (auto* knob = knobOf (minGlitchLength))
        knob->onValueChange = [this] { checkMinimumTint (false); };

    randomChance = makeWidget (ParameterIDs::randomChance, WidgetType::smallKnob);
    configureKnob (randomChance, 21, MarkStyle::fillFromStart);
    reverseChance = makeWidget (ParameterIDs::reverseChance, WidgetType::smallKnob);
    configureKnob (reverseChance, 21, MarkStyle::fillFromStart);
    repeatChance = makeWidget (ParameterIDs::repeatChance, WidgetType::smallKnob);
    configureKnob (repeatChance, 21, MarkStyle::fillFromStart);

    forceRepeat = makeWidget (ParameterIDs::forceRepeat, WidgetType::pushButton);

    for (const auto* row : repeatLengthRows())
        repeatKnobs.push_back (
            std::make_unique<vrm::UIKit::ParameterWidget> (valueTreeState, row->id, WidgetType::metalKnob));

    for (auto& knob : repeatKnobs)
    {
        configureKnob (knob, 21, MarkStyle::none);

        // The rotating indicator line turns black, its transparency kept.
        if (auto* metal = dynamic_cast<vrm::UIKit::MetalKnob*> (knob->slider.get()))
            vrm::UIKit::adjustImageHSL (metal->indicatorImage, 0.0f, 0.0f, -100.0f);

        if (auto* component = knob->getComponent())
            addAndMakeVisible (component);
    }

    userLength = makeWidget (ParameterIDs::userLength, WidgetType::bigKnob);
    configureKnob (userLength, 21, MarkStyle::fillFromStart);

    // Fine control round the middle of the range, coarse at the ends. The attachment gives the knob the
    // parameter's own mapping, which has no skew, so the knob gets a plain range of the same numbers.
    if (auto* knob = knobOf (userLength))
        knob->setNormalisableRange ({ knob->getMinimum(), knob->getMaximum(), knob->getInterval(), 0.5, true });

    enableEnvelope = makeWidget (ParameterIDs::enableEnvelope, WidgetType::horizontalSwitch);
    envelopeLength = makeWidget (ParameterIDs::envelopeLength, WidgetType::horizontalSwitch);

    engageButton = std::make_unique<vrm::LeftClickOnly<EngageButton>> (valueTreeState, connection.engageNoteReceived);
    engageButton->setTooltip ("Click to engage glitch, after one second the button will flash green indicating it is "
                              "latched on.");
    engageButton->startTimer (40);
    engageAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
        valueTreeState, ParameterIDs::engage, *engageButton);
    addAndMakeVisible (*engageButton);

    deterministic = makeWidget (ParameterIDs::deterministic, WidgetType::horizontalSwitch);

    if (deterministic != nullptr && deterministic->button != nullptr)
        deterministic->button->onClick = [this] { updateSeedFieldEnablement(); };

    // Automation, presets, programs and sessions change the switch as well as a click does.
    if (auto* parameter = valueTreeState.getParameter (ParameterIDs::deterministic))
        deterministicFollower =
            std::make_unique<juce::ParameterAttachment> (*parameter, [this] (float) { updateSeedFieldEnablement(); });

    const std::pair<Widget*, const char*> tooltips[] = {
        { &tripletMode, "Trigger slices at every 1/16 or 1/8T." },
        { &passThru, "Block or pass through the incoming audio when the glitch is not engaged." },
        { &preserveBuffer, "Preserve: keep the existing bar buffer for glitch playback.\nRewrite: incoming audio "
                           "rewrites the glitch playback buffer." },
        { &forceRepeat, "Force repeat to occur according to repeat probabilities." },
        { &enableEnvelope, "Add a volume envelope to the glitch playback to help alleviate pops and clicks." },
        { &envelopeLength, "Choose between faster or slower attack/decay time for the glitch envelope." },
        { &deterministic, "Reset the random number generator when starting playback." },
    };

    for (const auto& [widget, text] : tooltips)
        if (*widget != nullptr && (*widget)->button != nullptr)
            (*widget)->button->setTooltip (text);

    updateSeedFieldEnablement();
    randomSeedField.input.disabledColour = unusedSeed;
    randomSeedField.input.setFont (seedFontAt (scale));
    addAndMakeVisible (randomSeedField);
    addAndMakeVisible (diceButton);
    addAndMakeVisible (scope);
    addChildComponent (recordingNotice);
    recordingNotice.update();
    optionsMenu.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    addAndMakeVisible (optionsMenu);

    // The strips under the front plate: their knobs' bubbles open to the left too.
    for (auto* strip : strips)
    {
        strip->setScale (scale);
        addChildComponent (*strip);
        strip->setVisible (strip->shown);

        for (const auto& [slider, distance] : strip->getSliders())
            slider->setLookAndFeel (&popupLeftLaF);
    }

    installOptionsMenuHooks();

    // The knobs' and the fader's value bubbles, below the dialogs. How far each opens from its control,
    // in panel units: the big knob's face leaves more room round it, the metal knobs stand close together.
    const auto addWidgetBubble = [this] (const Widget& widget, float distance)
    {
        if (widget != nullptr && widget->slider != nullptr)
            addBubble (*widget->slider, distance);
    };

    for (const auto* widget :
         { &mixAmount, &maxGlitchLength, &minGlitchLength, &randomChance, &reverseChance, &repeatChance })
        addWidgetBubble (*widget, 10.0f);

    addWidgetBubble (userLength, 18.0f);

    for (const auto& knob : repeatKnobs)
        addWidgetBubble (knob, 5.0f);

    for (const auto* strip : strips)
        for (const auto& [slider, distance] : strip->getSliders())
            addBubble (*slider, distance);

    addChildComponent (delayCompensation);
    setKeyboardOrder();
    // The engage button's ring runs in its well, between the bezel and the well's edge.
    vrm::UIKit::FocusRing::setShape (*engageButton, 0.145f, true);
    addChildComponent (focusRing);
    addChildComponent (modal);
    modal.setAlwaysOnTop (true); // dialogs cover everything, tooltips and value bubbles included

    panelImage = juce::ImageCache::getFromMemory (BinaryData::panel_png, BinaryData::panel_pngSize);
    sizeWindow();
    setConstrainer (&proportions);
    setResizable (true, true);
    modal.toFront (false); // over the corner grip too

    about.setText (vrm::composeAboutText ("brakkel", BRAKKEL_VERSION_STRING, connection.processor.wrapperType));
    modal.body.icon = juce::ImageCache::getFromMemory (BinaryData::about_png, BinaryData::about_pngSize);
    modal.body.showIcon = true;

    applyValueBubbles();
}

BrakkelEditor::~BrakkelEditor()
{
    juce::PopupMenu::dismissAllActiveMenus();

    for (auto* slider : slidersUsingPopupLeft())
        slider->setLookAndFeel (nullptr);

    delayCompensation.slider->setLookAndFeel (nullptr);
}

BrakkelEditor::Widget BrakkelEditor::makeWidget (const juce::String& parameterID, vrm::UIKit::WidgetType type)
{
    auto widget = std::make_unique<vrm::UIKit::ParameterWidget> (valueTreeState, parameterID, type);

    if (auto* component = widget->getComponent())
        addAndMakeVisible (component);

    return widget;
}

void BrakkelEditor::configureKnob (Widget& widget, int numMarks, vrm::UIKit::MarkStyle markStyle)
{
    auto* knob = knobOf (widget);

    if (knob == nullptr)
        return;

    PanelStyle::styleKnob (*knob, numMarks, markStyle);
    knob->setLookAndFeel (&popupLeftLaF);
}

void BrakkelEditor::addBubble (juce::Slider& slider, float distance)
{
    valueBubbles.push_back ({ std::make_unique<vrm::UIKit::ValueBubble> (slider, *this), distance });
}

std::vector<juce::Slider*> BrakkelEditor::slidersUsingPopupLeft() const
{
    std::vector<juce::Slider*> sliders;

    for (const auto* widget :
         { &mixAmount, &maxGlitchLength, &minGlitchLength, &randomChance, &reverseChance, &repeatChance, &userLength })
        if (*widget != nullptr && (*widget)->slider != nullptr)
            sliders.push_back ((*widget)->slider.get());

    for (const auto& knob : repeatKnobs)
        if (knob != nullptr && knob->slider != nullptr)
            sliders.push_back (knob->slider.get());

    for (const auto* strip : strips)
        for (const auto& [slider, distance] : strip->getSliders())
            sliders.push_back (slider);

    return sliders;
}

void BrakkelEditor::checkMinimumTint (bool changedByMaximum)
{
    auto* minimum = knobOf (minGlitchLength);
    auto* maximum = knobOf (maxGlitchLength);

    if (minimum == nullptr || maximum == nullptr)
        return;

    // The minimum knob's lit marks turn 30 degrees of hue away while it asks for more than the maximum
    // allows (the maximum then wins), and back when it no longer does.
    auto recoloured = false;

    if (minimum->getValue() > maximum->getValue())
    {
        if (! minKnobOverMax)
        {
            minKnobOverMax = true;
            minKnobWithinMax = false;
            vrm::UIKit::adjustImageHSL (minimum->markOnImage, -30.0f, 100.0f, 0.0f);
            recoloured = true;
        }
    }
    else if (! minKnobWithinMax)
    {
        minKnobWithinMax = true;
        minKnobOverMax = false;
        vrm::UIKit::adjustImageHSL (minimum->markOnImage, 30.0f, 100.0f, 0.0f);
        recoloured = true;
    }

    if (changedByMaximum && recoloured)
        minimum->repaint();
}

void BrakkelEditor::setKeyboardOrder()
{
    // Tab goes through the panel as it reads: left to right, section by section, then through the strips
    // under it, each in its own order. The delay panel, when it shows across the top, comes first.
    const auto of = PanelStyle::componentOf;
    std::vector<juce::Component*> order{ &delayCompensation,   of (passThru),       engageButton.get(),
                                         of (tripletMode),     of (preserveBuffer), of (randomChance),
                                         of (reverseChance),   of (repeatChance),   of (minGlitchLength),
                                         of (maxGlitchLength), of (userLength),     of (mixAmount),
                                         &optionsMenu,         of (forceRepeat) };

    for (const auto& knob : repeatKnobs)
        order.push_back (of (knob));

    for (auto* c : { of (enableEnvelope), of (envelopeLength), of (deterministic),
                     static_cast<juce::Component*> (&randomSeedField), static_cast<juce::Component*> (&diceButton) })
        order.push_back (c);

    for (auto* strip : strips)
        order.push_back (strip);

    int position = 1;

    for (auto* c : order)
        if (c != nullptr)
            c->setExplicitFocusOrder (position++);
}

void BrakkelEditor::updateSeedFieldEnablement()
{
    // The seed only matters while the generator is reseeded at every start. The parameter itself is read:
    // the tree's copy of its value may not have caught up yet when its listeners are told.
    if (const auto* parameter = valueTreeState.getParameter (ParameterIDs::deterministic))
        randomSeedField.setEnabled (parameter->getValue() >= 0.5f);
}

void BrakkelEditor::installOptionsMenuHooks()
{
    // The framework runs an item's action a moment after the menu has closed, when the window may have
    // closed too: each action holds the window weakly and does nothing once it has gone.
    optionsMenu.addExtraItems = [this] (juce::PopupMenu& menu)
    {
        const juce::Component::SafePointer<BrakkelEditor> editor (this);
        const auto whileOpen = [editor] (auto action)
        {
            return [editor, action]
            {
                if (editor != nullptr)
                    action (*editor);
            };
        };

        menu.addItem ("Show waveform", true, flags.showWaveform.load(),
                      whileOpen ([] (BrakkelEditor& e) { e.toggleWaveform(); }));

        for (size_t i = 0; i < strips.size(); ++i)
            menu.addItem (strips[i]->menuText, true, strips[i]->shown.load(),
                          whileOpen ([i] (BrakkelEditor& e) { e.toggleStrip (*e.strips[i]); }));

        menu.addItem ("Scope PDC...", whileOpen ([] (BrakkelEditor& e) { e.delayCompensation.setVisible (true); }));
        menu.addItem (
            "Reverse guard", true, flags.reverseGuard.load(),
            whileOpen ([] (BrakkelEditor& e) { e.flags.reverseGuard.store (! e.flags.reverseGuard.load()); }));
        // A host that reports no time signature has no bars to follow: the item says so instead of doing
        // nothing.
        const auto followable = connection.hostBars.load (std::memory_order_relaxed) != HostBars::none;
        menu.addItem (
            followable ? "Follow host bars" : "Follow host bars (this host reports no bars)", followable,
            flags.followHostBars.load(),
            whileOpen ([] (BrakkelEditor& e) { e.flags.followHostBars.store (! e.flags.followHostBars.load()); }));
        vrm::Legacy::addMidiMenu (menu, flags.useMidi, connection.processor.getSettings(), *this);
    };

    // "Save preset..." proposes the name of the preset chosen last.
    optionsMenu.onPresetChosen = [this] (int category, int index)
    {
        if (category == -1)
        {
            if (juce::isPositiveAndBelow (index, connection.processor.userPresetNames.size()))
                optionsMenu.lastPresetName = connection.processor.userPresetNames[index];
        }
        else if (const auto* program = optionsMenu.programs.find (category, index))
        {
            optionsMenu.lastPresetName = program->name;
        }
    };
}

void BrakkelEditor::applyValueBubbles()
{
    for (auto& [bubble, distance] : valueBubbles)
        bubble->setDistance ((int) (distance * scale));
}

void BrakkelEditor::applyScale (float newScale, bool remember)
{
    scale = newScale;

    if (remember)
        flags.guiSize = newScale;

    focusRing.setScale (scale);
    randomSeedField.input.setFont (seedFontAt (scale));

    for (auto* strip : strips)
        strip->setScale (scale);

    applyValueBubbles();
}

void BrakkelEditor::setScale (float newScale)
{
    applyScale (newScale, true);
    sizeWindow();
    resized();
}

int BrakkelEditor::getBaseHeight() const
{
    auto height = baseHeightWithoutScope;

    for (const auto* strip : strips)
        if (strip->shown)
            height += strip->baseHeight;

    return flags.showWaveform ? height + scopeBaseHeight : height;
}

juce::Point<int> BrakkelEditor::sizeFor (float scaleToShow) const
{
    return { (int) (baseWidth * scaleToShow), (int) ((float) getBaseHeight() * scaleToShow) };
}

float BrakkelEditor::scaleToFit (int width, int height) const
{
    // Half a pixel over, so that the truncation in sizeFor gives back the whole pixels it was asked for.
    const auto byWidth = ((float) width + 0.5f) / (float) baseWidth;
    const auto byHeight = ((float) height + 0.5f) / (float) getBaseHeight();
    return juce::jlimit (vrm::Legacy::smallestEditorScale, vrm::Legacy::largestEditorScale,
                         std::min (byWidth, byHeight));
}

float BrakkelEditor::scaleForWindow (int width, int height) const
{
    // A size that holds the panel at its scale and meets one of its edges needs no new scale: it is the
    // panel's own, or a host that did not follow a request to shrink. Anything else gets the largest scale
    // that fits, so the panel is never cut or stretched.
    const auto panel = getPanelSize();
    const auto holds = panel.x <= width && panel.y <= height && (panel.x == width || panel.y == height);
    return holds ? scale : scaleToFit (width, height);
}

float BrakkelEditor::limitToScreen (float wanted) const
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = isShowing() ? displays.getDisplayForRect (getScreenBounds())
                                      : displays.getDisplayForPoint (juce::Desktop::getMousePosition());

    if (display == nullptr)
        display = displays.getPrimaryDisplay();

    if (display == nullptr || display->userArea.isEmpty())
        return wanted;

    const auto area = display->userArea;
    return std::min (wanted, scaleToFit (area.getWidth(), area.getHeight() - frameRoom));
}

void BrakkelEditor::sizeWindow()
{
    // Keeps the window's position: only its size follows the scale, the strips and the scope strip. The
    // host and the corner grip may resize it between half and twice the large size, in proportion.
    const auto smallest = sizeFor (vrm::Legacy::smallestEditorScale);
    const auto largest = sizeFor (vrm::Legacy::largestEditorScale);
    proportions.setSizeLimits (smallest.x, smallest.y, largest.x, largest.y);
    proportions.setFixedAspectRatio ((double) baseWidth / (double) getBaseHeight());

    const auto size = getPanelSize();
    setSize (size.x, size.y);
}

void BrakkelEditor::Proportions::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>&,
                                              const juce::Rectangle<int>&, bool stretchingTop, bool stretchingLeft,
                                              bool, bool)
{
    const auto size = editor.sizeFor (editor.scaleForWindow (bounds.getWidth(), bounds.getHeight()));

    // The edge that is not dragged stays where it is.
    bounds = { stretchingLeft ? bounds.getRight() - size.x : bounds.getX(),
               stretchingTop ? bounds.getBottom() - size.y : bounds.getY(), size.x, size.y };
}

int BrakkelEditor::getPlateBottom() const
{
    for (const auto* strip : strips)
        if (strip->shown)
            return strip->getY();

    return flags.showWaveform ? scope.getY() : getPanelSize().y;
}

void BrakkelEditor::toggleStrip (FoldingStrip& strip)
{
    toggleShown (strip.shown, strip);
}

void BrakkelEditor::toggleWaveform()
{
    toggleShown (flags.showWaveform, scope);
}

void BrakkelEditor::toggleShown (std::atomic<bool>& shownFlag, juce::Component& part)
{
    const auto shown = ! shownFlag.load();
    shownFlag.exchange (shown);

    // A part shown under the panel must not push the window off its screen.
    if (const auto fitting = limitToScreen (scale); fitting < scale)
        applyScale (fitting, false);

    sizeWindow();
    part.setVisible (shown);
    recordingNotice.update(); // it stands in for the scope
    resized();
}

void BrakkelEditor::paint (juce::Graphics& g)
{
    const auto panel = getPanelSize();

    // Room the host gave beyond the panel is filled, not stretched into.
    if (panel.x < getWidth() || panel.y < getHeight())
    {
        const juce::Graphics::ScopedSaveState outside (g);
        g.excludeClipRegion ({ panel.x, panel.y });
        g.fillAll (underPlate);
    }

    // A thin dark line between the front plate and what lies under it (a strip or the scope): a band of 10
    // pixels, not scaled, above it, mostly under the picture.
    if (const auto under = getPlateBottom(); under < panel.y)
    {
        const auto band = juce::jmin (under, 10);
        g.setColour (underPlate);
        g.fillRect (0, under - band, panel.x, band);
    }

    // The picture holds the plate only, at its own resolution: the whole 1200 × 519 panel is mapped onto
    // its pixels and clipped to them, so the plate is drawn at the top with the panel's scale.
    const auto pixelsPerUnit = (float) panelImage.getWidth() / (float) baseWidth;
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (panelImage, 0, 0, panel.x, (int) (baseHeightWithScope * scale), 0, 0, panelImage.getWidth(),
                 juce::roundToInt (baseHeightWithScope * pixelsPerUnit));
}

void BrakkelEditor::resized()
{
    // A size from outside (the host, the window manager, the corner grip) brings its own scale, which the
    // session keeps.
    if (const auto fitting = scaleForWindow (getWidth(), getHeight()); ! juce::exactlyEqual (fitting, scale))
        applyScale (fitting, true);

    const auto s = scale;
    const auto panel = getPanelSize();
    const auto width = panel.x, height = panel.y;

    const auto centre = [s] (juce::Component* c, float cx, float cy, float w, float h)
    {
        if (c != nullptr)
            c->setBounds (PanelStyle::byCentre (s, cx, cy, w, h));
    };

    const auto box = [s] (juce::Component* c, float x, float y, float w, float h)
    {
        if (c != nullptr)
            c->setBounds (PanelStyle::byCorner (s, x, y, w, h));
    };

    const auto of = PanelStyle::componentOf;

    modal.setBounds (getLocalBounds());
    centre (engageButton.get(), 139, 175, 260, 260);
    centre (of (tripletMode), 137, 334, 48, 28);
    centre (of (passThru), 137, 60, 48, 28);
    centre (of (preserveBuffer), 360, 60, 48, 28);
    centre (of (minGlitchLength), 273, 259, 105, 105);
    centre (of (maxGlitchLength), 398, 259, 105, 105);
    centre (of (repeatChance), 524, 259, 105, 105);
    centre (of (randomChance), 327, 128, 105, 105);
    centre (of (reverseChance), 471, 128, 105, 105);
    centre (of (forceRepeat), 1121, 178, 69, 69);
    centre (of (userLength), 620, 140, 100, 100);
    box (of (mixAmount), 682, 123, 327, 40);
    centre (of (enableEnvelope), 624, 346, 32, 20);
    centre (of (envelopeLength), 790, 346, 32, 20);
    centre (of (deterministic), 955, 346, 32, 20);
    box (&randomSeedField, 1060, 337, 100, 25);
    box (&diceButton, 1165, 339, 15, 15);

    // The repeat knobs stand 55.5 units apart, added up in single precision.
    auto x = 622.0f;

    for (const auto& knob : repeatKnobs)
    {
        if (auto* component = of (knob))
        {
            const auto size = (int) (69 * s);
            component->setBounds ((int) (s * x) - size / 2, (int) (258 * s) - size / 2, size, size);
        }

        x += 55.5f;
    }

    auto stackBottom = height;

    if (flags.showWaveform)
    {
        const auto h = juce::jmin (height, (int) (scopeBaseHeight * s));
        scope.setBounds (0, height - h, width, h);
        stackBottom = height - h;
    }

    // The strips that show stack down from under the front plate; the last one reaches the scope (or the
    // window's bottom), whatever the rounding of the units above it.
    std::vector<FoldingStrip*> stacked;

    for (auto* strip : strips)
        if (strip->shown)
            stacked.push_back (strip);

    auto top = baseHeightWithoutScope;

    for (size_t i = 0; i < stacked.size(); ++i)
    {
        const auto y = (int) ((float) top * s);
        top += stacked[i]->baseHeight;
        const auto bottom = i + 1 == stacked.size() ? stackBottom : (int) ((float) top * s);
        stacked[i]->setBounds (0, y, width, juce::jmax (0, bottom - y));
    }

    box (&optionsMenu, 1093, 94, 61, 22);

    // The free space at the top of the plate, between the buffer switch and the name.
    box (&recordingNotice, 470, 8, 460, 62);

    // The delay panel keeps its height whatever the scale.
    delayCompensation.setBounds (0, 0, width, juce::jmin (height, DelayCompensation::panelHeight));
}
